/*
 * Prepares a host directory as drive C:, collects cases, runs them in a single DOSBox process and
 * turns the files they leave into results. Add stores a case and writes its launcher arguments
 * under C:\T; Run writes the batch file and settings, starts DOSBox under a time limit and reads
 * each case's status and output files. A case's index ties it together: it is the position in
 * cases_ and results_ and the stem of its file names. Files, floppy and cases must therefore be in
 * place before Run, and results, records and floppy contents are read after it.
 */
#include "tests/support/dosbox_session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace talvex::testing {

namespace {

const char kDefaultComspec[] = "Z:\\COMMAND.COM";
const char kDefaultPath[] = "Z:\\";
const char kCaseBatchFile[] = "C:\\T\\CASES.BAT";

// DOSBox gives a hanging case this long, on top of a second per case.
const int kSessionSeconds = 30;

// Seconds on the screen before the typist presses its key, and a margin.
const int kTypistSeconds = 3;

// A file that cannot be opened reads as an empty string, so callers that must tell the two apart
// ask Exists first.
std::string ReadHost(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteHost(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The variable makes mtools skip most of its sanity checks on the image. A failing status is left
// to the caller, as ReadFloppy needs.
RunResult Tool(const std::vector<std::string>& command) {
  return RunProcess(command, {.environment = {"MTOOLS_SKIP_CHECK=1"}});
}

void MustRun(const std::vector<std::string>& command) {
  const RunResult result = Tool(command);
  if (result.exitStatus != 0) throw std::runtime_error(command[0] + " failed: " + result.output);
}

// What the shell's SET restores after a case changed an entry.
std::string DefaultValue(const std::string& name) {
  if (name == "COMSPEC") return kDefaultComspec;
  if (name == "PATH") return kDefaultPath;
  // An empty value makes the line "set NAME=", which removes the entry.
  return "";
}

// The screen's characters as lines, blanks at the ends dropped, empty lines at the end too.
std::string ScreenText(const std::string& cells) {
  std::vector<std::string> lines;
  for (std::size_t row = 0; row + 80 <= cells.size(); row += 80) {
    std::string line = cells.substr(row, 80);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// DOSBox's settings for the drivers.
std::string DriverSettings(MemoryDrivers drivers) {
  switch (drivers) {
    case MemoryDrivers::kXmsAndEms:
      return "[dos]\nxms=true\nems=true\n";
    case MemoryDrivers::kEmsAlone:
      return "[dos]\nxms=false\nems=true\n";
    case MemoryDrivers::kNeither:
      break;
  }
  return "[dos]\nxms=false\nems=false\n";
}

}  // namespace

MemoryDrivers SessionDrivers() {
  const char* drivers = std::getenv("TALVEX_DOSBOX_DRIVERS");
  const std::string name = drivers ? drivers : "";
  if (name == "ems") return MemoryDrivers::kEmsAlone;
  if (name == "none") return MemoryDrivers::kNeither;
  return MemoryDrivers::kXmsAndEms;
}

// drive_ is built from root_, which works because the class declares root_ first.
DosboxSession::DosboxSession() : drive_(root_ / "c") {
  for (const char* directory : {"BIN", "T"}) fs::create_directories(drive_ / directory);
  fs::copy_file(TALVEX_DOS_EXE, drive_ / "BIN" / "TALVEX.EXE");
  for (const char* tool : {"BREAK.COM", "CTRLC.COM", "HOOK.COM", "HOSTILE.COM", "LAUNCH.COM", "PROBE.COM",
                           "RC.COM", "RUN.COM", "STARVE.COM", "TSR.COM"})
    fs::copy_file(fs::path(TALVEX_DOS_TOOLS) / tool, drive_ / "BIN" / tool);
  WriteHost(drive_ / "T" / "EMPTY", "");
}

std::string DosboxSession::NewDirectory() {
  const std::string name = "C" + std::to_string(++directories_);
  fs::create_directory(drive_ / name);
  return "C:\\" + name;
}

// Maps "C:\T\0.ST" to "T/0.ST" below the drive's host directory. Other drives and relative paths
// throw, because they have no place there.
fs::path DosboxSession::HostPath(const std::string& dosPath) const {
  if (dosPath.rfind("C:\\", 0) != 0) throw std::invalid_argument("not a path on drive C: " + dosPath);
  std::string relative = dosPath.substr(3);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return drive_ / relative;
}

void DosboxSession::Write(const std::string& dosPath, const std::string& bytes) const {
  fs::create_directories(HostPath(dosPath).parent_path());
  WriteHost(HostPath(dosPath), bytes);
}

std::string DosboxSession::Read(const std::string& dosPath) const { return ReadHost(HostPath(dosPath)); }

bool DosboxSession::Exists(const std::string& dosPath) const { return fs::exists(HostPath(dosPath)); }

// Only the write bits go, so the file stays readable. Root would ignore this, which is why Run
// gives up root before it starts DOSBox.
void DosboxSession::MakeReadOnly(const std::string& dosPath) const {
  fs::permissions(HostPath(dosPath),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::string DosboxSession::RecordingCompiler() const { return ReadHost(drive_ / "BIN" / "RC.COM"); }

// copy_file throws if the target already exists, so a name can be installed once per directory.
void DosboxSession::InstallCompiler(const std::string& dosDirectory, const std::string& name) const {
  fs::create_directories(HostPath(dosDirectory));
  fs::copy_file(drive_ / "BIN" / "RC.COM", HostPath(dosDirectory) / name);
}

std::vector<std::string> DosboxSession::List(const std::string& dosDirectory) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HostPath(dosDirectory)))
    names.push_back(entry.path().filename());
  // directory_iterator gives no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void DosboxSession::MakeFloppy(const std::vector<FloppyFile>& files, std::size_t freeBytes) {
  floppy_ = root_ / "a.img";
  MustRun({TALVEX_MKFS_FAT, "-C", floppy_, "160"});
  // mcopy takes a host file, so the bytes are staged in one first. The staged file is removed
  // after each copy.
  const auto copy = [&](const std::string& name, const std::string& bytes) {
    const fs::path staged = root_ / "staged";
    WriteHost(staged, bytes);
    MustRun({TALVEX_MCOPY, "-i", floppy_, staged, "::/" + name});
    fs::remove(staged);
  };
  for (const FloppyFile& file : files) {
    copy(file.name, file.bytes);
    std::vector<std::string> attributes{TALVEX_MATTRIB, "-i", floppy_};
    std::istringstream words(file.attributes);
    // mattrib wants each attribute as its own argument, so "+s +r" becomes two.
    for (std::string word; words >> word;) attributes.push_back(word);
    attributes.push_back("::/" + file.name);
    if (!file.attributes.empty()) MustRun(attributes);
  }
  const auto freeNow = [&] {
    std::istringstream listing(Tool({TALVEX_MDIR, "-i", floppy_, "::/"}).output);
    for (std::string line; std::getline(listing, line);) {
      if (line.find("bytes free") == std::string::npos) continue;
      std::string digits;
      // Digits are gathered across the whole line because mdir groups them with blanks: "159 232
      // bytes free" gives 159232.
      for (char c : line)
        if (c >= '0' && c <= '9') digits += c;
      return std::stoul(digits);
    }
    throw std::runtime_error("mdir shows no free space");
  };
  const std::size_t before = freeNow();
  if (before < freeBytes) throw std::runtime_error("the floppy's files leave too little room");
  // FILL uses up the surplus, but files take whole clusters. With clusters of 1024 bytes and 10240
  // free, asking for 9216 works with a FILL of 1024 bytes; asking for 9000 makes FILL take two
  // clusters and leaves 8192, which the check below rejects.
  if (before > freeBytes) copy("FILL", std::string(before - freeBytes, 'f'));
  if (freeNow() != freeBytes)
    throw std::runtime_error("free space on the floppy is not a whole number of clusters");
}

// The target "-" sends the file to standard output. A failed copy gives nullopt, while an empty
// file gives an empty string.
std::optional<std::string> DosboxSession::ReadFloppy(const std::string& name) const {
  const RunResult result = Tool({TALVEX_MCOPY, "-i", floppy_, "::/" + name, "-"});
  if (result.exitStatus != 0) return std::nullopt;
  return result.output;
}

std::size_t DosboxSession::Add(const DosCase& dosCase) {
  // The tail area in the PSP has 128 bytes: a length byte, up to 126 characters and the closing
  // carriage return.
  if (dosCase.tail.size() > 126) throw std::invalid_argument("DOS passes at most 126 bytes of command tail");
  // The three ways exclude one another because the argument file starts with a single mode letter.
  if ((dosCase.typist ? 1 : 0) + !dosCase.ownEnvironment.empty() + !dosCase.placedEnvironment.empty() > 1)
    throw std::invalid_argument("a case takes the shell's environment, its own or a placed one");
  if (dosCase.placedEnvironment.size() > kArenaHeaderSize + 65536)
    throw std::invalid_argument("an environment block lies in one segment");
  const std::size_t index = cases_.size();
  cases_.push_back(dosCase);
  // The argument file is the mode letter, then strings each ended by a NUL: the status file, the
  // program and, for modes E and L, the environment file. The tail comes last without an end mark,
  // since it may hold any byte. A plain case 0 gives "R", "C:\T\0.ST", NUL, "C:\BIN\TALVEX.EXE",
  // NUL and the tail.
  std::string arguments = dosCase.typist                       ? "K"
                          : !dosCase.ownEnvironment.empty()    ? "E"
                          : !dosCase.placedEnvironment.empty() ? "L"
                                                               : "R";
  arguments += CasePath(index, "ST") + '\0' + dosCase.program + '\0';
  if (!dosCase.placedEnvironment.empty()) {
    Write(CasePath(index, "ENV"), dosCase.placedEnvironment);
    arguments += CasePath(index, "ENV") + '\0';
  }
  if (!dosCase.ownEnvironment.empty()) {
    std::string block;
    for (const std::string& entry : dosCase.ownEnvironment) block += entry + '\0';
    // The shell's own REC does not reach a program with a replaced environment, so it is added
    // here. The second NUL closes the block, as DOS expects after the last entry.
    block += "REC=" + CasePath(index, "") + '\0' + '\0';
    if (block.size() > 32768) throw std::invalid_argument("DOS takes an environment of at most 32 KB");
    Write(CasePath(index, "ENV"), block);
    arguments += CasePath(index, "ENV") + '\0';
  }
  arguments += dosCase.tail;
  Write(CasePath(index, "ARG"), arguments);
  return index;
}

// Case 3 with "ST" gives "C:\T\3.ST". An empty extension gives the bare stem "C:\T\3", which REC
// carries.
std::string DosboxSession::CasePath(std::size_t index, const std::string& extension) const {
  return "C:\\T\\" + std::to_string(index) + (extension.empty() ? "" : "." + extension);
}

// A batch file of its own runs the cases: DOSBox keeps no more than 4 KB
// of autoexec, some twenty cases.
std::string DosboxSession::Autoexec() const {
  std::string lines = "mount c " + drive_.string() + "\n";
  if (!floppy_.empty()) lines += "imgmount a " + floppy_.string() + " -t floppy\n";
  // The image is looked for when Run builds these lines, so a test may create it any time before
  // that.
  if (fs::exists(ImageDrive())) lines += "imgmount d " + ImageDrive().string() + " -t floppy\n";
  return lines + kCaseBatchFile + "\n";
}

std::string DosboxSession::CaseLines() const {
  std::string lines;
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    const DosCase& c = cases_[i];
    // "C:\C1" becomes the lines "C:" and "cd \C1", since cd alone does not change the current
    // drive.
    lines += c.directory.substr(0, 2) + "\r\ncd " + c.directory.substr(2) + "\r\n";
    lines += "set REC=" + CasePath(i, "") + "\r\n";
    for (const std::string& entry : c.environment) lines += "set " + entry + "\r\n";
    // The line names only the argument file, so the shell never gets to interpret "<", ">" or "%"
    // in a tail.
    lines += "C:\\BIN\\RUN.COM " + CasePath(i, "ARG");
    if (c.redirectInput) lines += " < C:\\T\\EMPTY";
    // A named device wins over the other choices. A typist's case without one is not redirected,
    // so that its output reaches the screen.
    if (!c.outputDevice.empty())
      lines += " > " + c.outputDevice;
    else if (!c.typist)
      lines += " > " + CasePath(i, "OUT");
    lines += "\r\n";
    // All cases share one shell, so each changed entry is put back before the next case runs.
    for (const std::string& entry : c.environment) {
      const std::string name = entry.substr(0, entry.find('='));
      lines += "set " + name + "=" + DefaultValue(name) + "\r\n";
    }
  }
  // Leaving the shell ends DOSBox; without it the session would sit at the prompt until the time
  // limit.
  return lines + "exit\r\n";
}

void DosboxSession::Run() {
  Write(kCaseBatchFile, CaseLines());
  const fs::path conf = root_ / "dosbox.conf";
  // As fast as the host allows, and no devices beyond what the cases use.
  WriteHost(
      conf,
      "[sdl]\noutput=surface\n[dosbox]\nmachine=svga_s3\nmemsize=16\n[cpu]\ncore=normal\ncycles=max\n"
      "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[sblaster]\nsbtype=none\n"
      "[gus]\ngus=false\n[midi]\nmpu401=none\n[joystick]\njoysticktype=none\n"
      "[serial]\nserial1=disabled\nserial2=disabled\n" +
          DriverSettings(SessionDrivers()) + "[autoexec]\n" + Autoexec());
  fs::create_directory(root_ / "home");  // DOSBox keeps its own settings file there
  int seconds = kSessionSeconds;
  // Ten plain cases and two typists get 30 + 10 + 6 = 46 seconds.
  for (const DosCase& c : cases_) seconds += c.typist ? kTypistSeconds : 1;
  // DOSBox's messages go with its output, shown when a case finds no end.
  std::vector<std::string> command{"sh",    "-c", "exec \"$0\" \"$@\" 2>&1", "timeout",
                                   "-k",    "5",  std::to_string(seconds),   TALVEX_DOSBOX,
                                   "-conf", conf};
  if (geteuid() == 0) {
    // As root every file is writable; a user sees host permissions as DOS does read-only files.
    const auto share = [](const fs::path& path) {
      const fs::perms now = fs::status(path).permissions();
      fs::perms added = fs::perms::group_read | fs::perms::others_read;
      // Directories are opened fully so that the other user can create and delete files in them.
      if (fs::is_directory(path)) added |= fs::perms::all;
      // Only files their owner may write become writable for others, so those from MakeReadOnly
      // stay read-only.
      if ((now & fs::perms::owner_write) != fs::perms::none)
        added |= fs::perms::group_write | fs::perms::others_write;
      fs::permissions(path, added, fs::perm_options::add);
    };
    // The recursive iterator does not visit the starting directory itself.
    share(root_.path());
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) share(entry.path());
    // setpriv goes in front, so that sh, timeout and DOSBox all run as the unprivileged user.
    command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const auto start = std::chrono::steady_clock::now();
  const RunResult session =
      RunProcess(command, {.directory = root_.path(),
                           .environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                           "HOME=" + (root_ / "home").string()}});
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // timeout's own status, or its end by the KILL that it sends its whole group.
  const bool timedOut = session.exitStatus == 124 || session.exitStatus == 137 || session.exitStatus == 1009;

  results_.assign(cases_.size(), {});
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    ProgramRun& result = results_[i];
    // Output is read before the status is examined, so a failed case still shows what it printed.
    if (Exists(CasePath(i, "OUT"))) result.output = Read(CasePath(i, "OUT"));
    if (!Exists(CasePath(i, "ST"))) {
      result.problem = timedOut ? "no exit code: DOSBox hung in this case or before it and was stopped"
                                : "no exit code: DOSBox ended (" + std::to_string(session.exitStatus) +
                                      ") before the case ended\n" + session.output;
      continue;
    }
    const std::string status = Read(CasePath(i, "ST"));
    // The length matters: a two-byte status starting with the exit code 69 also begins with 'E'.
    if (status.size() >= 3 && status[0] == 'E') {
      result.problem = "EXEC failed with DOS error " + std::to_string(static_cast<unsigned char>(status[1]));
      continue;
    }
    if (status.size() < 2) {
      result.problem = "a status file of " + std::to_string(status.size()) + " bytes";
      continue;
    }
    // The exit status is stored all the same, so ExpectRun still compares it and shows this text
    // only on a mismatch.
    if (status[1] != 0) result.problem = "ended by DOS with termination kind " + std::to_string(status[1]);
    result.exitStatus = static_cast<unsigned char>(status[0]);
    // A typist's status has 7 + 2000 = 2007 bytes: exit code, termination kind, key flag, cursor
    // row and column, two bytes of ticks, then 25 rows of 80 characters.
    if (cases_[i].typist && status.size() == 7 + 80 * 25) {
      result.screen.keyWaiting = status[2] != 0;
      result.screen.cursorRow = status[3];
      result.screen.cursorColumn = status[4];
      // The low byte comes first. The casts keep bytes from 0x80 up from counting as negative:
      // 0x90 and 0x01 give 144 + 256 = 400.
      result.screen.ticks =
          static_cast<unsigned char>(status[5]) + 256 * static_cast<unsigned char>(status[6]);
      result.screen.text = ScreenText(status.substr(7));
    }
  }
}

// nullopt means that the case wrote no such file, which differs from an empty record.
std::optional<std::string> DosboxSession::Record(std::size_t index, const std::string& kind) const {
  const std::string path = CasePath(index, kind);
  if (!Exists(path)) return std::nullopt;
  return Read(path);
}

std::string Describe(const DosCase& dosCase) {
  // PrintToString quotes the tail and escapes its control bytes, so raw bytes stay readable in a
  // failure message.
  return dosCase.directory + "> " + dosCase.program + " " + ::testing::PrintToString(dosCase.tail);
}

void ExpectRun(const DosboxSession& session, std::size_t index, const std::string& output, int exitStatus) {
  SCOPED_TRACE(Describe(session.Case(index)));
  const ProgramRun& result = session.Result(index);
  // ASSERT leaves only this function, so the test goes on with its other cases, and the exit
  // status below is read only when there is one.
  ASSERT_TRUE(result.exitStatus.has_value()) << result.problem;
  // Only the actual output is masked, so the expected text must already be written in its masked
  // form.
  EXPECT_EQ(WithoutErrorLocation(result.output), output);
  EXPECT_EQ(*result.exitStatus, exitStatus) << result.problem;
}

}  // namespace talvex::testing
