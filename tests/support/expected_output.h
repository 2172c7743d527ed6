// What the program writes, as the tests expect it.
#pragma once

#include <regex>
#include <string>

namespace talvex::testing {

inline constexpr char kBanner[] = "Talvex, RC build front end ver 1.01\r\n";
inline constexpr char kUsage[] = "Usage:  TALVEX <makefilename>";
inline constexpr char kNoSource[] = "Error!\r\n No Source File Given\r\n";

// The report of a line without "=", its number as the program writes it
// (" 12 ").
inline std::string LineReport(const std::string& number) {
  return "ERROR! \r\n '=' missing in line" + number + "\r\n";
}

// A makefile whose second line lacks "=": reading it shows it was found.
inline constexpr char kProbeMakefile[] = "x=1\r\nno equals\r\n";
inline constexpr char kProbeReport[] = "ERROR! \r\n '=' missing in line 2 \r\n";

// The report with its location, which depends on the build, as SSSS:OOOO.
inline std::string WithoutErrorLocation(const std::string& console) {
  static const std::regex kLocation(" at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  return std::regex_replace(console, kLocation, " at address SSSS:OOOO\r\n");
}

inline std::string Report(const std::string& message) {
  return "\r\n" + message + " in module TALVEX   at address SSSS:OOOO\r\n";
}

}  // namespace talvex::testing
