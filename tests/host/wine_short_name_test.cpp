#include "platform/posix/wine_short_name.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

// The names Wine 8 showed for these directories, in a UTF-8 locale.
TEST(WineShortNameTest, HashesNamesThatAreNot8Dot3) {
  const std::pair<std::string, std::string> cases[] = {
      {"my project", "MY_P~A20"},
      {"a.b.c d", "A_B~~YXS.C_D"},
      {".ab cd", "_AB_~CTU"},
      {"\xC3\x9Cn\xC3\xAF cd", "_N__~PSB"},
      {"makefile.long", "MAKE~COR.LON"},
      {"proj.mak", ""},
      {"PROJ", ""},
  };
  for (const auto& [name, shortName] : cases) EXPECT_EQ(WineShortName(name), shortName) << name;
}

TEST(WineShortNameTest, SeparatorsBecomeUnderscores) {
  // Wine keeps them, and cannot enter such a directory itself.
  EXPECT_EQ(WineShortName("x\\y"), "X_Y~~XF3");
  EXPECT_EQ(WineShortName("x:y"), "X_Y~~R2X");
}

TEST(WineShortNameTest, HashedNameStandsForAnyName) { EXPECT_EQ(WineHashedName("proj.mak"), "PROJ~AHP.MAK"); }

}  // namespace
}  // namespace talvex
