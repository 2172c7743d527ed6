// The six values the makefile sets and the compile command is made of.
#pragma once

#include <string>

namespace talvex {

struct BuildSettings {
  std::string compilerDir;
  std::string libDir;
  std::string incDir;
  std::string sourceFile;
  std::string iconFile;
  std::string appTypeOption;
};

}  // namespace talvex
