// The DOS services the program is written against, abstract so that each
// host provides them in its own terms and tests can run on a fake; results
// carry DOS error numbers, never host ones.
//
// A host says only what is native to it. The rules DOS applies whatever
// the host stand here once, as plain calls over the host's protected ones:
// the command tail (at most 126 bytes and a CR) over CommandArguments(),
// find first/next (the attributes a search reports) over FindFirstEntry()
// and FindNextEntry(), and the pending names over FindEntries() for a host
// that lists a search at once (ListingDos); the blanks that pad a name's
// base and extension over the searches, opens, creates and deletes. A host
// whose own services already apply a rule, as DOS does, still fits: the
// rule holds for what it gives, so applying it again changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex {

// DOS passes a program at most this many bytes of command tail, and a CR.
constexpr std::size_t kMaxCommandTail = 126;
// The exit status of a run that ends on a fatal error, from the report or
// from a host's own end (a processor fault, a start-up notice).
constexpr int kFatalExitStatus = 255;
// Before the key wait: lets the user see the report before a key can end
// the run.
constexpr int kPauseBeforeKeyWaitMilliseconds = 150;
// Drives are numbered from 0 (A) to 25 (Z).
constexpr int kDriveCount = 26;
constexpr bool IsDrive(int drive) { return drive >= 0 && drive < kDriveCount; }
// The longest full DOS path the program builds, and the pattern a search
// of a whole directory adds to one.
constexpr std::size_t kMaxResolvedPathLength = 129;
constexpr std::string_view kMatchEverything = "*.*";

// DOS error numbers (INT 21h, AX on carry) and extended errors (59h).
namespace dos_error {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kCannotMakeEntry = 82;
constexpr int kFailedOnCriticalError = 83;
}  // namespace dos_error

// Critical-error codes (INT 24h, low byte of DI).
namespace critical_error {
constexpr int kWriteProtected = 0x00;
constexpr int kUnknownUnit = 0x01;
constexpr int kDriveNotReady = 0x02;
constexpr int kDataError = 0x04;
constexpr int kUnknownMedia = 0x07;
constexpr int kWriteFault = 0x0A;
constexpr int kGeneralFailure = 0x0C;
}  // namespace critical_error

// File attribute bits.
namespace dos_attribute {
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;
// A character device (NUL, CON, PRN...), which DOS's search reports too.
constexpr std::uint8_t kDevice = 0x40;
}  // namespace dos_attribute

struct DosStatus {
  int error = dos_error::kNone;
  int extendedError = dos_error::kNone;
  // A hardware fault that DOS would hand to the critical-error handler. Not
  // read off error 83 ("fail on INT 24h"): the DOS host's EXEC runs under
  // the system's handler, and an 83 from it names no fault TALVEX saw.
  bool critical = false;
  int criticalCode = 0;
  bool criticalOnDisk = false;

  bool Ok() const { return error == dos_error::kNone; }
  bool IsSharingOrLockViolation() const {
    return extendedError == dos_error::kSharingViolation || extendedError == dos_error::kLockViolation;
  }

  static DosStatus Success() { return {}; }
  // Without an extended error the error stands for it, as DOS's get
  // extended error (59h) gives a call's own error when it has no other: a
  // host that knows one number (DOS before 3.0, most host errors) reads as
  // DOS 3 does, and the mappers look only at the extended error for a
  // sharing or lock violation and a full directory.
  static DosStatus Failure(int error, int extendedError = 0) {
    return {error, extendedError == 0 ? error : extendedError, false, 0, false};
  }
  static DosStatus Critical(int code, bool onDisk) {
    return {dos_error::kFailedOnCriticalError, dos_error::kFailedOnCriticalError, true, code, onDisk};
  }
};

template <class T>
struct DosResult {
  DosStatus status;
  T value{};
};

template <class T>
DosResult<T> Failed(DosStatus status) {
  return {status, T{}};
}

using DosHandle = int;

enum class OpenAccess { kReadOnly, kWriteOnly };
enum class StandardHandle { kInput, kOutput };

// An entry that a search found: its 8.3 name, upper case, and attributes.
struct FoundEntry {
  std::string name;
  std::uint8_t attributes = 0;
};

// What find first left for find next: the attributes asked for, and the
// host's place in the search, kept one of two ways.
struct FindState {
  std::uint8_t attributes = 0;
  // The MS-DOS host's: DOS keeps its place in the disk transfer area (43
  // bytes) that find first filled.
  std::array<char, 43> msdosDiskTransferArea{};
  // A listing host's (ListingDos): the matches still to report, the next last.
  std::vector<FoundEntry> listedPending;
};

class Dos {
 public:
  // The command tail as DOS leaves it at offset 81h: at most 126 bytes,
  // ended by a CR.
  std::string CommandTail();
  // The value of the first environment entry that begins with NAME= exactly, read in place.
  virtual std::optional<std::string> EnvironmentValue(std::string_view name) = 0;

