// Directory names that DOS cannot name, each with the short name it is
// shown by, as Wine 8 lists it. Byte 7Fh is none of them: Wine shows it as
// itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace talvex::testing {

inline const std::pair<std::string, std::string> kUnnamableNames[] = {
    {"my project", "MY_P~A20"},
    {"caf\xC3\xA9", "CAF_~EZK"},
    {"dot.", "DOT_~JG2"},
    {"x.y.", "X~~~~TXX.Y_"},
    {"ab..", "AB~~~PKB._"},
    {"tr ", "TR_~~HCV"},
    // A control byte past the short name's first four characters.
    {"abcdefghij\001k", "ABCD~C05"},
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

// Names that Wine 8 lists by no name a DOS path can hold: a control byte in
// an otherwise 8.3 name has no short name, and a hashed one keeps a control
// byte, "\" or ":". Each with Wine's short name and the stand-in the Linux
// host shows for it, "_" for each such byte.
struct NameWithoutDosShortName {
  std::string name;
  std::string wineShortName;
  std::string standIn;
};
inline const NameWithoutDosShortName kNamesWithoutDosShortName[] = {
    {"\001", "", "_~~~~2UO"},          {"a\001b", "", "A_B~~UGF"},
    {"a\037b", "", "A_B~~UBS"},        {"a\nbc", "", "A_BC~HYH"},
    {"a\rb", "", "A_B~~UFG"},          {"a\001bc.defg", "A\001BC~B2G.DEF", "A_BC~B2G.DEF"},
    {"x\\y", "X\\Y~~XF3", "X_Y~~XF3"}, {"x:y", "X:Y~~R2X", "X_Y~~R2X"},
};

}  // namespace talvex::testing
