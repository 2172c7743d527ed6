#include "platform/linux/linux_dos.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/lookup.h"
#include "tests/host/linux_dos_fixture.h"
#include "tests/support/not_plain_files.h"
#include "tests/support/system_call_override.h"

namespace talvex::testing {
namespace {

namespace fs = std::filesystem;
using linux_host::sys::SystemCalls;

// A search matches each entry by its 8.3 name as Wine shows it: the name
// when it is valid 8.3, else its Wine short name.
TEST_F(LinuxDosTest, SearchesSeeOrdinaryEntriesByTheir8Dot3Names) {
  Touch("a.mak");
  Touch("hidden.mak", "0x2");
  Touch("system.mak", "0x4");
  Touch("both.mak", "0x6");
  Touch("archive.mak", "0x20");
  Touch("readonly.mak");
  fs::permissions(root_ / "readonly.mak", fs::perms::owner_write, fs::perm_options::remove);
  Touch("longname.make");
  Touch("x*.mak");
  fs::create_directory(root_ / "dir.mak");
  FindState state;
  std::vector<std::string> found;
  for (DosResult<std::string> r = dos_.FindFirst(DosPath("*.MAK"), 0, state); r.status.Ok();
       r = dos_.FindNext(state))
    found.push_back(r.value);
  EXPECT_EQ(found, (std::vector<std::string>{"A.MAK", "ARCHIVE.MAK", "LONG~OXU.MAK", "READONLY.MAK",
                                             "X_~~~YUD.MAK"}));
  EXPECT_EQ(dos_.FindFirst(DosPath("X_~~~YUD.MAK"), 0, state).value, "X_~~~YUD.MAK");
  EXPECT_FALSE(dos_.FindFirst(DosPath("NONE.*"), 0, state).status.Ok());
}

// A kernel before 6.13 has no call that reads an attribute relative to a
// directory: the search reads it through the directory's path in /proc,
// and sees hidden and system as with the call.
TEST_F(LinuxDosTest, AttributesAreReadWithoutTheAtCallToo) {
  Touch("a.mak");
  Touch("hidden.mak", "0x2");
  Touch("system.mak", "0x4");
  const SystemCallOverride noAtCall(
      &SystemCalls::getxattrat, +[](int, const char*, const char*, void*, std::size_t) -> ssize_t {
        errno = ENOSYS;
        return -1;
      });
  FindState state;
  std::vector<std::string> found;
  for (DosResult<std::string> r = dos_.FindFirst(DosPath("*.MAK"), 0, state); r.status.Ok();
       r = dos_.FindNext(state))
    found.push_back(r.value);
  EXPECT_EQ(found, std::vector<std::string>{"A.MAK"});
  const DosResult<std::string> hidden = dos_.FindFirst(DosPath("HIDDEN.MAK"), dos_attribute::kHidden, state);
  EXPECT_EQ(hidden.value, "HIDDEN.MAK");
}

// Only a regular file is a file to a search: a device, FIFO or socket
// never matches, by its name or by a wildcard, nor does a link to one.
TEST_F(LinuxDosTest, DevicesFifosAndSocketsAreNoFiles) {
  Touch("victim.txt");
  const auto nameOf = [](std::size_t i) {
    std::string name = "K0.MAK";
    name[1] = static_cast<char>('0' + i);
    return name;
  };
  std::vector<std::string> kinds;
  for (const auto& [kind, make] : testing::NotPlainFiles(root_)) {
    make(root_ / nameOf(kinds.size()));
    kinds.emplace_back(kind);
  }
  FindState state;
  std::vector<std::string> found;
  for (DosResult<std::string> r = dos_.FindFirst(DosPath("K*.MAK"), 0, state); r.status.Ok();
       r = dos_.FindNext(state))
    found.push_back(kinds[static_cast<std::size_t>(r.value[1] - '0')]);
  EXPECT_EQ(found, (std::vector<std::string>{"link", "hard link"}));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const bool isFile = kinds[i] == "link" || kinds[i] == "hard link";
    EXPECT_EQ(dos_.FindFirst(DosPath(nameOf(i)), 0, state).status.Ok(), isFile) << kinds[i];
  }
  EXPECT_EQ(dos_.FindFirst("Z:\\DEV\\ZERO", 0, state).status.error, dos_error::kFileNotFound);
}

TEST_F(LinuxDosTest, ExactSpellingWinsElseTheFirstInByteOrder) {
  for (const char* name :
       {"make.bat", "Make.Bat", "MAKE.BAT", "long directory/Tools", "long directory/TOOLS"})
    Touch(name);
  const struct {
    std::string dosName;
    std::string hostName;
    std::size_t matches;
  } cases[] = {
      {"make.bat", "make.bat", 3},
      {"Make.Bat", "Make.Bat", 3},
      {"MAKE.BAT", "MAKE.BAT", 3},
      {"make.BAT", "MAKE.BAT", 3},
      {"long directory\\Tools", "long directory/Tools", 2},
      {"LONG DIRECTORY\\tools", "long directory/TOOLS", 2},
  };
  for (const auto& [dosName, hostName, matches] : cases) {
    const UnixPath mapped = Map(DosPath(dosName));
    EXPECT_EQ(mapped.Path(), Here(hostName)) << dosName;
    EXPECT_EQ(mapped.names.size(), matches) << dosName;
  }
  // The search lists each of them, as a wildcard does.
  FindState state;
  EXPECT_EQ(dos_.FindFirst(DosPath("make.BAT"), 0, state).value, "MAKE.BAT");
  EXPECT_EQ(dos_.FindNext(state).value, "MAKE.BAT");
  EXPECT_EQ(dos_.FindNext(state).value, "MAKE.BAT");
  EXPECT_EQ(dos_.FindNext(state).status.error, dos_error::kNoMoreFiles);
}

// A search without a wildcard lists each entry the name answers to, with
// its own attributes, as a wildcard does: a hidden twin, whichever the
// lookup takes, or a literal entry of a short name, hides no other. So in a
// directory read for the name and in one too large to read, whose lookup
// tries the spellings of a short part.
TEST_F(LinuxDosTest, ASearchListsEachEntryTheNameAnswersTo) {
  const struct {
    std::vector<std::pair<std::string, const char*>> entries;  // name, user.DOSATTRIB
    std::string typed;
    std::vector<std::string> found;  // by the existence check's search
  } cases[] = {
      {{{"A.MAK", "0x2"}, {"a.mak", nullptr}}, "A.MAK", {"A.MAK"}},
      {{{"B.MAK", nullptr}, {"b.mak", "0x2"}}, "B.MAK", {"B.MAK"}},
      {{{"C.MAK", "0x4"}, {"c.mak", "0x2"}}, "C.MAK", {}},
      {{{"D.MAK", nullptr}, {"D.mak", nullptr}, {"d.mak", nullptr}}, "D.MAK", {"D.MAK", "D.MAK", "D.MAK"}},
      {{{"LONGNAME.MAK", nullptr}, {"longname.mak", "0x2"}}, "LONGNAME.MAK", {"LONGNAME.MAK"}},
      {{{"my project", nullptr}, {"MY_P~A20", "0x2"}}, "MY_P~A20", {"MY_P~A20"}},
      {{{"my project", "0x2"}, {"MY_P~A20", nullptr}}, "MY_P~A20", {"MY_P~A20"}},
  };
  for (const std::size_t filler : {std::size_t{0}, std::size_t{2000}}) {
    const std::string directory = "in" + std::to_string(filler) + "/";
    for (std::size_t i = 0; i < filler; ++i) Touch(directory + "filler" + std::to_string(i));
    for (const auto& c : cases) {
      const std::string typed = directory + c.typed;
      for (const auto& [name, attributes] : c.entries) Touch(directory + name, attributes);
      FindState state;
      std::vector<std::string> found;
      for (DosResult<std::string> r = dos_.FindFirst(DosPath(typed), 0, state); r.status.Ok();
           r = dos_.FindNext(state))
        found.push_back(r.value);
      EXPECT_EQ(found, c.found) << typed << " " << c.entries[0].second;
      EXPECT_EQ(dos_.Open(DosPath(typed), OpenAccess::kReadOnly).status.error, dos_error::kAccessDenied)
          << typed;
      for (const auto& entry : c.entries) fs::remove(root_ / (directory + entry.first));
    }
  }
}

// A part typed in the command tail has lost its case, so no spelling of it
// is exact: two entries that answer to it are refused at the open, though
// the search still reports the name. A part that kept its case (it has a
// lower-case letter) names the entry spelled exactly so.
TEST_F(LinuxDosTest, ANameThatTwoEntriesAnswerToIsRefusedAtTheOpen) {
  for (const char* name : {"p.mak", "P.MAK", "Sub/x.mak", "SUB/x.mak", "my project/a", "MY_P~A20/a"})
    Touch(name);
  const struct {
    std::string dosName;
    int error;
  } cases[] = {
      {"P.MAK", dos_error::kAccessDenied}, {"p.mak", dos_error::kNone},
      {"P.mak", dos_error::kAccessDenied}, {"SUB\\X.MAK", dos_error::kAccessDenied},
      {"Sub\\X.MAK", dos_error::kNone},    {"MY_P~A20\\A", dos_error::kAccessDenied},
  };
  for (const auto& [dosName, error] : cases) {
    const DosResult<DosHandle> opened = dos_.Open(DosPath(dosName), OpenAccess::kReadOnly);
    EXPECT_EQ(opened.status.error, error) << dosName;
    if (opened.status.Ok()) dos_.Close(opened.value);
    FindState state;
    EXPECT_TRUE(dos_.FindFirst(DosPath(dosName), 0, state).status.Ok()) << dosName;
  }
}

// A directory part that two entries answer to leads the search and the
// open through each of them, so they agree on what the path names: an
// empty twin hides nothing, the search reports the name and the open
// refuses it, as for twins of the last part. A part that kept its case
// names the entry spelled so. In a directory read for the part and in one
// too large to read, whose lookup tries the spellings.
TEST_F(LinuxDosTest, ATwinOnTheWayIsAmbiguousInTheSearchAsAtTheOpen) {
  const struct {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::string typed;
    bool found;  // by the existence check's search
    int openError;
  } cases[] = {
      {{"tools1/proj/p.mak"}, {}, "TOOLS1\\PROJ\\P.MAK", true, dos_error::kNone},
      {{"tools1/proj/p.mak"}, {"TOOLS1"}, "TOOLS1\\PROJ\\P.MAK", true, dos_error::kAccessDenied},
      {{"tools1/proj/p.mak", "TOOLS1/PROJ/P.MAK"}, {}, "TOOLS1\\PROJ\\P.MAK", true, dos_error::kAccessDenied},
      {{"tools1/proj/p.mak"}, {"TOOLS1/PROJ"}, "TOOLS1\\PROJ\\P.MAK", true, dos_error::kAccessDenied},
      {{"tools1/proj/p.mak"}, {"Tools1", "TOOLS1"}, "TOOLS1\\PROJ\\P.MAK", true, dos_error::kAccessDenied},
      {{"tools1/proj/p.mak"}, {"TOOLS1"}, "tools1\\PROJ\\P.MAK", true, dos_error::kNone},
      {{"TOOLS1/proj/p.mak"}, {"tools1"}, "tools1\\PROJ\\P.MAK", false, dos_error::kPathNotFound},
      {{}, {"tools1", "TOOLS1"}, "TOOLS1\\PROJ\\P.MAK", false, dos_error::kPathNotFound},
      {{"tools1/PROJ/p.mak"},
       {"TOOLS1/proj", "tools1/proj"},
       "TOOLS1\\PROJ\\P.MAK",
       true,
       dos_error::kAccessDenied},
  };
  for (const std::size_t filler : {std::size_t{0}, std::size_t{2000}}) {
    const std::string directory = "in" + std::to_string(filler) + "/";
    for (std::size_t i = 0; i < filler; ++i) Touch(directory + "filler" + std::to_string(i));
    for (const auto& c : cases) {
      for (const std::string& file : c.files) Touch(directory + file);
      for (const std::string& made : c.directories) fs::create_directories(root_ / directory / made);
      const std::string typed = DosPath(directory + c.typed);
      FindState state;
      EXPECT_EQ(dos_.FindFirst(typed, 0, state).status.Ok(), c.found) << typed;
      const DosResult<DosHandle> opened = dos_.Open(typed, OpenAccess::kReadOnly);
      EXPECT_EQ(opened.status.error, c.openError) << typed;
      if (opened.status.Ok()) dos_.Close(opened.value);
      for (const char* top : {"tools1", "TOOLS1", "Tools1"}) fs::remove_all(root_ / directory / top);
    }
  }
}

// The open after a search uses what the search read of the directory,
// and looks again when the entry found there is gone by then: the file
// the name answers to now is opened, or refused, as a fresh lookup finds.
TEST_F(LinuxDosTest, AnEntryChangedAfterTheSearchIsLookedUpAgainByTheOpen) {
  const struct {
    std::vector<std::string> renamedTo;  // p.mak's new names; none when it is deleted
    int error;
  } cases[] = {
      {{"P.mak"}, dos_error::kNone},
      {{}, dos_error::kFileNotFound},
      {{"P.mak", "p.MAK"}, dos_error::kAccessDenied},
  };
  for (const auto& [renamedTo, error] : cases) {
    Touch("p.mak");
    FindState state;
    ASSERT_TRUE(dos_.FindFirst(DosPath("P.MAK"), 0, state).status.Ok());
    if (renamedTo.empty())
      fs::remove(root_ / "p.mak");
    else
      fs::rename(root_ / "p.mak", root_ / renamedTo.front());
    for (std::size_t i = 1; i < renamedTo.size(); ++i) Touch(renamedTo[i]);
    const DosResult<DosHandle> opened = dos_.Open(DosPath("P.MAK"), OpenAccess::kReadOnly);
    EXPECT_EQ(opened.status.error, error) << renamedTo.size();
    if (opened.status.Ok()) dos_.Close(opened.value);
    for (const std::string& name : renamedTo) fs::remove(root_ / name);
  }
}

// No DOS holds two files of one name, and no shell can be trusted to run
// the one just written: make.bat in more than one spelling is refused.
TEST_F(LinuxDosTest, MakeBatInMoreThanOneSpellingIsNeverChanged) {
  for (const char* name : {"make.bat", "MAKE.BAT"}) std::ofstream(root_ / name) << name;
  for (const char* dosName : {"make.bat", "MAKE.BAT", "Make.Bat"}) {
    EXPECT_EQ(dos_.Open(DosPath(dosName), OpenAccess::kWriteOnly).status.error, dos_error::kAccessDenied);
    EXPECT_EQ(dos_.Create(DosPath(dosName)).status.error, dos_error::kAccessDenied);
    EXPECT_EQ(dos_.Remove(DosPath(dosName)).error, dos_error::kAccessDenied);
  }
  for (const char* name : {"make.bat", "MAKE.BAT"}) {
    std::ifstream untouched(root_ / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), name);
  }
  const DosResult<DosHandle> reading = dos_.Open(DosPath("make.bat"), OpenAccess::kReadOnly);
  EXPECT_TRUE(reading.status.Ok());
  dos_.Close(reading.value);
}

