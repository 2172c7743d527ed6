/*
 * Looks an error number up in a fixed table and returns the text that FatalReport puts in its
 * report.
 */
#include "termination/error_messages.h"

#include <array>
#include <utility>

namespace talvex {

// The view points at a string literal, so it stays valid for the whole run and needs no memory.
std::string_view ErrorMessage(int errorCode) {
  using namespace error_code;
  // Keep the count equal to the entries: a larger one leaves {0, ""} pairs, and number 0 would
  // then match an empty message.
  static constexpr std::array<std::pair<int, std::string_view>, 15> kMessages{{
      {kIllegalFunctionCall, "Illegal function call"},
      {kOutOfMemory, "Out of memory"},
      {kOutOfStringSpace, "Out of string space"},
      {kDeviceFault, "Device fault"},
      {kFileNotFound, "File not found"},
      {kDeviceIoError, "Device I/O error"},
      {kDiskFull, "Disk full"},
      {kBadFileName, "Bad file name"},
      {kTooManyFiles, "Too many files"},
      {kDeviceUnavailable, "Device unavailable"},
      {kPermissionDenied, "Permission denied"},
      {kDiskNotReady, "Disk not ready"},
      {kDiskMediaError, "Disk-media error"},
      {kPathFileAccessError, "Path/File access error"},
      {kPathNotFound, "Path not found"},
  }};
  for (const auto& [code, message] : kMessages)
    if (code == errorCode) return message;
  return "Unprintable error";
}

}  // namespace talvex
