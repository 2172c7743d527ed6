/*
 * Checks how a typed file name becomes a full DOS path, and which report ends the run when it
 * cannot. Each test runs a callback inside an in-memory program that sees the drives, directories,
 * files and faults set up in the fixture's dos. Resolve turns both outcomes into one string, so
 * tables can compare paths and reports alike. That dos outlives each run, so tables that expect
 * reports clear its console between cases.
 */
#include "driver/file_names.h"

#include <gtest/gtest.h>

#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

class FileNamesTest : public ::testing::Test {
 protected:
  FileNamesTest() {
    // Drives are numbered from 0 for A, so these are A, C and D. A name without a drive resolves
    // on C, in WORK\SRC.
    dos.drives = {0, 2, 3};
    dos.directories = {{0, ""}, {2, "WORK\\SRC"}, {3, ""}};
  }

  // The resolved path, or the report the run ended with.
  std::string Resolve(const std::string& name, bool* wildcard = nullptr) {
    std::string path;
    const RunOutcome outcome = RunInMemory(dos, [&](Program& program) {
      const ResolvedPath resolved = ResolveFileName(program, name);
      path = resolved.path;
      if (wildcard != nullptr) *wildcard = resolved.wildcard;
    });
    return outcome.ended ? WithoutErrorLocation(dos.console) : path;
  }

  MemoryDos dos;
};

struct Resolution {
  std::string name;
  std::string path;
};

TEST_F(FileNamesTest, ResolvesNamesToFullPaths) {
  // Fourteen parts of 9 characters make 126; the closing backslash brings the path after the drive
  // to 127, which is still accepted.
  const std::string deep = [] {
    std::string parts;
    for (int i = 0; i < 14; ++i) parts += "\\AAAAAAAA";
    return parts;
  }();
  // A long base name without a dot spills into the extension, so LONGFILENAME becomes LONGFILE.NAM
  // and loses its E, while a long extension is cut to three characters. Slashes are kept as typed,
  // and a name ending in a dot part resolves to a directory with a trailing backslash.
  const Resolution cases[] = {
      {"PROJ.MAK", "C:\\WORK\\SRC\\PROJ.MAK"},
      {"proj.mak", "C:\\WORK\\SRC\\PROJ.MAK"},
      {"proj.mak   ", "C:\\WORK\\SRC\\PROJ.MAK"},
      {"a:x.mak", "A:\\X.MAK"},
      {"d:", "D:\\"},
      {"C:", "C:\\WORK\\SRC\\"},
      {"D:\\tmp\\x", "D:\\TMP\\X"},
      {"\\root.mak", "C:\\ROOT.MAK"},
      {"/dir/x", "C:/DIR/X"},
      {"\\\\srv\\share\\x.mak", "\\\\SRV\\SHARE\\X.MAK"},
      {"//srv/x", "//SRV/X"},
      {"..\\PROJ.MAK", "C:\\WORK\\PROJ.MAK"},
      {"..\\..\\P", "C:\\P"},
      {".\\a\\..\\b", "C:\\WORK\\SRC\\B"},
      {"sub\\.", "C:\\WORK\\SRC\\SUB\\"},
      {"sub\\..", "C:\\WORK\\SRC\\"},
      {"..", "C:\\WORK\\"},
      {"LONGFILENAME", "C:\\WORK\\SRC\\LONGFILE.NAM"},
      {"PROJ.MAKE", "C:\\WORK\\SRC\\PROJ.MAK"},
      {"my file.mak", "C:\\WORK\\SRC\\MY FILE.MAK"},
      {"a. b", "C:\\WORK\\SRC\\A. B"},
      {"\xE4\x81.mak", "C:\\WORK\\SRC\\\xE4\x81.MAK"},
      {deep + "\\", "C:" + deep + "\\"},
  };
  for (const Resolution& c : cases) EXPECT_EQ(Resolve(c.name), c.path) << c.name;
}

TEST_F(FileNamesTest, RefusesBadNames) {
  const std::string bad = Report("Bad file name");
  std::string deep;
  for (int i = 0; i < 14; ++i) deep += "\\AAAAAAAA";
  // The last case has 128 characters after the drive, one more than the longest path accepted
  // above. A long base name is refused once an extension follows it, and .. is refused when it
  // would climb above the root.
  const std::string cases[] = {
      "\"PROJ.MAK\"",
      "A+B",
      "A,B",
      "A:B:C",
      "AB:C",
      "A;B",
      "A<B",
      "A=B",
      "A>B",
      "A[B",
      "A]B",
      "A|B",
      "\tPROJ.MAK",
      "PR\x01OJ",
      "\\ X",
      "A.B.C",
      "LONGFILENAME.MAK",
      ".MAK",
      "..X",
      "...",
      "A\\...\\B",
      "\\..",
      "a:..",
      "\\\\..",
      deep + "\\A",
  };
  for (const std::string& name : cases) {
    dos.console.clear();
    EXPECT_EQ(Resolve(name), bad) << name;
  }
}

