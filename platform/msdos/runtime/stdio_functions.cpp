// snprintf for the shared code, over the formatter of the runtime.
#include <cstdarg>
#include <cstddef>

#include "platform/msdos/runtime/number_format.h"

extern "C" int snprintf(char* out, std::size_t size, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = talvex::msdos_runtime::FormatText(out, size, format, arguments);
  va_end(arguments);
  return length;
}
