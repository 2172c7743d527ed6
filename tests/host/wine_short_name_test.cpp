#include "platform/posix/wine_short_name.h"

#include <gtest/gtest.h>

#include "tests/support/unicode_locale.h"
#include "tests/support/unnamable_names.h"

namespace talvex::testing {
namespace {

using posix::WineHashedName;
using posix::WineShortName;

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
  // Wine keeps a separator or control byte (and gives a name with a control
  // byte no short name); it cannot enter such a directory itself.
  for (const auto& [name, shortName] : testing::ShortNamedNames()) EXPECT_EQ(WineHashedName(name), shortName);
  EXPECT_EQ(WineShortName("x:y"), "X_Y~~R2X");
}

TEST(WineShortNameTest, HashedNameStandsForAnyName) { EXPECT_EQ(WineHashedName("proj.mak"), "PROJ~AHP.MAK"); }

}  // namespace
}  // namespace talvex::testing
