// The current directory on the Linux host: shown as Wine shows it, held
// from the start, and the place paths within it are resolved from.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/ascii.h"
#include "tests/host/linux_dos_fixture.h"
#include "tests/support/system_call_override.h"
#include "tests/support/unicode_locale.h"
#include "tests/support/unnamable_names.h"

namespace talvex::testing {
namespace {

using linux_host::kRootDrive;

namespace fs = std::filesystem;

TEST_F(LinuxDosTest, CurrentDirectoryIsTheWorkingDirectoryOnDriveZ) {
  EXPECT_EQ(dos_.CurrentDrive(), 25);
  EXPECT_TRUE(dos_.CheckDrive(25).Ok());
  EXPECT_EQ(dos_.CheckDrive(2).error, dos_error::kInvalidDrive);
  std::string expected = root_.string().substr(1);
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(dos_.CurrentDirectory(25).value, expected);
  EXPECT_EQ(StartIn("/").CurrentDirectory(25).value, "");
  EXPECT_FALSE(dos_.CurrentDirectory(2).status.Ok());
}

// Another user's case variant, or an entry named like the short name by
// which the working directory is shown, never takes the place of the
// directory the process is in.
TEST_F(LinuxDosTest, TheWorkingDirectoryIsTheProcesssOwn) {
  const struct {
    std::string working;
    std::string variant;
  } cases[] = {{"proj", "PROJ"}, {"proj", "Proj"}, {"my project", "MY_P~A20"}, {"my project", "MY PROJECT"}};
  for (const auto& [working, variant] : cases) {
    Touch(working + "/p.mak");
    Touch("elsewhere/p.mak");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / variant);
    const std::string here = "Z:\\" + StartIn(root_ / working).CurrentDirectory(kRootDrive).value;
    for (const std::string& dosName : {here + "\\P.MAK", here + "\\p.mak", std::string("P.MAK")})
      EXPECT_EQ(Map(dosName).Path(), Here("p.mak")) << working << " " << variant;
    StartIn(root_);
    fs::remove(root_ / variant);
  }
  // Named as it is spelled, the variant is the entry of that name.
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "PROJ");
  EXPECT_EQ(Map(DosPath("PROJ\\P.MAK")).Path(), Here("PROJ/p.mak"));
  EXPECT_EQ(Map(DosPath("proj\\P.MAK")).Path(), Here("proj/p.mak"));
  EXPECT_EQ(Map(DosPath("Proj\\P.MAK")).Path(), Here("PROJ/p.mak"));
}

// The current directory is held from the start: a path within it or one
// of its ancestors, in any case, is resolved from it, whatever was renamed
// or made in its place since.
TEST_F(LinuxDosTest, PathsWithinTheHeldDirectoryAreResolvedFromIt) {
  Touch("a/b/x.mak");
  Touch("a/y.mak");
  StartIn(root_ / "a" / "b");
  const std::string here = "Z:\\" + started_->CurrentDirectory(kRootDrive).value;
  fs::rename(root_ / "a", root_ / "a.old");
  Touch("a/b/x.mak");
  Touch("a/y.mak");
  const std::string upper = [&] {
    std::string path = here;
    std::transform(path.begin(), path.end(), path.begin(), [](char c) { return UpperAscii(c); });
    return path;
  }();
  for (const std::string& dosName : {here + "\\X.MAK", upper + "\\X.MAK", std::string("X.MAK")})
    EXPECT_TRUE(fs::equivalent(Map(dosName).Path(), root_ / "a.old" / "b" / "x.mak")) << dosName;
  EXPECT_TRUE(fs::equivalent(Map(upper + "\\..\\Y.MAK").Path(), root_ / "a.old" / "y.mak"));
  EXPECT_TRUE(
      fs::equivalent(Map(upper.substr(0, upper.rfind('\\')) + "\\Y.MAK").Path(), root_ / "a.old" / "y.mak"));
}

// An entry of the short name on another file system, whose inode number
// is the working directory's: only the system-call table makes one.
int TwinOnAnotherDevice(int directory, const char* path, struct stat* status, int flags) {
  if (std::string_view(path) != "MY_P~A20") return ::fstatat(directory, path, status, flags);
  const int result = ::fstatat(directory, "my project", status, flags);
  ++status->st_dev;
  return result;
}

