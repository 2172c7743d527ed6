// examples/wine-shell as the Linux build's COMSPEC: Wine's cmd runs make.bat
// in the directory TALVEX works in, or the script refuses and nothing runs.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/linux/wine_short_name.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/recording_compiler.h"

namespace talvex::testing {
namespace {

// Where Wine starts a program whose directory it cannot use.
fs::path WindowsDirectory() {
  const char* prefix = std::getenv("WINEPREFIX");
  return fs::path(prefix != nullptr ? prefix : std::string(std::getenv("HOME")) + "/.wine") / "drive_c" /
         "windows";
}

// A make.bat in Wine's Windows directory that says where it ran, put there
// only while no other test has one there, and taken away only while it is
// this one.
class Victim {
 public:
  Victim(const std::string& bytes) : path_(WindowsDirectory() / "make.bat"), bytes_(bytes) {
    if (!fs::exists(path_)) std::ofstream(path_, std::ios::binary) << bytes_;
  }
  ~Victim() {
    std::ifstream file(path_, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(file), {}) == bytes_) fs::remove(path_);
  }
  Victim(const Victim&) = delete;
  Victim& operator=(const Victim&) = delete;

 private:
  fs::path path_;
  std::string bytes_;
};

TEST(WineShellTest, CmdRunsMakeBatWhereTalvexWorksOrTheScriptRefuses) {
  TempDir dir;
  const Victim victim("@echo windows> " + dir.DosPath("victim.txt") + "\r\n");
  // The sibling Wine takes for "dot.".
  dir.Write("dot/make.bat", "@echo sibling> " + dir.DosPath("victim.txt") + "\r\n");
  dir.Write("dot/RC.BAT", kRecordingCompiler);
  // An entry named as the short name of a name Wine shows as it is.
  dir.Write(linux_host::WineShortName("LongDirectoryName") + "/make.bat", "@echo twin> twin.txt\r\n");
  // The Linux host shows each as it is or by the short name Wine gives it,
  // which leads back; Wine gives none for a name with a wildcard.
  const struct {
    std::string name;
    bool runs;
  } cases[] = {
      {"my project", true},      {"caf\xC3\xA9", true},       {"dot.", true}, {"lone.", true}, {"tr ", true},
      {"abcdefghij\001k", true}, {"LongDirectoryName", true}, {"a*b", false}};
  for (const auto& [name, runs] : cases) {
    dir.Write(name + "/PROJ.MAK", "file=a.c\r\n");
    dir.Write(name + "/RC.BAT", kRecordingCompiler);
    const RunResult result =
        RunProcess({TALVEX_LINUX_BINARY, "proj.mak"},
                   {.directory = dir / name, .environment = {"COMSPEC=" TALVEX_WINE_SHELL, "LANG=C.UTF-8"}});
    EXPECT_TRUE(result.output.starts_with(kBanner)) << name << result.output;
    EXPECT_EQ(result.exitStatus, 0) << name;
    EXPECT_FALSE(fs::exists(dir / name / "make.bat")) << name;
    const std::string here =
        dir.DosPath() + "\\" + (linux_host::WineShowsAsItIs(name) ? name : linux_host::WineShortName(name));
    if (runs)
      EXPECT_EQ(dir.Read(name + "/args.txt"), "-L\"" + here + "\" -I\"" + here + "\" a.c\r\n") << name;
    else
      EXPECT_FALSE(fs::exists(dir / name / "args.txt")) << name;
  }
  // Run by itself where it refuses, it says why and runs nothing.
  for (const std::string name : {"a*b", "a\001b"}) {
    dir.Write(name + "/make.bat", "@echo here> here.txt\r\n");
    const RunResult refused =
        RunProcess({"sh", "-c", "\"$0\" /C make.bat 2>&1", TALVEX_WINE_SHELL}, {.directory = dir / name});
    EXPECT_TRUE(refused.output.starts_with("wine-shell: Wine has no DOS form of " + (dir / name).string() +
                                           " that leads back to it ("))
        << refused.output;
    EXPECT_TRUE(refused.output.ends_with("; make.bat not run\n")) << refused.output;
    EXPECT_EQ(refused.exitStatus, 1) << name;
    EXPECT_FALSE(fs::exists(dir / name / "here.txt")) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "dot" / "args.txt"));
  EXPECT_FALSE(fs::exists(dir / linux_host::WineShortName("LongDirectoryName") / "twin.txt"));
  EXPECT_FALSE(fs::exists(dir / "victim.txt"));
}

}  // namespace
}  // namespace talvex::testing
