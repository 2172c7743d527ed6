// TALVEX's own handlers for the critical error (24h), Ctrl-Break (23h),
// divide error (0) and overflow (4), in interrupt_handlers.S, and what DOS
// had in their place.
#pragma once

#include <cstdint>

extern "C" {
// Set by the critical-error handler; AH and DI as DOS handed them over.
extern volatile std::uint8_t talvex_critical_raised;
extern volatile std::uint8_t talvex_critical_ah;
extern volatile std::uint16_t talvex_critical_di;

void talvex_critical_error_handler();
void talvex_ctrl_break_handler();
void talvex_fault_handler();
// Ends the run with status 255 from outside the driver (a processor fault,
// a library error), putting back first what start-up changed.
[[noreturn]] void talvex_end_abnormally();
}

namespace talvex::msdos {

// Ctrl-Break checking and the vectors 0, 4, 23h and 24h: TALVEX's own while
// it runs, the system's while the shell runs and after the end.

// Notes the system's, then puts in TALVEX's own.
void TakeOverHandlers();
// TALVEX's own again: checking off and its handlers in.
void InstallOwnHandlers();
// The system's, as noted.
void RestoreSystemHandlers();

}  // namespace talvex::msdos
