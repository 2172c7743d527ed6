// TALVEX's own handlers for the critical error (24h), Ctrl-Break (23h),
// divide error (0) and overflow (4), and what the critical one saw.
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
