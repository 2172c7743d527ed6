// The program's error numbers and the message each one prints.
#pragma once

#include <string_view>

namespace talvex {

namespace error_code {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOutOfMemory = 7;
constexpr int kOutOfStringSpace = 14;
constexpr int kDeviceFault = 25;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace error_code

// "Unprintable error" for a number without a message of its own.
std::string_view ErrorMessage(int errorCode);

}  // namespace talvex