// A short name is shown only where Wine's lookup gives it back to the
// directory: the current directory still answers, but make.bat is refused.
TEST_F(LinuxDosTest, AShortNameThatLeadsElsewhereRefusesMakeBat) {
  fs::create_directory(root_ / "my project");
  enum class Twin { kNone, kOnAnotherDevice, kADirectory };
  for (const Twin twin : {Twin::kNone, Twin::kOnAnotherDevice, Twin::kADirectory}) {
    const int label = static_cast<int>(twin);
    if (twin == Twin::kADirectory) fs::create_directory(root_ / "MY_P~A20");
    std::optional<SystemCallOverride<decltype(linux_host::sys::SystemCalls::fstatat)>> fake;
    if (twin == Twin::kOnAnotherDevice)
      fake.emplace(&linux_host::sys::SystemCalls::fstatat, TwinOnAnotherDevice);
    LinuxDos& dos = StartIn(root_ / "my project");
    EXPECT_TRUE(dos.CurrentDirectory(kRootDrive).value.ends_with("\\MY_P~A20")) << label;
    const DosResult<DosHandle> created = dos.Create("MAKE.BAT");
    EXPECT_EQ(created.status.error, twin == Twin::kNone ? dos_error::kNone : dos_error::kAccessDenied)
        << label;
    if (created.status.Ok()) {
      dos.Close(created.value);
      EXPECT_TRUE(dos.Remove("MAKE.BAT").Ok());
    }
    EXPECT_FALSE(fs::exists(root_ / "my project" / "make.bat")) << label;
  }
}

TEST_F(LinuxDosTest, CurrentDirectoryShowsWhatDosCannotNameByItsWineShortName) {
  if (!HasUnicodeLocale()) GTEST_SKIP() << kNoUnicodeLocale;
  std::string root = root_.string().substr(1);
  std::replace(root.begin(), root.end(), '/', '\\');
  for (const auto& [name, shortName] : testing::ShortNamedNames()) {
    const fs::path inner = root_ / name / "x.y";
    fs::create_directories(inner);
    const std::string shown = StartIn(inner).CurrentDirectory(25).value;
    EXPECT_EQ(shown, root + "\\" + shortName + "\\x.y") << name;
    EXPECT_TRUE(fs::equivalent(Map("Z:\\" + shown).Path(), inner)) << name;
    StartIn(root_);
  }
  fs::create_directory(root_ / "del\x7F");
  EXPECT_EQ(StartIn(root_ / "del\x7F").CurrentDirectory(25).value, root + "\\del\x7F");
}

// Where Wine knows a directory by no name a DOS path can hold, no shown form
// leads back: it is shown by a stand-in, which answers to nothing from
// outside, and make.bat is refused.
TEST_F(LinuxDosTest, ADirectoryWineKnowsByNoDosNameRefusesMakeBat) {
  std::string root = root_.string().substr(1);
  std::replace(root.begin(), root.end(), '/', '\\');
  for (const auto& [name, wineShortName, standIn] : testing::kNamesWithoutDosShortName) {
    Touch(name + "/p.mak");
    Touch("sibling/x");
    LinuxDos& dos = StartIn(root_ / name);
    EXPECT_EQ(dos.CurrentDirectory(kRootDrive).value, root + "\\" + standIn) << name;
    EXPECT_EQ(Map("P.MAK").Path(), Here("p.mak")) << name;
    EXPECT_EQ(dos.Create("MAKE.BAT").status.error, dos_error::kAccessDenied) << name;
    EXPECT_FALSE(fs::exists(root_ / name / "make.bat")) << name;
    StartIn(root_ / "sibling");
    EXPECT_EQ(Map("Z:\\" + root + "\\" + standIn + "\\P.MAK").status.error, dos_error::kPathNotFound) << name;
    StartIn(root_);
    fs::remove_all(root_ / name);
  }
}

}  // namespace
}  // namespace talvex::testing
