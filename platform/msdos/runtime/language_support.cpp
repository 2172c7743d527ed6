// What the C++ headers and the compiler expect from a runtime beyond
// memory: there are no exceptions, so every library error ends the run.
#include <cstdlib>

#include "platform/msdos/interrupt_handlers.h"

namespace {

[[noreturn]] void EndAbnormally() { talvex_end_abnormally(); }

}  // namespace

extern "C" {

[[noreturn]] void abort() { EndAbnormally(); }
[[noreturn]] void __cxa_pure_virtual() { EndAbnormally(); }

}  // extern "C"

namespace std {

[[noreturn]] void __throw_length_error(const char*) { EndAbnormally(); }
[[noreturn]] void __throw_logic_error(const char*) { EndAbnormally(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { EndAbnormally(); }
[[noreturn]] void __throw_bad_alloc() { EndAbnormally(); }
[[noreturn]] void __throw_bad_array_new_length() { EndAbnormally(); }

}  // namespace std
