// talvex.exe acts on the files it means, not on what their names lead to
// when looked up again: a directory renamed and another made in its place,
// a short name that another entry answers to first, a typed name that two
// entries answer to.
#include <sys/xattr.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/linux/wine_short_name.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/recording_compiler.h"

namespace talvex::testing {
namespace {

using linux_host::WineShortName;

using namespace std::chrono_literals;

const char kTheirMakeBat[] = "@rem theirs\r\n";

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs TALVEX on proj.mak in `current` with a compiler that, once started,
// waits until `meanwhile` has acted.
RunResult RunWhileTheCompilerWaits(const fs::path& current,
                                   const std::function<void(std::error_code& ignored)>& meanwhile) {
  WriteFile(current / "PROJ.MAK", "file=a.c\r\n");
  WriteFile(current / "RC.BAT",
            "@echo off\r\necho x> ran.txt\r\n:wait\r\nif not exist done.txt goto wait\r\n");
  std::thread neighbour([&] {
    for (int tries = 0; tries < 3000 && !fs::exists(current / "ran.txt"); ++tries)
      std::this_thread::sleep_for(10ms);
    std::error_code ignored;  // a throw here would leave Wine's processes behind
    meanwhile(ignored);
    WriteFile(current / "done.txt", "");
  });
  const RunResult result = RunTalvex({.arguments = {"proj.mak"}, .directory = current});
  neighbour.join();
  return result;
}

// The compiler puts another directory where the current one was and a
// make.bat in it: that one is not TALVEX's to delete.
TEST(WineLookupTest, MakeBatInADirectoryPutInPlaceOfTheCurrentOneIsNotDeleted) {
  struct Case {
    std::string_view kind;
    std::function<void(const fs::path& top, std::error_code& ignored)> replace;  // then x/make.bat is theirs
  };
  const Case cases[] = {
      {"renamed",
       [](const fs::path& top, std::error_code& ignored) {
         fs::rename(top / "p" / "x", top / "p" / "y", ignored);
         fs::create_directory(top / "p" / "x", ignored);
       }},
      {"removed and made again",
       [](const fs::path& top, std::error_code& ignored) {
         fs::remove_all(top / "p" / "x", ignored);
         fs::create_directory(top / "p" / "x", ignored);
       }},
      {"ancestor renamed and a link in its place",
       [](const fs::path& top, std::error_code& ignored) {
         fs::rename(top / "p", top / "q", ignored);
         fs::create_directories(top / "elsewhere" / "x", ignored);
         fs::create_directory_symlink(top / "elsewhere", top / "p", ignored);
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path current = dir / "p" / "x";
    const RunResult result = RunWhileTheCompilerWaits(current, [&](std::error_code& ignored) {
      c.replace(dir.path(), ignored);
      WriteFile(current / "make.bat", "victim\r\n");
    });
    EXPECT_TRUE(result.output.starts_with(kBanner)) << c.kind << ": " << result.output;
    EXPECT_TRUE(WithoutErrorLocation(result.output).ends_with(Report("File not found")))
        << c.kind << ": " << result.output;
    EXPECT_EQ(result.exitStatus, 255) << c.kind;
    EXPECT_EQ(ReadFile(current / "make.bat"), "victim\r\n") << c.kind;
  }
}

// make.bat is deleted by the name it was written as, and only while it is
// the file written: another spelling that appears while the compiler runs
// is neither opened nor deleted, and TALVEX's own renamed to one is no
// longer make.bat.
TEST(WineLookupTest, MakeBatIsDeletedByItsOwnSpellingOnly) {
  struct Case {
    std::string_view kind;
    std::function<void(const fs::path& dir, std::error_code& ignored)> act;
    std::string report;  // after the compiler's line
    int exitStatus;
    std::vector<std::string> left;  // the directory afterwards
  };
  const Case cases[] = {
      {"another spelling made",
       [](const fs::path& dir, std::error_code&) { WriteFile(dir / "MAKE.BAT", kTheirMakeBat); },
       "",
       0,
       {"MAKE.BAT", "PROJ.MAK", "RC.BAT", "done.txt", "ran.txt"}},
      {"ours renamed to another spelling",
       [](const fs::path& dir, std::error_code& ignored) {
         fs::rename(dir / "make.bat", dir / "MAKE.BAT", ignored);
       },
       Report("File not found"),
       255,
       {"MAKE.BAT", "PROJ.MAK", "RC.BAT", "done.txt", "ran.txt"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult result =
        RunWhileTheCompilerWaits(dir.path(), [&](std::error_code& ignored) { c.act(dir.path(), ignored); });
    const std::string here = dir.DosPath();
    EXPECT_EQ(WithoutErrorLocation(result.output),
              kBanner +
                  ("\r\n" + here + ">" + here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c \r\n") +
                  c.report)
        << c.kind;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.kind;
    EXPECT_EQ(dir.List(), c.left) << c.kind;
    if (c.exitStatus == 0) {
      EXPECT_EQ(ReadFile(dir / "MAKE.BAT"), kTheirMakeBat) << c.kind;
    }
  }
}

// The entries of a directory in the order Wine's lookup meets them.
std::vector<std::string> ListedOrder(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename());
  return names;
}

// A current directory whose name is not 8.3 beside an entry that its short
// name leads to first: its makefile is read through the long name, and
// make.bat is refused, theirs left as it is and nothing run.
TEST(WineLookupTest, ShortFormLeadingElsewhereRefusesMakeBat) {
  struct Case {
    std::string_view kind;
    std::string ours, theirs;  // when both answer to one short name, ours is the one listed second
  };
  const Case cases[] = {
      {"literal short name", "longdirname", WineShortName("longdirname")},
      {"case twin", "projectalpha", "PROJECTALPHA"},
      {"hash collision", "proj x820", "proj x180"},
  };
  ASSERT_EQ(WineShortName("proj x820"), WineShortName("proj x180"));
  for (Case c : cases) {
    TempDir dir;
    for (const std::string& name : {c.ours, c.theirs}) {
      WriteFile(dir / name / "RC.BAT", kRecordingCompiler);
      WriteFile(dir / name / "PROJ.MAK", name == c.ours ? "file=a.c\r\n" : kProbeMakefile);
    }
    WriteFile(dir / c.theirs / "make.bat", kTheirMakeBat);
    if (c.kind != "literal short name" && ListedOrder(dir.path()).front() != c.theirs)
      std::swap(c.ours, c.theirs);
    const RunResult result = RunTalvex({.arguments = {"proj.mak"}, .directory = dir / c.ours});
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << c.kind;
    EXPECT_EQ(result.exitStatus, 255) << c.kind;
    EXPECT_EQ(ReadFile(dir / c.theirs / "make.bat"), kTheirMakeBat) << c.kind;
    EXPECT_FALSE(fs::exists(dir / c.ours / "make.bat")) << c.kind;
    for (const std::string& name : {c.ours, c.theirs})
      EXPECT_FALSE(fs::exists(dir / name / "args.txt")) << c.kind;
  }
}

// A typed name has lost its case, so two entries that answer to one part
// of it, in any spelling or by a short name, leave it naming neither:
// nothing is read. A part that the current directory's own long name
// vouches for is taken as it is.
TEST(WineLookupTest, TypedNameThatTwoEntriesAnswerToIsRefused) {
  struct Case {
    std::string_view kind;
    std::vector<std::pair<std::string, std::string>> files;  // path under the directory, bytes
    std::string directory;                                   // where TALVEX runs
    std::string argument;                                    // "@" stands for the directory as DOS sees it
    std::string output;
    int exitStatus;
  };
  const std::string ours = "file=a.c\r\n", refused = Report("Path/File access error");
  const Case cases[] = {
      {"twin tree, relative",
       {{"c1/proj/p.mak", ours}, {"C1/PROJ/P.MAK", kProbeMakefile}},
       "",
       "c1\\proj\\p.mak",
       refused,
       255},
      {"twin tree, from elsewhere",
       {{"work/x", ""}, {"c1/proj/p.mak", ours}, {"C1/PROJ/P.MAK", kProbeMakefile}},
       "work",
       "@\\c1\\proj\\p.mak",
       refused,
       255},
      {"case variants", {{"Proj.Mak", ours}, {"proj.mak", kProbeMakefile}}, "", "proj.mak", refused, 255},
      // "PROJ." is PROJ: the dot is no part of the name Windows looks up.
      {"case variants, typed with a dot at the end",
       {{"Proj", ours}, {"proj", kProbeMakefile}},
       "",
       "proj.",
       refused,
       255},
      {"twin directories, one typed with a dot at the end",
       {{"sub/p.mak", ours}, {"SUB/P.MAK", kProbeMakefile}},
       "",
       "sub.\\p.mak",
       refused,
       255},
      {"through a hashed ancestor",
       {{"my project/COMMON.MAK", ours},
        {"my project/sub/RC.BAT", kRecordingCompiler},
        {WineShortName("my project") + "/COMMON.MAK", kProbeMakefile},
        {WineShortName("my project") + "/sub/RC.BAT", kRecordingCompiler}},
       "my project/sub",
       "..\\common.mak",
       kBanner + refused,
       255},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [path, bytes] : c.files) WriteFile(dir / path, bytes);
    std::string argument = c.argument;
    if (argument.starts_with('@')) argument.replace(0, 1, dir.DosPath());
    const RunResult result = RunTalvex({.arguments = {argument}, .directory = dir / c.directory});
    EXPECT_EQ(WithoutErrorLocation(result.output), c.output) << c.kind;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.kind;
  }
}

// A hidden case twin hides neither from the existence check, whichever is
// listed first: the name is there, and two entries answer to it.
TEST(WineLookupTest, HiddenTwinLeavesTheNameThere) {
  for (const char* hidden : {"Proj.Mak", "proj.mak"}) {
    for (const std::string typed : {"proj.mak", "proj.ma?"}) {
      TempDir dir;
      WriteFile(dir / "Proj.Mak", kProbeMakefile);
      WriteFile(dir / "proj.mak", kProbeMakefile);
      ASSERT_EQ(setxattr((dir / hidden).c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
      const RunResult result = RunTalvex({.arguments = {typed}, .directory = dir.path()});
      EXPECT_EQ(WithoutErrorLocation(result.output),
                Report(typed.ends_with('?') ? "Bad file name" : "Path/File access error"))
          << hidden << " hidden, " << typed;
      EXPECT_EQ(result.exitStatus, 255) << hidden << " hidden, " << typed;
    }
  }
}

}  // namespace
}  // namespace talvex::testing
