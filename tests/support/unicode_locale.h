#pragma once

#include <locale.h>

namespace talvex::testing {

// Wine's short name of a name with bytes of 80h and above comes from the
// C.UTF-8 locale. A C library that cannot load it (a big-endian target
// under qemu-user finds only the host's locale files, in the other byte
// order) hashes other units, so those cases are skipped there.
inline bool HasUnicodeLocale() {
  static const bool has = [] {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (locale != nullptr) freelocale(locale);
    return locale != nullptr;
  }();
  return has;
}

constexpr const char* kNoUnicodeLocale = "no C.UTF-8 locale that this C library can load";

}  // namespace talvex::testing
