// What a DOS call's registers and the critical-error handler's record say,
// as the seam's DosStatus.
#pragma once

#include <cstdint>

#include "platform/dos_vocabulary.h"
#include "platform/msdos/msdos_calls.h"

namespace talvex::msdos {

// Clears the critical-error handler's record: before each call whose
// faults count.
void ClearCriticalRecord();

// Carry clear: success; else the error (from 3.0 on with the extended
// error), or the fault that the critical-error handler saw.
DosStatus DosStatusFromRegisters(const Registers& registers, std::uint8_t dosMajorVersion);

}  // namespace talvex::msdos