TEST_F(LinuxDosTest, NothingIsWrittenThroughWhatIsNoPlainFile) {
  const fs::path outside = root_ / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "victim.txt") << "victim";
  fs::create_directory(root_ / "here");
  LinuxDos& dos = StartIn(root_ / "here");
  for (const auto& [kind, make] : testing::NotPlainFiles(outside)) {
    const fs::path batch = root_ / "here" / "make.bat";
    make(batch);
    EXPECT_EQ(dos.Open("make.bat", OpenAccess::kWriteOnly).status.error, dos_error::kAccessDenied) << kind;
    EXPECT_EQ(dos.Create("make.bat").status.error, dos_error::kAccessDenied) << kind;
    EXPECT_EQ(dos.Remove("make.bat").error, dos_error::kAccessDenied) << kind;
    EXPECT_TRUE(fs::is_symlink(batch) || fs::exists(batch)) << kind;
    fs::remove(batch);
  }
  std::ifstream victim(outside / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim");
  EXPECT_FALSE(fs::exists(outside / "made.txt"));
}

TEST_F(LinuxDosTest, ReadOnlyHoldsForEveryUser) {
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

TEST_F(LinuxDosTest, CreatedNamesAreLowerCaseAndZeroWriteCuts) {
  const DosResult<DosHandle> created = dos_.Create(DosPath("MAKE.BAT"));
  ASSERT_TRUE(created.status.Ok());
  EXPECT_EQ(dos_.Write(created.value, "0123456789").value, 10u);
  dos_.Close(created.value);
  EXPECT_TRUE(fs::exists(root_ / "make.bat"));
  const DosResult<DosHandle> opened = dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kWriteOnly);
  EXPECT_TRUE(dos_.Write(opened.value, "").status.Ok());
  EXPECT_EQ(dos_.Write(opened.value, "ab").value, 2u);
  dos_.Close(opened.value);
  EXPECT_EQ(fs::file_size(root_ / "make.bat"), 2u);
  EXPECT_TRUE(dos_.Remove(DosPath("make.bat")).Ok());
  EXPECT_FALSE(fs::exists(root_ / "make.bat"));
}

