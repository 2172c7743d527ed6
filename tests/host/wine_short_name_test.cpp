#include "platform/linux/wine_short_name.h"

#include <gtest/gtest.h>

#include "tests/support/unicode_locale.h"
#include "tests/support/unnamable_names.h"

namespace talvex::testing {
namespace {

using linux_host::WineHashedName;
using linux_host::WineShortName;
using linux_host::WineShowsAsItIs;

// What Wine shows of a Unix name as it is differs byte by byte from what
// ResolveFileName refuses and from what an 8.3 name may hold.
TEST(WineShortNameTest, WhatWineShowsAsItIs) {
  struct Case {
    char byte;
    bool shownAsItIs;
  };
  const Case cases[] = {
      {'A', true},     {'~', true},  {'\x7F', true}, {'\x80', false}, {'\xE4', false},
      {'\x1F', false}, {'+', false}, {'"', false},   {'|', false},    {' ', false},
      {'*', false},    {'?', false}, {'\\', false},  {'.', true},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("A") + c.byte + "B";
    EXPECT_EQ(WineShowsAsItIs(name), c.shownAsItIs) << name;
  }
  EXPECT_FALSE(WineShowsAsItIs("DOT.")) << "a dot at the end";
}

// The names Wine 8 showed for these directories, in a UTF-8 locale.
TEST(WineShortNameTest, HashesNamesThatAreNot8Dot3) {
  if (!HasUnicodeLocale()) GTEST_SKIP() << kNoUnicodeLocale;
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
  if (!HasUnicodeLocale()) GTEST_SKIP() << kNoUnicodeLocale;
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
