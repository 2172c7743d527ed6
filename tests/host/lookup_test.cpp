#include "platform/linux/lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/linux/search.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/system_call_override.h"

namespace talvex::testing {
namespace {

using linux_host::DosAttributes;
using linux_host::HeldDirectory;
using linux_host::MapDosPath;
using linux_host::UnixPath;

namespace fs = std::filesystem;

class LookupTest : public testing::FreshDirectoryTest {
 protected:
  UnixPath Map(const std::string& dosPath) { return MapDosPath(held_, dosPath); }

  HeldDirectory held_;
};

TEST_F(LookupTest, PartsMatchIgnoringCaseOrByWineShortName) {
  Touch("Proj.Mak");
  Touch("sub/dir/file.c");
  Touch("Long Directory Name/x.mak");
  Touch("makefile.long");
  Touch("my project/x\\y/in.c");
  Touch("my project/x/Y~~XF3");
  const std::pair<std::string, std::string> cases[] = {
      {"PROJ.MAK", "Proj.Mak"},
      {"proj.mak", "Proj.Mak"},
      {"SUB\\DIR\\FILE.C", "sub/dir/file.c"},
      {"sub/DIR/File.C", "sub/dir/file.c"},
      {"Long Directory Name\\X.MAK", "Long Directory Name/x.mak"},
      {"makefile.long", "makefile.long"},
      {"MAKEFILE.LONG", "makefile.long"},
      {"MAKE~COR.LON", "makefile.long"},
      {"my_p~a20\\X\\Y~~XF3", "my project/x/Y~~XF3"},  // Wine's own short name of x\y
  };
  for (const auto& [dosName, hostName] : cases) {
    const UnixPath mapped = Map(DosPath(dosName));
    EXPECT_TRUE(mapped.status.Ok()) << dosName;
    EXPECT_EQ(mapped.Path(), Here(hostName)) << dosName;
  }
  EXPECT_EQ(Map(DosPath("PROJ~AHP.MAK")).status.error,
            dos_error::kFileNotFound);  // 8.3 has no other name
  // Wine's short name of x\y keeps the backslash: no DOS path reaches it.
  EXPECT_EQ(Map(DosPath("MY_P~A20\\X_Y~~XF3\\IN.C")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(Map(DosPath("NONE.MAK")).status.error, dos_error::kFileNotFound);
  EXPECT_EQ(Map(DosPath("NODIR\\X.MAK")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(Map(DosPath("PROJ.MAK\\X")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(Map("C:\\X").status.error, dos_error::kPathNotFound);
  EXPECT_EQ(Map("proj.mak").Path(), Here("Proj.Mak"));
}

// user.DOSATTRIB as Wine reads it: "0x", hex digits to the end of the
// value or a NUL, at most 64 bytes; anything else means no attribute.
TEST_F(LookupTest, DosAttributeTextIsReadAsWineReadsIt) {
  constexpr std::uint8_t kHidden = dos_attribute::kHidden;
  constexpr std::uint8_t kSystem = dos_attribute::kSystem;
  const std::pair<std::string, std::uint8_t> cases[] = {
      {"0x2", kHidden},
      {"0x4", kSystem},
      {"0x6", kHidden | kSystem},
      {"0x22", kHidden},
      {"0x20", 0},
      {"0xa", kHidden},
      {std::string("0x2\0", 4), kHidden},
      {std::string("0x2\0junk", 8), kHidden},
      {"0x" + std::string(61, '0') + "2", kHidden},
      {"0x" + std::string(62, '0') + "2", 0},
      {"0xffffffffffffffffffff", kHidden | kSystem},
      {"0x-2", 0},
      {"0X2", 0},
      {"0x2 ", 0},
      {"0x+2", 0},
      {"0x 2", 0},
      {" 0x2", 0},
      {"0x2z", 0},
      {"0x", 0},
      {"2", 0},
      {"", 0},
  };
  Touch("attr.mak");
  const std::string path = (root_ / "attr.mak").string();
  for (const auto& [text, attributes] : cases) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", text.data(), text.size(), 0), 0);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(DosAttributes(held_.Descriptor(), "attr.mak", status).value & (kHidden | kSystem), attributes)
        << text;
  }
}

// A directory that may be passed but not read (as root reads every one,
// its read fails through the system-call table): the entry spelled
// exactly is still there, any other spelling cannot be told.
ino_t unreadable;

int OpenUnlessUnreadable(int directory, const char* path, int flags, mode_t mode) {
  struct stat status;
  if ((flags & O_PATH) == 0 && ::fstat(directory, &status) == 0 && status.st_ino == unreadable) {
    errno = EACCES;
    return -1;
  }
  return ::openat(directory, path, flags, mode);
}

TEST_F(LookupTest, ADirectoryThatCannotBeReadStillHasItsExactName) {
  Touch("sub/proj.mak");
  struct stat sub;
  ASSERT_EQ(stat((root_ / "sub").c_str(), &sub), 0);
  unreadable = sub.st_ino;
  const SystemCallOverride unread(&linux_host::sys::SystemCalls::openat, OpenUnlessUnreadable);
  const UnixPath exact = Map(DosPath("sub\\proj.mak"));
  EXPECT_TRUE(exact.status.Ok());
  EXPECT_EQ(exact.Path(), Here("sub/proj.mak"));
  EXPECT_EQ(Map(DosPath("sub\\PROJ.MAK")).status.error, dos_error::kAccessDenied);
}

}  // namespace
}  // namespace talvex::testing
