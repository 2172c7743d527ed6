#include "termination/fatal_report.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr std::string_view kModuleName = "TALVEX  ";

std::uint16_t SegmentOf(std::string_view file) {
  file = file.substr(file.find_last_of("/\\") + 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

std::string ErrorLocation(const CallSite& where) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", SegmentOf(where.file),
                static_cast<unsigned>(where.line & 0xFFFF));
  return text;
}

std::string FatalReport(int errorCode, const CallSite& where) {
  std::string report = "\r\n";
  report += ErrorMessage(errorCode);
  report += " in ";
  report += "module ";
  report += kModuleName;
  report += " at address ";
  report += ErrorLocation(where);
  report += "\r\n";
  return report;
}

}  // namespace talvex
