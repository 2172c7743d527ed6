#include "platform/msdos/errors.h"

#include "platform/msdos/interrupt_handlers.h"

namespace talvex::msdos {
namespace {

// A file opened in compatibility mode meets another program's sharing or
// lock through the critical-error handler; they are no hardware faults.
constexpr int kCriticalSharingViolation = 0x0D;
constexpr int kCriticalLockViolation = 0x0E;

}  // namespace

void ClearCriticalRecord() { talvex_critical_raised = 0; }

DosStatus DosStatusFromRegisters(const Registers& r, std::uint8_t dosMajorVersion) {
  // A fault that the handler saw, whether DOS then failed the call or, where
  // it may not, ignored it.
  if (talvex_critical_raised != 0) {
    const int code = talvex_critical_di & 0xFF;
    if (code == kCriticalSharingViolation)
      return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation);
    if (code == kCriticalLockViolation)
      return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation);
    return DosStatus::Critical(code, (talvex_critical_ah & 0x80) == 0);
  }
  if (!r.carry) return DosStatus::Success();
  const int error = r.ax;
  if (dosMajorVersion < 3) return DosStatus::Failure(error);
  Registers extended = Function(dos_function::kGetExtendedError);
  CallDos(extended);
  return DosStatus::Failure(error, extended.ax);
}

}  // namespace talvex::msdos
