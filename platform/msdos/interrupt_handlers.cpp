/*
 * Switches four interrupt vectors and DOS's break checking between the system's settings and
 * TALVEX's own. TakeOverHandlers notes the system's in systemHandlers and installs the others;
 * after that, RestoreSystemHandlers and InstallOwnHandlers can alternate without noting again.
 * Restoring writes back whatever was noted, so it must come after TakeOverHandlers.
 */
#include "platform/msdos/interrupt_handlers.h"

#include <cstddef>
#include <iterator>

#include "platform/dos_vocabulary.h"
#include "platform/msdos/msdos_calls.h"

namespace talvex::msdos {
namespace {

// The vectors TALVEX takes over while it runs, and its handlers.
struct OwnHandler {
  std::uint8_t vector;
  void (*handler)();
};
constexpr OwnHandler kOwnHandlers[] = {
    {0x00, talvex_fault_handler},           // divide error
    {0x04, talvex_fault_handler},           // overflow
    {0x23, talvex_ctrl_break_handler},      // Ctrl-Break
    {0x24, talvex_critical_error_handler},  // critical error
};

void SetBreakChecking(std::uint8_t on) {
  Registers r = Function(dos_function::kBreakChecking, 1);
  r.dx = on;
  CallDos(r);
}

// What the system had, once noted.
struct SystemHandlers {
  bool noted = false;
  std::uint8_t breakChecking = 0;
  // Entry i belongs to kOwnHandlers[i]; saving and restoring both rely on that shared order.
  FarPointer vectors[std::size(kOwnHandlers)];
};
SystemHandlers systemHandlers;

}  // namespace

void TakeOverHandlers() {
  Registers breakChecking = Function(dos_function::kBreakChecking);
  CallDos(breakChecking);
  systemHandlers.breakChecking = static_cast<std::uint8_t>(breakChecking.dx & 0xFF);
  for (std::size_t i = 0; i < std::size(kOwnHandlers); ++i)
    systemHandlers.vectors[i] = GetVector(kOwnHandlers[i].vector);
  // Set once all vectors are saved and before one is changed, so that talvex_end_abnormally never
  // writes back entries still empty.
  systemHandlers.noted = true;
  InstallOwnHandlers();
}

void InstallOwnHandlers() {
  SetBreakChecking(0);
  const std::uint16_t code = CodeSegment();
  for (const OwnHandler& own : kOwnHandlers)
    SetVector(own.vector, {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(own.handler)), code});
}

void RestoreSystemHandlers() {
  SetBreakChecking(systemHandlers.breakChecking);
  for (std::size_t i = 0; i < std::size(kOwnHandlers); ++i)
    SetVector(kOwnHandlers[i].vector, systemHandlers.vectors[i]);
}

}  // namespace talvex::msdos

extern "C" void talvex_end_abnormally() {
  using namespace talvex::msdos;
  if (systemHandlers.noted) RestoreSystemHandlers();  // else nothing was changed yet
  // AH holds 4Ch and AL the status, so 255 makes AX 4CFFh; DOS does not return from it.
  asm volatile("int $0x21" : : "a"(std::uint16_t{dos_function::kTerminate << 8 | talvex::kFatalExitStatus}));
  __builtin_unreachable();
}