TEST_F(FileNamesTest, WildcardFlagBelongsToTheLastPart) {
  const std::pair<std::string, bool> cases[] = {
      {"*.MAK", true},    {"PROJ.?AK", true},  {"*\\PROJ.MAK", false},
      {"DIR?\\X", false}, {"PROJ.MAK", false}, {"*\\..", false},
  };
  for (const auto& [name, expected] : cases) {
    // Starting from the opposite value makes a flag that is not written fail the check.
    bool wildcard = !expected;
    Resolve(name, &wildcard);
    EXPECT_EQ(wildcard, expected) << name;
  }
}

TEST_F(FileNamesTest, DriveThatDoesNotExistIsUnavailable) {
  EXPECT_EQ(Resolve("Q:PROJ.MAK"), Report("Device unavailable"));
}

TEST_F(FileNamesTest, CurrentDirectoryFailureIsDeviceUnavailable) {
  dos.faults[Operation::kCurrentDirectory] = DosStatus::Failure(dos_error::kInvalidDrive);
  EXPECT_EQ(Resolve("PROJ.MAK"), Report("Device unavailable"));
}

// The critical-error handler's table, met at the drive check.
TEST_F(FileNamesTest, HardwareFaultsEndWithTheirMessage) {
  // The extended error outranks the critical code: a general failure alone is a Device I/O error,
  // but with a lock violation it is Permission denied. A drive that is not ready gives Disk not
  // ready only when the second argument of Critical is true.
  DosStatus sharing = DosStatus::Critical(critical_error::kGeneralFailure, true);
  sharing.extendedError = dos_error::kLockViolation;
  const std::pair<DosStatus, std::string> cases[] = {
      {sharing, "Permission denied"},
      {DosStatus::Critical(critical_error::kWriteProtected, true), "Permission denied"},
      {DosStatus::Critical(critical_error::kUnknownUnit, true), "Device unavailable"},
      {DosStatus::Critical(critical_error::kWriteFault, true), "Device fault"},
      {DosStatus::Critical(critical_error::kDriveNotReady, true), "Disk not ready"},
      {DosStatus::Critical(critical_error::kUnknownMedia, true), "Disk-media error"},
      {DosStatus::Critical(critical_error::kDataError, true), "Device I/O error"},
      {DosStatus::Critical(critical_error::kGeneralFailure, true), "Device I/O error"},
      {DosStatus::Critical(critical_error::kDriveNotReady, false), "Device I/O error"},
  };
  for (const auto& [fault, message] : cases) {
    dos.console.clear();
    dos.faults[Operation::kCheckDrive] = fault;
    EXPECT_EQ(Resolve("A:PROJ.MAK"), Report(message)) << message;
  }
}

TEST_F(FileNamesTest, FindFirstMatchSeesOrdinaryFilesOnly) {
  dos.AddFile("C:\\WORK\\SRC\\PROJ.MAK", "");
  dos.AddFile("C:\\WORK\\SRC\\HID.MAK", "", dos_attribute::kHidden);
  dos.AddFile("C:\\WORK\\SRC\\SYS.MAK", "", dos_attribute::kSystem);
  dos.AddFile("C:\\WORK\\SRC\\RO.MAK", "", dos_attribute::kReadOnly);
  dos.AddFile("C:\\WORK\\SRC\\ARC.MAK", "", dos_attribute::kArchive);
  dos.AddFile("C:\\WORK\\SRC\\DIR\\X.TXT", "");
  dos.AddDirectory("C:\\WORK\\SRC\\EMPTY");
  const std::pair<std::string, std::string> cases[] = {
      {"proj.mak", "PROJ.MAK"}, {"hid.mak", ""},        {"sys.mak", ""},
      {"ro.mak", "RO.MAK"},     {"arc.mak", "ARC.MAK"}, {"dir", ""},
      {"dir\\", "X.TXT"},       {"empty\\", ""},        {"?ROJ.*", "PROJ.MAK"},
      {"nodir\\proj.mak", ""},
  };
  for (const auto& [name, match] : cases) {
    // A call that ended the run would leave this value, so the empty string expected for nodir
    // shows that a missing directory counts as no match and not as an error.
    std::string found = "unset";
    RunInMemory(dos, [&](Program& program) { found = FindFirstMatch(program, name); });
    EXPECT_EQ(found, match) << name;
  }
}

TEST_F(FileNamesTest, CurrentDirectoryPathHasNoTrailingBackslashBelowTheRoot) {
  // The stored directory has no leading backslash, and the root is the empty string.
  for (const auto& [directory, path] : {std::pair{"", "C:\\"}, std::pair{"WORK", "C:\\WORK"}}) {
    dos.directories[2] = directory;
    std::string result;
    RunInMemory(dos, [&](Program& program) { result = CurrentDirectoryPath(program); });
    EXPECT_EQ(result, path);
  }
}

}  // namespace
}  // namespace talvex::testing
