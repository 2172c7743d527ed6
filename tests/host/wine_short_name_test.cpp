#include "platform/posix/wine_short_name.h"

#include <gtest/gtest.h>

#include "tests/support/unnamable_names.h"

namespace talvex::testing {
namespace {

using posix::WineHashedName;
using posix::WineShortName;

// The names Wine 8 showed for these directories, in a UTF-8 locale.
TEST(WineShortNameTest, HashesNamesThatAreNot8Dot3) {
  const std::pair<std::string, std::string> cases[] = {
      {"my project", "MY_P~A20"},
      {"a.b.c d", "A_B~~YXS.C_D"},
      {".ab cd", "_AB_~CTU"},
      {"\xC3\x9Cn\xC3\xAF cd", "_N__~PSB"},
      {"makefile.long", "MAKE~COR.LON"},
      {"LongDirectoryName", "LONG~TX4"},
      {"a.", "A_~~~YNZ"},
      {"proj.mak", ""},
      {"PROJ", ""},
  };
  for (const auto& [name, shortName] : cases) EXPECT_EQ(WineShortName(name), shortName) << name;
}

TEST(WineShortNameTest, WhatDosCannotNameIsHashed) {
  for (const auto& [name, shortName] : testing::ShortNamedNames()) {
    EXPECT_EQ(WineShortName(name), shortName) << name;
    EXPECT_EQ(WineHashedName(name), shortName) << name;
  }
}

// Wine lists a control byte in an otherwise 8.3 name as it is, and keeps a
// control byte, "\" or ":" in a hashed name; the stand-in holds none.
TEST(WineShortNameTest, BytesNoDosNameHoldsAreKeptAsWineKeepsThem) {
  for (const auto& [name, wineShortName, standIn] : testing::kNamesWithoutDosShortName) {
    EXPECT_EQ(WineShortName(name), wineShortName) << name;
    EXPECT_EQ(WineHashedName(name), standIn) << name;
  }
  for (int c = 0x01; c < 0x20; ++c)
    EXPECT_EQ(WineShortName(std::string("a") + static_cast<char>(c) + "b"), "") << c;
}

TEST(WineShortNameTest, HashedNameStandsForAnyName) { EXPECT_EQ(WineHashedName("proj.mak"), "PROJ~AHP.MAK"); }

}  // namespace
}  // namespace talvex::testing
