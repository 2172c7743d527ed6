// The Linux host shows names and reads attributes as Wine does: each case
// is run by both builds, talvex.exe under Wine and the Linux talvex.
#include <sys/xattr.h>

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/linux/wine_short_name.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unnamable_names.h"
#include "tests/wine/recording_compiler.h"

namespace talvex::testing {
namespace {

// Wine reads a Unix name as UTF-8 only in a UTF-8 locale.
const char kUtf8[] = "LANG=C.UTF-8";

RunResult RunLinux(const std::vector<std::string>& arguments, const fs::path& directory,
                   std::vector<std::string> environment = {}) {
  std::vector<std::string> command{TALVEX_LINUX_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess(command, {{}, directory, std::move(environment), {}});
}

// Each entry of a directory with its short name, as FindFirstFileW lists them.
std::map<std::string, std::string> WineListing(const TempDir& dir) {
  const std::string listed =
      RunProcess({TALVEX_LAUNCHER, TALVEX_LIST_NAMES, dir.DosPath() + "\\*"}, {{}, "/", {kUtf8}, {}}).output;
  std::map<std::string, std::string> names;
  for (std::size_t at = 0; at < listed.size();) {
    const std::size_t nameEnd = listed.find('\0', at);
    const std::size_t shortEnd = listed.find('\0', nameEnd + 1);
    names[listed.substr(at, nameEnd - at)] = listed.substr(nameEnd + 1, shortEnd - nameEnd - 1);
    at = shortEnd + 1;
  }
  return names;
}

// The directory part of make.bat's line, as the Linux host shows it.
std::string ShownDirectory(const std::string& line) { return line.substr(0, line.find("\\RC  ")); }

// The Linux host shows the directory by the short name that Wine resolves
// to that very directory: talvex.exe reads the makefile through it. Where
// Wine can start a program in it (no dot or blank at the end, no control
// byte), talvex.exe shows it there by GetShortPathNameW, and make.bat is
// the same.
TEST(WineNamesTest, WhatDosCannotNameIsShownByWinesShortName) {
  TempDir dir;
  InstallFixture("record-shell", dir / "shell");
  dir.Write("in/RC.BAT", kRecordingCompiler);
  for (const auto& [name, shortName] : testing::kUnnamableNames) {
    const fs::path inside = dir / "in" / name;
    fs::create_directories(inside);
    std::ofstream(inside / "PROJ.MAK", std::ios::binary) << "file=inside.c\r\n";
    std::ofstream(inside / "RC.BAT", std::ios::binary) << "@copy make.bat seen.bat > nul\r\n";
    EXPECT_EQ(RunLinux({"proj.mak"}, inside,
                       {"COMSPEC=" + (dir / "shell").string(), "TALVEX_RECORD=" + (dir / "linux").string()})
                  .output,
              kBanner)
        << name;
    const std::string shown = ShownDirectory(dir.Read("linux.bat"));
    const std::string parent = dir.DosPath() + "\\in\\";
    EXPECT_EQ(shown, parent + shortName) << name;
    const RunResult throughShortName = RunTalvex({{shortName + "\\proj.mak"}, dir / "in", {kUtf8}, {}});
    EXPECT_TRUE(throughShortName.output.starts_with(kBanner)) << name << throughShortName.output;
    EXPECT_TRUE(dir.Read("in/args.txt").ends_with(" inside.c\r\n")) << name;
    if (name.ends_with('.') || name.ends_with(' ') || name.find('\001') != std::string::npos) continue;
    EXPECT_TRUE(RunTalvex({{"proj.mak"}, inside, {kUtf8}, {}}).output.starts_with(kBanner)) << name;
    EXPECT_EQ(dir.Read("in/" + name + "/seen.bat"), dir.Read("linux.bat")) << name;
  }
}

// Wine lists each name as the Linux host's model says, and where Wine
// gives no short name a DOS path can hold, neither build reaches the
// directory by the stand-in the Linux host shows for it.
TEST(WineNamesTest, NamesWineKnowsByNoDosNameAreListedAsTheModelSays) {
  TempDir dir;
  std::map<std::string, std::string> expected;
  const auto add = [&](const std::string& name) {
    fs::create_directory(dir / name);
    std::ofstream(dir / name / "P.MAK", std::ios::binary) << "file=a.c\r\n";
    expected[name] = linux_host::WineShortName(name);
  };
  for (const auto& [name, shortName] : testing::ShortNamedNames()) add(name);
  for (const auto& [name, wineShortName, standIn] : testing::kNamesWithoutDosShortName) add(name);
  for (int c = 0x01; c < 0x20; ++c) add(std::string("c") + static_cast<char>(c) + "d");
  for (const char* name : {"del\x7F", "abcdefghij\001k", "ab\tcdefghijkl", "x:y.z"}) add(name);
  std::map<std::string, std::string> listed = WineListing(dir);
  listed.erase(".");
  listed.erase("..");
  EXPECT_EQ(listed, expected);
  fs::create_directory(dir / "sibling");
  for (const auto& [name, wineShortName, standIn] : testing::kNamesWithoutDosShortName) {
    const std::string typed = "..\\" + standIn + "\\p.mak";
    const std::string notThere = "\"..\\" + standIn + "\\P.MAK\" does not exist";
    EXPECT_EQ(RunTalvex({{typed}, dir / "sibling", {kUtf8}, {}}).output, notThere) << "Wine: " << name;
    EXPECT_EQ(RunLinux({typed}, dir / "sibling").output, notThere) << "Linux: " << name;
  }
}

// talvex.exe holds and looks up paths through the wide-character API: a
// directory whose name the code page cannot spell is shown by its short
// name, where that leads back to it alone; else make.bat is refused, as
// for other names that do not lead back, with an entry of that very name
// beside it.
TEST(WineNamesTest, NameTheCodePageCannotSpellIsShownByItsShortName) {
  TempDir dir;
  for (const std::string name : {"\u043f\u0440\u043e\u0435\u043a\u0442", "\u9879\u76ee"}) {
    for (const bool twinBeside : {false, true}) {
      const fs::path parent = dir / (twinBeside ? "twin" : "alone"), inside = parent / name;
      fs::create_directories(inside);
      if (twinBeside) fs::create_directory(parent / linux_host::WineShortName(name));
      std::ofstream(inside / "PROJ.MAK", std::ios::binary) << "file=a.c\r\n";
      std::ofstream(inside / "RC.BAT", std::ios::binary) << "@copy make.bat seen.bat > nul\r\n";
      const RunResult result = RunTalvex({{"proj.mak"}, inside, {kUtf8}, {}});
      if (twinBeside) {
        EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << name;
        EXPECT_EQ(result.exitStatus, 255) << name;
        EXPECT_FALSE(fs::exists(inside / "seen.bat")) << name;
        EXPECT_TRUE(fs::is_empty(parent / linux_host::WineShortName(name))) << name;
      } else {
        const std::string shown = dir.DosPath() + "\\alone\\" + linux_host::WineShortName(name);
        EXPECT_TRUE(result.output.starts_with(kBanner)) << name << result.output;
        EXPECT_EQ(result.exitStatus, 0) << name;
        std::ifstream seen(inside / "seen.bat", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(seen), {}),
                  shown + "\\RC  -L\"" + shown + "\" -I\"" + shown + "\" a.c\r\n")
            << name;
      }
      EXPECT_FALSE(fs::exists(inside / "make.bat")) << name;
    }
  }
}

// user.DOSATTRIB hides a makefile for both exactly when Wine reads hidden
// or system from it.
TEST(WineNamesTest, DosAttributeTextIsReadAsWineReadsIt) {
  const char kProbeMakefile[] = "x=1\r\nno equals\r\n";
  const std::string kFound = "ERROR! \r\n '=' missing in line 2 \r\n";
  const std::string kHidden = "\"PROJ.MAK\" does not exist";
  const std::pair<std::string, bool> cases[] = {
      {"0x2", true},
      {"0x4", true},
      {"0x20", false},
      {"0xa", true},
      {std::string("0x2\0", 4), true},
      {std::string("0x2\0junk", 8), true},
      {"0x" + std::string(61, '0') + "2", true},
      {"0x" + std::string(62, '0') + "2", false},
      {"0xffffffffffffffffffff", true},
      {"0x-2", false},
      {"0X2", false},
      {"0x2 ", false},
      {"0x+2", false},
      {"0x 2", false},
      {" 0x2", false},
      {"0x2z", false},
      {"0x", false},
      {"2", false},
  };
  TempDir dir;
  dir.Write("PROJ.MAK", kProbeMakefile);
  for (const auto& [text, hidden] : cases) {
    ASSERT_EQ(setxattr((dir / "PROJ.MAK").c_str(), "user.DOSATTRIB", text.data(), text.size(), 0), 0);
    const std::string expected = hidden ? kHidden : kFound;
    EXPECT_EQ(RunTalvex({.arguments = {"proj.mak"}, .directory = dir.path()}).output, expected)
        << "Wine: " << text;
    EXPECT_EQ(RunLinux({"proj.mak"}, dir.path()).output, expected) << "Linux: " << text;
  }
}

}  // namespace
}  // namespace talvex::testing