TEST_F(LinuxDosTest, DirectoriesAreNotFiles) {
  fs::create_directory(root_ / "make.bat");
  EXPECT_EQ(dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kReadOnly).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Create(DosPath("MAKE.BAT")).status.error, dos_error::kAccessDenied);
  EXPECT_EQ(dos_.Remove(DosPath("MAKE.BAT")).error, dos_error::kAccessDenied);
}

// A name spelled as on disk, or in another case, is found without reading
// the directory, so it needs no descriptor; a short name needs the read.
TEST_F(LinuxDosTest, NoFreeDescriptorIsTooManyOpenFiles) {
  Touch("a.mak");
  Touch("makefile.long");
  dos_.Close(dos_.Open(DosPath("A.MAK"), OpenAccess::kReadOnly)
                 .value);  // the sanitizers' first look needs a descriptor
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  const int lowestFree = dup(0);
  close(lowestFree);
  const rlimit none{static_cast<rlim_t>(lowestFree), saved.rlim_max};
  setrlimit(RLIMIT_NOFILE, &none);
  const DosResult<DosHandle> opened = dos_.Open(DosPath("A.MAK"), OpenAccess::kReadOnly);
  FindState state;
  const DosResult<std::string> found = dos_.FindFirst(DosPath("a.mak"), 0, state);
  const DosResult<std::string> foundInAnotherCase = dos_.FindFirst(DosPath("A.MAK"), 0, state);
  const DosResult<std::string> foundByShortName = dos_.FindFirst(DosPath("MAKE~COR.LON"), 0, state);
  const DosResult<std::string> foundByWildcard = dos_.FindFirst(DosPath("*.MAK"), 0, state);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(opened.status.error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(found.value, "A.MAK");
  EXPECT_EQ(foundInAnotherCase.value, "A.MAK");
  EXPECT_EQ(foundByShortName.status.error, dos_error::kTooManyOpenFiles);
  EXPECT_EQ(foundByWildcard.status.error, dos_error::kTooManyOpenFiles);
}

// make.bat that another run has taken (its lock on its own open of the
// file) is neither opened for writing nor created over: a sharing
// violation, and the file as it was. Once that run lets it go it is taken,
// and a run's own make.bat, closed after its create, is opened again.
TEST_F(LinuxDosTest, MakeBatAnotherRunHasIsNotTaken) {
  std::ofstream(root_ / "make.bat") << "another run's";
  const int another = open((root_ / "make.bat").c_str(), O_WRONLY | O_CLOEXEC);
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(another, F_OFD_SETLK, &whole), 0);
  for (const DosResult<DosHandle>& taken :
       {dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kWriteOnly), dos_.Create(DosPath("MAKE.BAT"))}) {
    EXPECT_EQ(taken.status.error, dos_error::kAccessDenied);
    EXPECT_EQ(taken.status.extendedError, dos_error::kSharingViolation);
  }
  EXPECT_EQ(fs::file_size(root_ / "make.bat"), 13u);
  close(another);
  const DosResult<DosHandle> created = dos_.Create(DosPath("MAKE.BAT"));
  ASSERT_TRUE(created.status.Ok());
  EXPECT_EQ(fs::file_size(root_ / "make.bat"), 0u);
  dos_.Close(created.value);
  const DosResult<DosHandle> opened = dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kWriteOnly);
  EXPECT_TRUE(opened.status.Ok());
  dos_.Close(opened.value);
  EXPECT_TRUE(dos_.Remove(DosPath("MAKE.BAT")).Ok());
}

