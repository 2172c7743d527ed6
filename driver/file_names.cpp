/*
 * Turns a given file name into a full DOS path and looks files up by it. ResolveFileName writes
 * the drive and starting directory, or the two network separators, straight into a PathBuilder and
 * marks the root; the rest of the name then goes through it character by character, and Finish
 * must be called to write the last part. FindFirstMatch searches with the path so made.
 */
#include "driver/file_names.h"

#include "driver/file_errors.h"
#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "termination/allocation_site.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

// Builds the path one part at a time, refusing what DOS refuses.
class PathBuilder {
 public:
  PathBuilder(Program& program, CallSite where) : program_(program), where_(where) {}

  // Checked after each addition, so the limit covers the drive and current directory as well as
  // the name's own parts.
  void Append(std::string_view text) {
    path_ += text;
    if (path_.size() > kMaxResolvedPathLength) Refuse();
  }
  // Where ".." can climb no further.
  void MarkRoot() { rootLength_ = path_.size(); }

  void AddCharacter(char c) {
    if (IsSeparator(c)) {
      if (EndPart()) Append(std::string_view(&c, 1));
      // Only a wildcard in the last part counts, so each separator forgets the earlier ones.
      wildcard_ = false;
      return;
    }
    if (IsRefusedInName(c)) Refuse();
    if (c == ' ' && part_.empty()) Refuse();
    if (c == '.') {
      AddDot();
      return;
    }
    if (DotsOnly()) Refuse();  // ".X" or "..X"
    // "MAKEFILES" becomes "MAKEFILE.S". A real dot after that is the part's second one and is
    // refused in AddDot.
    if (!hasDot_ && part_.size() == kBaseLength) {
      part_ += '.';  // the 9th character starts the extension
      hasDot_ = true;
    }
    // Further extension characters are dropped, not refused: "A.TEXT" gives "A.TEX". A wildcard
    // dropped here does not set the flag.
    if (hasDot_ && part_.size() - part_.find('.') > kExtensionLength) return;
    part_ += UpperAscii(c);
    if (IsWildcard(c)) wildcard_ = true;
  }

  ResolvedPath Finish() {
    EndPart();
    return {path_, wildcard_};
  }

 private:
  bool DotsOnly() const { return !part_.empty() && part_.find_first_not_of('.') == std::string::npos; }

  void AddDot() {
    if (part_.empty() || DotsOnly()) {
      if (part_.size() == 2) Refuse();  // three or more dots
    } else if (hasDot_) {
      Refuse();  // a second dot in one part
    } else {
      hasDot_ = true;
    }
    part_ += '.';
  }

  // Writes the part; false for "." and "..", which leave the path ending
  // in a separator already, so the one that follows is not written twice.
  bool EndPart() {
    const bool written = part_ != "." && part_ != "..";
    if (part_ == "..") {
      if (path_.size() <= rootLength_) Refuse();
      // The search starts before the trailing separator: "C:\WORK\SRC\" is cut to "C:\WORK\". The
      // root test above guarantees that there is a part to remove.
      path_.erase(path_.find_last_of(kSeparators, path_.size() - 2) + 1);
    } else if (written) {
      Append(part_);
    }
    part_.clear();
    hasDot_ = false;
    return written;
  }

  [[noreturn]] void Refuse() { program_.end.RaiseFatalError(error_code::kBadFileName, where_); }

  Program& program_;
  const CallSite where_;
  std::string path_;
  std::size_t rootLength_ = 0;
  std::string part_;
  bool hasDot_ = false;
  bool wildcard_ = false;
};

}  // namespace

ResolvedPath ResolveFileName(Program& program, std::string_view name, CallSite where) {
  const AllocationSite site(where);
  PathBuilder builder(program, where);
  const bool network =
      name.size() >= 2 && ((name[0] == '\\' && name[1] == '\\') || (name[0] == '/' && name[1] == '/'));
  if (!network) {
    char drive;
    if (name.size() >= 2 && name[1] == ':') {
      drive = UpperAscii(name[0]);
      name.remove_prefix(2);
    } else {
      drive = static_cast<char>('A' + program.dos.CurrentDrive());
    }
    const int driveNumber = static_cast<unsigned char>(drive) - 'A';
    program.end.Check(program.dos.CheckDrive(driveNumber), error_code::kDeviceUnavailable, where);
    builder.Append({&drive, 1});
    builder.Append(":");
    // A name without a leading separator starts in that drive's current directory: with WORK
    // current on C, "c:main.c" gives "C:\WORK\MAIN.C". The root is marked before the directory is
    // added, so ".." can climb out of it.
    if (name.empty() || !IsSeparator(name.front())) {
      const DosResult<std::string> directory = program.dos.CurrentDirectory(driveNumber);
      program.end.Check(directory.status, error_code::kDeviceUnavailable, where);
      builder.Append("\\");
      builder.MarkRoot();
      builder.Append(directory.value);
      if (!directory.value.empty() && directory.value.back() != '\\') builder.Append("\\");
    } else {
      builder.Append(name.substr(0, 1));
      builder.MarkRoot();
      name.remove_prefix(1);
    }
  } else {
    builder.Append(name.substr(0, 2));
    builder.MarkRoot();
    name.remove_prefix(2);
  }
  // For a name of blanks only, npos + 1 wraps to 0 and the name becomes empty, which resolves to
  // the starting directory itself.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  for (char c : name) builder.AddCharacter(c);
  return builder.Finish();
}

std::string FindFirstMatch(Program& program, std::string_view name, CallSite where) {
  const AllocationSite site(where);
  std::string path = ResolveFileName(program, name, where).path;
  // The path is never empty here, as it holds at least its root. It ends in a separator for a name
  // such as "SRC\..", and then the directory's content is searched.
  if (IsSeparator(path.back())) path += kMatchEverything;
  FindState state;
  const DosResult<std::string> match = program.dos.FindFirst(path, 0, state);
  program.end.EndOnCriticalError(match.status, where);
  // A hardware fault has ended the run by now; code 0 with a failed status means no match and
  // gives the empty result.
  if (const int errorCode = SearchFailureCode(match.status); errorCode != 0)
    program.end.RaiseFatalError(errorCode, where);
  return match.status.Ok() ? match.value : std::string();
}

std::string CurrentDirectoryPath(Program& program, CallSite where) {
  const AllocationSite site(where);
  const int drive = program.dos.CurrentDrive();
  const DosResult<std::string> directory = program.dos.CurrentDirectory(drive);
  program.end.Check(directory.status, error_code::kDeviceUnavailable, where);
  return std::string{static_cast<char>('A' + drive), ':', '\\'} + directory.value;
}

}  // namespace talvex
