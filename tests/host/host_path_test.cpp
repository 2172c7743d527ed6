#include "platform/posix/host_path.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/posix/posix_dos.h"
#include "tests/support/not_plain_files.h"

namespace talvex {
namespace {

namespace fs = std::filesystem;

// A fresh directory that is the working directory for the test.
class HostPathTest : public ::testing::Test {
 protected:
  HostPathTest() {
    char pattern[] = "/tmp/talvex-host-XXXXXX";
    root_ = mkdtemp(pattern);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  ~HostPathTest() override {
    fs::current_path(previous_);
    fs::permissions(root_, fs::perms::all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  void Touch(const std::string& name, const char* dosAttributes = nullptr) {
    fs::create_directories(fs::path(root_ / name).parent_path());
    std::ofstream(root_ / name) << "x";
    if (dosAttributes != nullptr) {
      ASSERT_EQ(setxattr((root_ / name).c_str(), "user.DOSATTRIB", dosAttributes, strlen(dosAttributes), 0),
                0);
    }
  }
  std::string Dos(const std::string& relative) const {
    std::string path = "Z:" + (root_ / relative).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  fs::path root_;
  fs::path previous_;
  char* argv_[1] = {const_cast<char*>("talvex")};
  PosixDos dos_{1, argv_};
};

TEST_F(HostPathTest, PartsMatchIgnoringCaseOrByWineShortName) {
  Touch("Proj.Mak");
  Touch("sub/dir/file.c");
  Touch("Long Directory Name/x.mak");
  Touch("makefile.long");
  Touch("my project/x\\y/in.c");
  const std::pair<std::string, std::string> cases[] = {
      {"PROJ.MAK", "Proj.Mak"},
      {"proj.mak", "Proj.Mak"},
      {"SUB\\DIR\\FILE.C", "sub/dir/file.c"},
      {"sub/DIR/File.C", "sub/dir/file.c"},
      {"Long Directory Name\\X.MAK", "Long Directory Name/x.mak"},
      {"makefile.long", "makefile.long"},
      {"MAKEFILE.LONG", "makefile.long"},
      {"MAKE~COR.LON", "makefile.long"},
      {"my_p~a20\\X_Y~~XF3\\IN.C", "my project/x\\y/in.c"},
  };
  for (const auto& [dosName, hostName] : cases) {
    const HostPath mapped = MapDosPath(Dos(dosName));
    EXPECT_TRUE(mapped.status.Ok()) << dosName;
    EXPECT_EQ(mapped.path, (root_ / hostName).string()) << dosName;
  }
  EXPECT_EQ(MapDosPath(Dos("PROJ~AHP.MAK")).status.error, dos_error::kFileNotFound);  // 8.3 has no other name
  EXPECT_EQ(MapDosPath(Dos("NONE.MAK")).status.error, dos_error::kFileNotFound);
  EXPECT_EQ(MapDosPath(Dos("NODIR\\X.MAK")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath(Dos("PROJ.MAK\\X")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath("C:\\X").status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath("proj.mak").path, (root_ / "Proj.Mak").string());
}

TEST_F(HostPathTest, SearchesSeeOrdinaryShortNamesOnly) {
  Touch("a.mak");
  Touch("hidden.mak", "0x2");
  Touch("system.mak", "0x4");
  Touch("both.mak", "0x6");
  Touch("archive.mak", "0x20");
  Touch("readonly.mak");
  fs::permissions(root_ / "readonly.mak", fs::perms::owner_write, fs::perm_options::remove);
  Touch("longname.make");
  fs::create_directory(root_ / "dir.mak");
  FindState state;
  std::vector<std::string> found;
  for (DosResult<std::string> r = dos_.FindFirst(Dos("*.MAK"), 0, state); r.status.Ok();
       r = dos_.FindNext(state))
    found.push_back(r.value);
  EXPECT_EQ(found, (std::vector<std::string>{"A.MAK", "ARCHIVE.MAK", "READONLY.MAK"}));
  EXPECT_FALSE(dos_.FindFirst(Dos("NONE.*"), 0, state).status.Ok());
}

TEST_F(HostPathTest, CurrentDirectoryIsTheWorkingDirectoryOnDriveZ) {
  EXPECT_EQ(dos_.CurrentDrive(), 25);
  EXPECT_TRUE(dos_.CheckDrive(25).Ok());
  EXPECT_EQ(dos_.CheckDrive(2).error, dos_error::kInvalidDrive);
  std::string expected = root_.string().substr(1);
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(dos_.CurrentDirectory(25).value, expected);
  fs::current_path("/");
  EXPECT_EQ(dos_.CurrentDirectory(25).value, "");
  EXPECT_FALSE(dos_.CurrentDirectory(2).status.Ok());
}

TEST_F(HostPathTest, OneDosNameIsTheFirstMatchInByteOrder) {
  for (const char* name : {"make.bat", "Make.Bat", "MAKE.BAT"}) {
    std::ofstream(root_ / name) << name;
  }
  for (const char* dosName : {"MAKE.BAT", "make.bat", "Make.bat"})
    EXPECT_EQ(MapDosPath(Dos(dosName)).path, (root_ / "MAKE.BAT").string()) << dosName;
  FindState state;
  EXPECT_EQ(dos_.FindFirst(Dos("make.bat"), 0, state).value, "MAKE.BAT");
  EXPECT_EQ(dos_.FindNext(state).status.error, dos_error::kNoMoreFiles);
  const DosResult<DosHandle> created = dos_.Create(Dos("make.bat"));
  ASSERT_TRUE(created.status.Ok());
  dos_.Write(created.value, "new");
  dos_.Close(created.value);
  EXPECT_TRUE(dos_.Remove(Dos("make.bat")).Ok());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Make.Bat", "make.bat"}));
  std::ifstream untouched(root_ / "make.bat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "make.bat");
}

TEST_F(HostPathTest, NothingIsWrittenThroughWhatIsNoPlainFile) {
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
    EXPECT_TRUE(fs::is_symlink(batch) || fs::exists(batch)) << kind;
    fs::remove(batch);
  }
  std::ifstream victim(outside / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim");
  EXPECT_FALSE(fs::exists(outside / "made.txt"));
}

TEST_F(HostPathTest, CurrentDirectoryShowsWhatDosCannotNameByItsWineShortName) {
  const fs::path inner = root_ / "my project" / "x\\y" / "Plain";
  fs::create_directories(inner);
  fs::current_path(inner);
  std::string root = root_.string().substr(1);
  std::replace(root.begin(), root.end(), '/', '\\');
  const std::string shown = dos_.CurrentDirectory(25).value;
  EXPECT_EQ(shown, root + "\\MY_P~A20\\X_Y~~XF3\\Plain");
  EXPECT_EQ(MapDosPath("Z:\\" + shown).path, inner.string());
}

TEST_F(HostPathTest, ReadOnlyHoldsForEveryUser) {
  Touch("ro.bat");
  fs::permissions(root_ / "ro.bat", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos_.Open(Dos("RO.BAT"), OpenAccess::kWriteOnly).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Create(Dos("RO.BAT")).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Remove(Dos("RO.BAT")).error, dos_error::kAccessDenied);
  const DosResult<DosHandle> reading = dos_.Open(Dos("RO.BAT"), OpenAccess::kReadOnly);
  EXPECT_TRUE(reading.status.Ok());
  dos_.Close(reading.value);
}

TEST_F(HostPathTest, CreatedNamesAreLowerCaseAndZeroWriteCuts) {
  const DosResult<DosHandle> created = dos_.Create(Dos("MAKE.BAT"));
  ASSERT_TRUE(created.status.Ok());
  EXPECT_EQ(dos_.Write(created.value, "0123456789").value, 10u);
  dos_.Close(created.value);
  EXPECT_TRUE(fs::exists(root_ / "make.bat"));
  const DosResult<DosHandle> opened = dos_.Open(Dos("MAKE.BAT"), OpenAccess::kWriteOnly);
  EXPECT_TRUE(dos_.Write(opened.value, "").status.Ok());
  EXPECT_EQ(dos_.Write(opened.value, "ab").value, 2u);
  dos_.Close(opened.value);
  EXPECT_EQ(fs::file_size(root_ / "make.bat"), 2u);
  EXPECT_TRUE(dos_.Remove(Dos("make.bat")).Ok());
  EXPECT_FALSE(fs::exists(root_ / "make.bat"));
}

TEST_F(HostPathTest, DirectoriesAreNotFiles) {
  fs::create_directory(root_ / "make.bat");
  EXPECT_EQ(dos_.Open(Dos("MAKE.BAT"), OpenAccess::kReadOnly).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Create(Dos("MAKE.BAT")).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Remove(Dos("MAKE.BAT")).error, dos_error::kAccessDenied);
}

TEST_F(HostPathTest, NoFreeDescriptorIsTooManyOpenFiles) {
  Touch("a.mak");
  dos_.Close(
      dos_.Open(Dos("A.MAK"), OpenAccess::kReadOnly).value);  // the sanitizers' first look needs a descriptor
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  const int lowestFree = dup(0);
  close(lowestFree);
  const rlimit none{static_cast<rlim_t>(lowestFree), saved.rlim_max};
  setrlimit(RLIMIT_NOFILE, &none);
  const DosResult<DosHandle> opened = dos_.Open(Dos("A.MAK"), OpenAccess::kReadOnly);
  FindState state;
  const DosResult<std::string> found = dos_.FindFirst(Dos("a.mak"), 0, state);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(opened.status.error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(found.status.error, dos_error::kTooManyOpenFiles);
}

}  // namespace
}  // namespace talvex
