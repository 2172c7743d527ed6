/*
 * Feeds GetSettingValue whole setting lines, with the position just past the first '=' and the
 * slash mode, and compares the returned text byte for byte.
 */
#include "driver/setting_value.h"

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

TEST(SettingValueTest, CutsTrimsSpacesAndConvertsBackslashes) {
  struct Case {
    std::string line;
    bool slashMode;
    std::string value;
  };
  // Spaces alone are trimmed: " \t x \t " gives "\t x \t", as the tabs stay and keep the spaces
  // between them.
  const Case cases[] = {
      // The last byte is turned too, and an empty value has none to turn.
      {"lib=\\", true, "/"},
      {"inc=\\INC\\ ", true, "/INC/"},
      {"lib=", true, ""},
      {"lib=   ", true, ""},
      {"inc =  \\DEV\\INC  ", true, "/DEV/INC"},
      {"comp= C:\\RC\\ ", false, "C:\\RC\\"},
      {"rc=D:\\TOOLS\\RC\\", false, "D:\\TOOLS\\RC\\"},
      {"file=a=b.c", true, "a=b.c"},
      {"source=my prog.c", true, "my prog.c"},
      {"icon=\\\\SRV\\APP.ICO", true, "//SRV/APP.ICO"},
      {"lib=\t\\X", true, "\t/X"},
      {"lib= \t x \t ", true, "\t x \t"},
      {"file=\x81\\\xFF", true, "\x81/\xFF"},
      {"file=a\nb ", true, "a\nb"},
  };
  // Each line needs an '=': without one, npos + 1 would wrap to position 0.
  for (const Case& c : cases)
    EXPECT_EQ(GetSettingValue(c.line, c.line.find('=') + 1, c.slashMode), c.value) << c.line;
}

}  // namespace
}  // namespace talvex::testing
