// The words DOS answers in, which every layer shares: its error,
// critical-error and attribute numbers, a call's status and result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
constexpr bool IsDriveNumber(int drive) { return drive >= 0 && drive < kDriveCount; }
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

}  // namespace talvex
