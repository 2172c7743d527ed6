/*
 * Runs tables of names through the rules for DOS names: matching a wildcard pattern, accepting a
 * whole 8.3 name and refusing single bytes.
 */
#include "platform/dos_names.h"

#include <string>

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

TEST(DosNamesTest, MatchesFieldByField) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Name and extension are compared apart and without regard to case. A pattern with no dot asks
  // for an empty extension, so "*" takes README but not PROJ.MAK. What follows "*" in its field is
  // ignored, as A*B.C on AXYZ.C shows.
  const Case cases[] = {
      {"*.*", "PROJ.MAK", true},      {"*.*", "README", true},          {"*", "README", true},
      {"*", "PROJ.MAK", false},       {"*.MAK", "proj.mak", true},      {"P*.M*", "PROJ.MAK", true},
      {"?ROJ.MAK", "PROJ.MAK", true}, {"PROJ?.MAK", "PROJ.MAK", true},  {"PROJ.MAK", "PROJ.MAC", false},
      {"PROJ", "PROJ.MAK", false},    {"PROJ.", "PROJ", true},          {"MAKE.BAT", "make.bat", true},
      {"A*B.C", "AXYZ.C", true},      {"PR?J.MAK", "PROOJ.MAK", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(DosNamesTest, ValidShortNames) {
  for (const char* name : {"PROJ.MAK", "proj.mak", "A", "ABCDEFGH.IJK", "X_1-2.$$$", "\xE4.C"})
    EXPECT_TRUE(IsValidShortName(name)) << name;
  for (const char* name :
       {"", ".", "..", ".hidden", "ABCDEFGHI", "A.BCDE", "A.B.C", "A B", "A.", "A+B", "makefile.long"})
    EXPECT_FALSE(IsValidShortName(name)) << name;
}

// The two sets differ byte by byte: what ResolveFileName refuses and what
// an 8.3 name may hold (the Linux host's tests add what Wine shows as it is).
TEST(DosNamesTest, EachByteSetHasItsOwnRule) {
  // Space, "*", "?" and the backslash are neither refused nor fit for a short name, so neither
  // answer can be worked out from the other.
  struct Case {
    char byte;
    bool refused;
    bool inShortName;
  };
  const Case cases[] = {
      {'A', false, true},    {'~', false, true},    {'\x7F', false, true}, {'\x80', false, true},
      {'\xE4', false, true}, {'\x1F', true, false}, {'+', true, false},    {'"', true, false},
      {'|', true, false},    {' ', false, false},   {'*', false, false},   {'?', false, false},
      {'\\', false, false},  {'.', false, true},
  };
  for (const Case& c : cases) {
    // The dot gives A.B, a name with an extension, so it passes as a short name.
    const std::string name = std::string("A") + c.byte + "B";
    EXPECT_EQ(IsRefusedInName(c.byte), c.refused) << name;
    EXPECT_EQ(IsValidShortName(name), c.inShortName) << name;
  }
}

}  // namespace
}  // namespace talvex::testing