  // Get current drive; drives are numbered from 0 (A).
  virtual int CurrentDrive() = 0;
  // Get disk free space, for whether the drive exists and is ready.
  virtual DosStatus CheckDrive(int drive) = 0;
  // Get current directory: without leading or trailing backslash; empty
  // at the root.
  virtual DosResult<std::string> CurrentDirectory(int drive) = 0;

  // First match of a DOS path whose last part may hold wildcards; the
  // name is the entry's 8.3 name, upper case, without directory. Hidden,
  // system and directory entries and volume labels are reported only when
  // the attributes ask for them; a device never is.
  DosResult<std::string> FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state);
  // The next match, or error 18 when none is left.
  DosResult<std::string> FindNext(FindState& state);

  // Open file, in compatibility mode.
  DosResult<DosHandle> Open(std::string_view path, OpenAccess access);
  // Create file with normal attributes, emptying one that exists.
  DosResult<DosHandle> Create(std::string_view path);
  // Read from file: the count read, 0 at the end of the file.
  virtual DosResult<std::size_t> Read(DosHandle handle, char* buffer, std::size_t size) = 0;
  // Write to file: the count the disk took. A write of zero bytes cuts
  // the file at the file pointer, as on DOS.
  virtual DosResult<std::size_t> Write(DosHandle handle, std::string_view bytes) = 0;
  // Move file pointer to the end: the file's length.
  virtual DosResult<std::uint32_t> SeekToEnd(DosHandle handle) = 0;
  // Close file.
  virtual DosStatus Close(DosHandle handle) = 0;
  // Delete file.
  DosStatus Remove(std::string_view path);

  // Device information: whether the handle is the console device.
  virtual bool IsConsole(StandardHandle handle) = 0;
  // Console output on standard output, bytes unchanged.
  virtual void WriteConsole(std::string_view bytes) = 0;
  // After kPauseBeforeKeyWaitMilliseconds, throws away keys typed before,
  // waits for one key without echo, and throws away what is left of it
  // (the second code of an extended key).
  virtual void WaitForKey() = 0;

  // Load and execute: runs the program with the tail and waits for it.
  // `batchFile`, by its full path, is what the run deletes after it: a host
  // that cannot come back to the run after the program (the MS-DOS one,
  // when its image cannot come back) deletes it and ends there itself.
  virtual DosStatus Execute(std::string_view program, std::string_view commandTail,
                            std::string_view batchFile) = 0;

  // The bytes the makefile is read through, the host's trade of memory for
  // speed. The reader takes at least its longest line and a read behind it
  // (kMinReadBufferSize, 33,342 bytes), whatever is asked.
  virtual std::size_t ReadBufferSize() { return 128 * 1024; }

  // Terminate with return code. A host never comes back from it; the
  // abort keeps that promise even for a host that breaks it.
  [[noreturn]] void Terminate(int exitStatus) {
    EndProcess(exitStatus);
    std::abort();
  }

 protected:
  // What the program was started with after its own name, as the host
  // hands it over.
  virtual std::string CommandArguments() = 0;
  // Find first as the host has it: the first entry of the pattern's
  // directory whose name matches its last part, with its attributes, and
  // in the state what find next needs. A host may leave out the entries
  // the attributes do not ask for, as DOS does; FindFirst leaves them out
  // in any case. No match is error 2 or 18; any other failure is one of
  // the search itself.
  virtual DosResult<FoundEntry> FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                               FindState& state) = 0;
  // Find next as the host has it: the next such entry, or error 18.
  virtual DosResult<FoundEntry> FindNextEntry(FindState& state) = 0;
  // Open, Create and Remove as the host does them, given paths without
  // the blanks that pad a base name or an extension.
  virtual DosResult<DosHandle> NativeOpen(std::string_view path, OpenAccess access) = 0;
  virtual DosResult<DosHandle> NativeCreate(std::string_view path) = 0;
  virtual DosStatus NativeRemove(std::string_view path) = 0;
  virtual void EndProcess(int exitStatus) = 0;

  // Not virtual: no host is deleted through the seam, so the DOS host in
  // static storage has nothing to run at exit.
  ~Dos() = default;

 private:
  // The entry found, or the next one the attributes report.
  DosResult<std::string> FirstReported(DosResult<FoundEntry> found, FindState& state);
};

// A host whose search lists every match at find first; find next hands
// them out one at a time.
class ListingDos : public Dos {
 protected:
  // The entries of the pattern's directory whose names match its last
  // part, in the order a search reports them, with their attributes. No
  // match is an empty list; a failure is one of the search itself.
  virtual DosResult<std::vector<FoundEntry>> FindEntries(std::string_view pattern,
                                                         std::uint8_t attributes) = 0;

 private:
  DosResult<FoundEntry> FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                       FindState& state) final;
  DosResult<FoundEntry> FindNextEntry(FindState& state) final;
};

}  // namespace talvex
