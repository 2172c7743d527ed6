/*
 * Runs the DOS host against real files and checks both the DOS status it returns and what is left
 * on disk. The tests lay out entries under root_, then reach them through DosPath or through a
 * bare name resolved in the working directory. A search starts with FindFirst, which fills a
 * FindState that FindNext carries on from until a status fails. The working directory and the
 * descriptor limit belong to the whole process, so a test that changes them affects every later
 * call it makes.
 */
#include "platform/posix/posix_dos.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/posix/host_path.h"
#include "tests/host/fresh_directory.h"
#include "tests/support/not_plain_files.h"

namespace talvex {
namespace {

namespace fs = std::filesystem;

class PosixDosTest : public testing::FreshDirectoryTest {
 protected:
  // Declared ahead of dos_, since members are initialised in declaration order and dos_ is built
  // from this array.
  char* argv_[1] = {const_cast<char*>("talvex")};
  PosixDos dos_{1, argv_};
};

TEST_F(PosixDosTest, SearchesSeeOrdinaryShortNamesOnly) {
  Touch("a.mak");
  Touch("hidden.mak", "0x2");
  Touch("system.mak", "0x4");
  Touch("both.mak", "0x6");
  Touch("archive.mak", "0x20");
  Touch("readonly.mak");
  // Read-only is the missing owner write bit here, not an attribute text, and it must not hide the
  // file from a search.
  fs::permissions(root_ / "readonly.mak", fs::perms::owner_write, fs::perm_options::remove);
  Touch("longname.make");
  fs::create_directory(root_ / "dir.mak");
  FindState state;
  std::vector<std::string> found;
  for (DosResult<std::string> r = dos_.FindFirst(DosPath("*.MAK"), 0, state); r.status.Ok();
       r = dos_.FindNext(state))
    found.push_back(r.value);
  // The comparison also fixes the order and the upper case of the names. Archive (0x20) hides
  // nothing, while hidden, system, the directory and the four-letter extension drop out.
  EXPECT_EQ(found, (std::vector<std::string>{"A.MAK", "ARCHIVE.MAK", "READONLY.MAK"}));
  EXPECT_FALSE(dos_.FindFirst(DosPath("NONE.*"), 0, state).status.Ok());
}

TEST_F(PosixDosTest, CurrentDirectoryIsTheWorkingDirectoryOnDriveZ) {
  // Drives count from A as 0, so 25 is Z and 2 is C.
  EXPECT_EQ(dos_.CurrentDrive(), 25);
  EXPECT_TRUE(dos_.CheckDrive(25).Ok());
  EXPECT_EQ(dos_.CheckDrive(2).error, dos_error::kInvalidDrive);
  // The expected text has neither drive nor leading backslash, so "/tmp/t" would be "tmp\t" and
  // the root itself is empty.
  std::string expected = root_.string().substr(1);
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(dos_.CurrentDirectory(25).value, expected);
  fs::current_path("/");
  EXPECT_EQ(dos_.CurrentDirectory(25).value, "");
  EXPECT_FALSE(dos_.CurrentDirectory(2).status.Ok());
}

// Upper case sorts before lower case in bytes, so MAKE.BAT comes before Make.Bat and make.bat, and
// it wins even when another spelling is typed exactly.
TEST_F(PosixDosTest, OneDosNameIsTheFirstMatchInByteOrder) {
  for (const char* name : {"make.bat", "Make.Bat", "MAKE.BAT"}) {
    // Each file holds its own name, so its contents later show whether it was touched.
    std::ofstream(root_ / name) << name;
  }
  for (const char* dosName : {"MAKE.BAT", "make.bat", "Make.bat"})
    EXPECT_EQ(MapDosPath(DosPath(dosName)).path, (root_ / "MAKE.BAT").string()) << dosName;
  FindState state;
  EXPECT_EQ(dos_.FindFirst(DosPath("make.bat"), 0, state).value, "MAKE.BAT");
  // The three spellings are one DOS name, so the search reports it once.
  EXPECT_EQ(dos_.FindNext(state).status.error, dos_error::kNoMoreFiles);
  const DosResult<DosHandle> created = dos_.Create(DosPath("make.bat"));
  ASSERT_TRUE(created.status.Ok());
  dos_.Write(created.value, "new");
  dos_.Close(created.value);
  EXPECT_TRUE(dos_.Remove(DosPath("make.bat")).Ok());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Make.Bat", "make.bat"}));
  std::ifstream untouched(root_ / "make.bat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "make.bat");
}

TEST_F(PosixDosTest, NothingIsWrittenThroughWhatIsNoPlainFile) {
  const fs::path outside = root_ / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "victim.txt") << "victim";
  fs::create_directory(root_ / "here");
  fs::current_path(root_ / "here");
  for (const auto& [kind, make] : testing::NotPlainFiles(outside)) {
    const fs::path batch = root_ / "here" / "make.bat";
    make(batch);
    EXPECT_EQ(dos_.Open("make.bat", OpenAccess::kWriteOnly).status.error, dos_error::kAccessDenied) << kind;
    EXPECT_EQ(dos_.Create("make.bat").status.error, dos_error::kAccessDenied) << kind;
    EXPECT_EQ(dos_.Remove("make.bat").error, dos_error::kAccessDenied) << kind;
    // The link test comes first because exists follows links and is false for one whose target is
    // missing.
    EXPECT_TRUE(fs::is_symlink(batch) || fs::exists(batch)) << kind;
    fs::remove(batch);
  }
  std::ifstream victim(outside / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim");
  EXPECT_FALSE(fs::exists(outside / "made.txt"));
}

TEST_F(PosixDosTest, CurrentDirectoryShowsWhatDosCannotNameByItsWineShortName) {
  const fs::path inner = root_ / "my project" / "x\\y" / "Plain";
  fs::create_directories(inner);
  fs::current_path(inner);
  std::string root = root_.string().substr(1);
  std::replace(root.begin(), root.end(), '/', '\\');
  const std::string shown = dos_.CurrentDirectory(25).value;
  // Only parts that DOS cannot name are replaced: the space and the backslash force short names,
  // while Plain keeps its case.
  EXPECT_EQ(shown, root + "\\MY_P~A20\\X_Y~~XF3\\Plain");
  EXPECT_EQ(MapDosPath("Z:\\" + shown).path, inner.string());
}

// Root passes the kernel's permission checks, and unlinking depends on the directory's mode rather
// than the file's, so the refusals have to come from the file's own write bits.
TEST_F(PosixDosTest, ReadOnlyHoldsForEveryUser) {
  Touch("ro.bat");
  fs::permissions(root_ / "ro.bat", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos_.Open(DosPath("RO.BAT"), OpenAccess::kWriteOnly).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Create(DosPath("RO.BAT")).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Remove(DosPath("RO.BAT")).error, dos_error::kAccessDenied);
  const DosResult<DosHandle> reading = dos_.Open(DosPath("RO.BAT"), OpenAccess::kReadOnly);
  EXPECT_TRUE(reading.status.Ok());
  dos_.Close(reading.value);
}

TEST_F(PosixDosTest, CreatedNamesAreLowerCaseAndZeroWriteCuts) {
  const DosResult<DosHandle> created = dos_.Create(DosPath("MAKE.BAT"));
  ASSERT_TRUE(created.status.Ok());
  EXPECT_EQ(dos_.Write(created.value, "0123456789").value, 10u);
  dos_.Close(created.value);
  EXPECT_TRUE(fs::exists(root_ / "make.bat"));
  const DosResult<DosHandle> opened = dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kWriteOnly);
  // A write of no bytes cuts the file at the current position, here 0. Without the cut, "ab" would
  // overwrite two of the ten bytes and the size would stay 10.
  EXPECT_TRUE(dos_.Write(opened.value, "").status.Ok());
  EXPECT_EQ(dos_.Write(opened.value, "ab").value, 2u);
  dos_.Close(opened.value);
  EXPECT_EQ(fs::file_size(root_ / "make.bat"), 2u);
  EXPECT_TRUE(dos_.Remove(DosPath("make.bat")).Ok());
  EXPECT_FALSE(fs::exists(root_ / "make.bat"));
}

TEST_F(PosixDosTest, DirectoriesAreNotFiles) {
  fs::create_directory(root_ / "make.bat");
  EXPECT_EQ(dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kReadOnly).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Create(DosPath("MAKE.BAT")).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Remove(DosPath("MAKE.BAT")).error, dos_error::kAccessDenied);
}

TEST_F(PosixDosTest, NoFreeDescriptorIsTooManyOpenFiles) {
  Touch("a.mak");
  dos_.Close(dos_.Open(DosPath("A.MAK"), OpenAccess::kReadOnly)
                 .value);  // the sanitizers' first look needs a descriptor
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  // dup returns the lowest free descriptor. If that is 5, a limit of 5 allows only 0 to 4, which
  // are all taken, so the next open fails.
  const int lowestFree = dup(0);
  close(lowestFree);
  const rlimit none{static_cast<rlim_t>(lowestFree), saved.rlim_max};
  setrlimit(RLIMIT_NOFILE, &none);
  const DosResult<DosHandle> opened = dos_.Open(DosPath("A.MAK"), OpenAccess::kReadOnly);
  FindState state;
  const DosResult<std::string> found = dos_.FindFirst(DosPath("a.mak"), 0, state);
  // Restored before the checks, so that reporting a failure can open files again.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(opened.status.error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(found.status.error, dos_error::kTooManyOpenFiles);
}

}  // namespace
}  // namespace talvex
