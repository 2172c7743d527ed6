/*
 * Checks how a DOS path is mapped to the host file it names, in a fresh directory that is also the
 * working directory. Files are made with mixed case, long names and odd characters, then looked up
 * by DOS spellings; the result must carry the spelling on disk.
 */
#include "platform/posix/host_path.h"

#include <gtest/gtest.h>

#include "tests/host/fresh_directory.h"

namespace talvex {
namespace {

using HostPathTest = testing::FreshDirectoryTest;

TEST_F(HostPathTest, PartsMatchIgnoringCaseOrByWineShortName) {
  Touch("Proj.Mak");
  Touch("sub/dir/file.c");
  Touch("Long Directory Name/x.mak");
  Touch("makefile.long");
  // Here x\y is a single directory name. A DOS path would split it at the backslash, so the table
  // reaches it by its short name, X_Y~~XF3.
  Touch("my project/x\\y/in.c");
  const std::pair<std::string, std::string> cases[] = {
      {"PROJ.MAK", "Proj.Mak"},
      {"proj.mak", "Proj.Mak"},
      {"SUB\\DIR\\FILE.C", "sub/dir/file.c"},
      {"sub/DIR/File.C", "sub/dir/file.c"},
      {"Long Directory Name\\X.MAK", "Long Directory Name/x.mak"},
      {"makefile.long", "makefile.long"},
      {"MAKEFILE.LONG", "makefile.long"},
      {"MAKE~COR.LON", "makefile.long"},
      {"my_p~a20\\X_Y~~XF3\\IN.C", "my project/x\\y/in.c"},
  };
  for (const auto& [dosName, hostName] : cases) {
    const HostPath mapped = MapDosPath(DosPath(dosName));
    EXPECT_TRUE(mapped.status.Ok()) << dosName;
    EXPECT_EQ(mapped.path, (root_ / hostName).string()) << dosName;
  }
  EXPECT_EQ(MapDosPath(DosPath("PROJ~AHP.MAK")).status.error,
            dos_error::kFileNotFound);  // 8.3 has no other name
  EXPECT_EQ(MapDosPath(DosPath("NONE.MAK")).status.error, dos_error::kFileNotFound);
  // A missing last part is a file not found; a missing directory before it, or a plain file used
  // as one, is a path not found.
  EXPECT_EQ(MapDosPath(DosPath("NODIR\\X.MAK")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath(DosPath("PROJ.MAK\\X")).status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath("C:\\X").status.error, dos_error::kPathNotFound);
  EXPECT_EQ(MapDosPath("proj.mak").path, (root_ / "Proj.Mak").string());
}

}  // namespace
}  // namespace talvex
