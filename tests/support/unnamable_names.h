// Directory names that DOS cannot name, each with the short name it is
// shown by: as Wine 8 lists it, but for the bytes no DOS name holds (a
// control byte, "\"), which become "_" so that make.bat stays one line.
// Byte 7Fh is none of them: Wine shows it as itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace talvex::testing {

inline const std::pair<std::string, std::string> kUnnamableNames[] = {
    {"my project", "MY_P~A20"}, {"caf\xC3\xA9", "CAF_~EZK"}, {"dot.", "DOT_~JG2"},  {"x.y.", "X~~~~TXX.Y_"},
    {"ab..", "AB~~~PKB._"},     {"tr ", "TR_~~HCV"},         {"a\nbc", "A_BC~HYH"}, {"a\rb", "A_B~~UFG"},
    {"a\001b", "A_B~~UGF"},     {"x\\y", "X_Y~~XF3"},
};

// Names with a wildcard, which Wine hashes as well, though it starts no
// program in such a directory.
inline const std::pair<std::string, std::string> kWildcardNames[] = {{"a*b", "A_B~~GMW"},
                                                                     {"a?b", "A_B~~WJ1"}};

// Every name above: all that the Linux host shows by a short name.
inline std::vector<std::pair<std::string, std::string>> ShortNamedNames() {
  std::vector<std::pair<std::string, std::string>> names(std::begin(kUnnamableNames),
                                                         std::end(kUnnamableNames));
  names.insert(names.end(), std::begin(kWildcardNames), std::end(kWildcardNames));
  return names;
}

}  // namespace talvex::testing
