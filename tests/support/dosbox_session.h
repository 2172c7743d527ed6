// One DOSBox session that runs a batch of cases: a session costs far more
// than a case in it. A host directory is drive C:, a floppy image can be
// drive A:; each case runs through the launcher RUN.COM, which passes the
// command tail as raw bytes and records the exit code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {

namespace fs = std::filesystem;

inline const char kTalvex[] = "C:\\BIN\\TALVEX.EXE";
// The recording compiler; it writes where the case's REC entry says.
inline const char kRecordingCompiler[] = "C:\\BIN\\RC.COM";
// A shell that runs DOSBox's own and then stays resident behind TALVEX.
inline const char kResidentShell[] = "C:\\BIN\\TSR.COM";
// TALVEX run with INT 21h hooked so that get file attributes fails.
inline const char kFailingAttributes[] = "C:\\BIN\\HOOK.COM";
// A program of 4 KB that runs DOSBox's shell with its own tail.
inline const char kLauncher[] = "C:\\BIN\\LAUNCH.COM";
// Prints what XMS and EMS have free, the largest memory block, the vectors
// TALVEX takes and the Break flag.
inline const char kProbe[] = "C:\\BIN\\PROBE.COM";
// TALVEX run with XMS or EMS taken, or XMS moves failing, as its tail's
// first word says.
inline const char kStarve[] = "C:\\BIN\\STARVE.COM";
// Sets the Break flag on for the cases after it.
inline const char kBreakOn[] = "C:\\BIN\\BREAK.COM";
// A shell that raises Ctrl-C with TALVEX's PSP the current one.
inline const char kCtrlCBeforeTheChild[] = "C:\\BIN\\CTRLC.COM";
// A shell that changes vectors, raises a critical error and Ctrl-Break.
inline const char kHostileShell[] = "C:\\BIN\\HOSTILE.COM";

// The memory drivers DOSBox gives its DOS: both (its default), EMS alone
// or neither, as TALVEX_DOSBOX_DRIVERS says ("ems", "none"; else both),
// so that CTest can run the suite under each.
enum class MemoryDrivers { kXmsAndEms, kEmsAlone, kNeither };
MemoryDrivers SessionDrivers();

// The 16 bytes before a memory block that describe it.
inline constexpr std::size_t kArenaHeaderSize = 16;

struct DosCase {
  std::string directory;                 // the current drive and directory, "C:\C1"
  std::string tail;                      // the command tail, raw bytes
  std::vector<std::string> environment;  // "NAME=value" for this case; "NAME=" removes the entry
  std::string program = kTalvex;
  bool redirectInput = false;  // standard input from an empty file
  bool typist = false;         // standard output on the screen and a typist at the keyboard
  // When not empty, the device standard output goes to ("NUL", "PRN") in
  // place of a file or, for a typist, the screen.
  std::string outputDevice = "";
  // When not empty, the program's whole environment ("NAME=value" each,
  // and REC= for the case), given by EXEC in place of the shell's.
  std::vector<std::string> ownEnvironment = {};
  // When not empty, 16 bytes where an arena header stands and the
  // environment block behind them, up to 64 KB, which need not end as DOS
  // would have it: the program is loaded, pointed at them and started.
  std::string placedEnvironment = "";
};

// What a typist case saw at the console.
struct Screen {
  bool keyWaiting = false;
  int cursorRow = 0, cursorColumn = 0;
  int ticks = 0;     // timer ticks, 18 a second, the program ran for; the typist's key comes at 18
  std::string text;  // the screen's lines, blanks at their ends dropped, joined by CR LF
};

struct ProgramRun {
  std::optional<int> exitStatus;  // empty when the program was not started or did not end
  std::string problem;            // why there is no exit status
  std::string output;             // standard output, redirected to a file
  Screen screen;
};

class DosboxSession {
 public:
  DosboxSession();

  // A fresh directory for one case, as a DOS path.
  std::string NewDirectory();
  // Where a path on drive C: is on the host.
  fs::path HostPath(const std::string& dosPath) const;
  // Files on drive C: by DOS path.
  void Write(const std::string& dosPath, const std::string& bytes) const;
  std::string Read(const std::string& dosPath) const;
  bool Exists(const std::string& dosPath) const;
  // Read-only for DOS: the host file without write permission.
  void MakeReadOnly(const std::string& dosPath) const;
  // The recording compiler's bytes.
  std::string RecordingCompiler() const;
  // The recording compiler as RC.COM, or another name, in a directory of drive C:.
  void InstallCompiler(const std::string& dosDirectory, const std::string& name = "RC.COM") const;
  // Names in a directory of drive C:, sorted.
  std::vector<std::string> List(const std::string& dosDirectory) const;
  // A 160 KB floppy as drive A: holding the files, filled up to `freeBytes`
  // free; each file may carry DOS attributes for mattrib ("+h", "+s +r").
  struct FloppyFile {
    std::string name, bytes, attributes;
  };
  void MakeFloppy(const std::vector<FloppyFile>& files, std::size_t freeBytes);
  // A file's bytes on the floppy after the session, if it is there.
  std::optional<std::string> ReadFloppy(const std::string& name) const;
  // Where a FAT image made elsewhere goes, a floppy of up to 2.88 MB; when
  // it is there, it is drive D:.
  fs::path ImageDrive() const { return root_ / "d.img"; }

  // Adds a case; the index is for Result and Record.
  std::size_t Add(const DosCase& dosCase);
  // Runs every case in one DOSBox, then reads their results.
  void Run();
  const DosCase& Case(std::size_t index) const { return cases_.at(index); }
  const ProgramRun& Result(std::size_t index) const { return results_.at(index); }
  // What the recording compiler wrote for a case: "TL" its command tail,
  // "BT" make.bat, "FR" the largest free block in paragraphs (two bytes).
  std::optional<std::string> Record(std::size_t index, const std::string& kind) const;
  // How long the session took, in seconds.
  double seconds() const { return seconds_; }

 private:
  std::string CasePath(std::size_t index, const std::string& extension) const;
  std::string Autoexec() const;
  std::string CaseLines() const;

  TempDir root_;
  fs::path drive_;
  fs::path floppy_;
  std::vector<DosCase> cases_;
  std::vector<ProgramRun> results_;
  int directories_ = 0;
  double seconds_ = 0;
};

// A description of a case for failure messages.
std::string Describe(const DosCase& dosCase);

// Checks a case's exit status and its standard output byte for byte, the
// report's location masked.
void ExpectRun(const DosboxSession& session, std::size_t index, const std::string& output, int exitStatus);

}  // namespace talvex::testing
