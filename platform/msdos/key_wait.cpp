#include "platform/msdos/key_wait.h"

#include <cstdint>

#include "platform/dos_vocabulary.h"
#include "platform/msdos/msdos_calls.h"

namespace talvex::msdos {
namespace {

// The pause in ticks of the BIOS clock at 0040:006C (18.2 a second),
// rounded up: three for 150 ms.
constexpr int kPauseTicks = (kPauseBeforeKeyWaitMilliseconds * 182 + 9999) / 10000;
constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kTimerTicks = 0x6C;

}  // namespace

void WaitForKeyOnConsole() {
  std::uint16_t last = PeekWord(kBiosData, kTimerTicks);
  for (int ticks = 0; ticks < kPauseTicks;) {
    const std::uint16_t now = PeekWord(kBiosData, kTimerTicks);
    if (now != last) ++ticks;
    last = now;
  }
  Registers flushAndRead =
      Function(dos_function::kFlushBufferAndInput, dos_function::kDirectInputWithoutEcho);
  CallDos(flushAndRead);
  Registers flush = Function(dos_function::kFlushBufferAndInput);
  CallDos(flush);
}

}  // namespace talvex::msdos