// make.bat written is held open until the end; with no descriptor left for
// that, the one just made is taken back, not left behind empty.
TEST_F(LinuxDosTest, MakeBatThatCannotBeHeldIsNotLeftBehind) {
  Touch("a.mak");
  // The directory's DOS form taken, and the sanitizers' first look, which needs a descriptor.
  dos_.Close(dos_.Open(DosPath("A.MAK"), OpenAccess::kReadOnly).value);
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  const int lowestFree = dup(0);
  close(lowestFree);
  const rlimit one{static_cast<rlim_t>(lowestFree + 1), saved.rlim_max};
  setrlimit(RLIMIT_NOFILE, &one);
  const DosResult<DosHandle> created = dos_.Create(DosPath("MAKE.BAT"));
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(created.status.error, dos_error::kTooManyOpenFiles);
  EXPECT_FALSE(fs::exists(root_ / "make.bat"));
}

// Whether make.bat is on its directory's mount when statx cannot tell: a
// kernel without it counts as the same mount; any other failure is
// reported, so nothing is written through a file mounted there.
int statxFailure;

int StatxFailingOnFiles(int fd, const char* path, int flags, unsigned mask, struct statx* status) {
  struct stat file;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
    errno = statxFailure;
    return -1;
  }
  return ::statx(fd, path, flags, mask, status);
}

TEST_F(LinuxDosTest, AMountThatCannotBeToldIsAnotherUnlessTheKernelCannotTellAny) {
  const std::pair<int, int> cases[] = {
      {ENOSYS, dos_error::kNone}, {EACCES, dos_error::kAccessDenied}, {ENOMEM, dos_error::kNotEnoughMemory}};
  directory_.Write("make.bat", "old");
  for (const auto& [failure, error] : cases) {
    statxFailure = failure;
    const SystemCallOverride fail(&linux_host::sys::SystemCalls::statx, StatxFailingOnFiles);
    const DosResult<DosHandle> opened = dos_.Open(DosPath("MAKE.BAT"), OpenAccess::kWriteOnly);
    EXPECT_EQ(opened.status.error, error) << failure;
    if (opened.status.Ok()) dos_.Close(opened.value);
  }
}

}  // namespace
}  // namespace talvex::testing
