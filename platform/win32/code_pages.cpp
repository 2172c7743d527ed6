/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page. UTF-16 is the middle step between
 * the two byte forms, so each of the two helpers does one half of such a conversion. Empty text,
 * or text Windows refuses to convert, comes out empty.
 */
#include "platform/win32/code_pages.h"

#include <windows.h>

namespace talvex::win32 {
namespace {

std::wstring WideFrom(UINT codePage, std::string_view text) {
  std::wstring wide(text.size(), L'\0');  // never more UTF-16 units than bytes
  const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

std::string BytesFrom(UINT codePage, std::wstring_view wide, BOOL* unspelled) {
  // Without this flag a letter could turn into a lookalike and the name mean another file; for
  // UTF-8 Windows accepts neither the flag nor a pointer in unspelled.
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                      nullptr, unspelled);
  return bytes;
}

}  // namespace

std::wstring Wide(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

std::string Utf8(std::wstring_view wide) { return BytesFrom(CP_UTF8, wide, nullptr); }

std::string Utf8FromDos(std::string_view dos) { return Utf8(WideFrom(CP_ACP, dos)); }

std::string DosFromUtf8(std::string_view utf8) { return BytesFrom(CP_ACP, Wide(utf8), nullptr); }

bool DosCanSpell(std::string_view utf8) {
  BOOL unspelled = FALSE;
  BytesFrom(CP_ACP, Wide(utf8), &unspelled);
  return !unspelled;
}

}  // namespace talvex::win32
