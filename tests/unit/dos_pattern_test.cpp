/*
 * Runs tables of patterns and names through the DOS matching rule and the check for 8.3 names.
 */
#include "platform/dos_pattern.h"

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

TEST(DosPatternTest, MatchesFieldByField) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // PROJ?.MAK takes PROJ.MAK, as "?" may fall past the end of the field, while PR?J.MAK does not
  // take PROOJ.MAK, where one "?" would have to cover two letters.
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

TEST(DosPatternTest, ValidShortNames) {
  for (const char* name : {"PROJ.MAK", "proj.mak", "A", "ABCDEFGH.IJK", "X_1-2.$$$", "\xE4.C"})
    EXPECT_TRUE(IsValidShortName(name)) << name;
  // ABCDEFGHI and A.BCDE are one character over the limits of 8 and 3.
  for (const char* name :
       {"", ".", "..", ".hidden", "ABCDEFGHI", "A.BCDE", "A.B.C", "A B", "A.", "A+B", "makefile.long"})
    EXPECT_FALSE(IsValidShortName(name)) << name;
}

}  // namespace
}  // namespace talvex::testing
