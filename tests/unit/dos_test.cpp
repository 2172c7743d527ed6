/*
 * Exercises an in-memory DOS through its command tail, its directory search, and the opening,
 * removing and creating of files. The search tests share a fixture directory of entries with
 * different attributes, and most of them run find first and find next until an error ends the
 * list. The padding and command-tail tests build a new MemoryDos for each case, so nothing carries
 * over between cases.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>

#include "tests/support/memory_dos.h"

namespace talvex::testing {
namespace {

TEST(CommandTailTest, IsAtMost126BytesEndedByCarriageReturn) {
  // The limit counts the arguments without the carriage return: 126 characters pass whole, 127
  // lose their last one, and the tail then holds 127 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\r"},
      {" proj.mak", " proj.mak\r"},
      {std::string(126, 'a'), std::string(126, 'a') + "\r"},
      {std::string(127, 'a'), std::string(126, 'a') + "\r"},
      {std::string(300, 'a'), std::string(126, 'a') + "\r"},
  };
  for (const auto& [arguments, tail] : cases) {
    MemoryDos dos;
    dos.arguments = arguments;
    EXPECT_EQ(dos.CommandTail(), tail) << arguments.size();
  }
}

class FindTest : public ::testing::Test {
 protected:
  // B.MAK is added before A.MAK, yet the tests expect A.MAK first, so a search must report names
  // in sorted order and not in order of creation.
  FindTest() {
    dos.AddFile("C:\\D\\B.MAK", "");
    dos.AddFile("C:\\D\\A.MAK", "", dos_attribute::kReadOnly | dos_attribute::kArchive);
    dos.AddFile("C:\\D\\HID.MAK", "", dos_attribute::kHidden);
    dos.AddFile("C:\\D\\SYS.MAK", "", dos_attribute::kSystem);
    dos.AddFile("C:\\D\\LABEL.MAK", "", dos_attribute::kVolumeLabel);
    dos.AddDirectory("C:\\D\\SUB.MAK");
    dos.AddFile("C:\\D\\C.TXT", "");
    dos.AddFile("C:\\D\\NUL", "", dos_attribute::kDevice);
  }

  // Every name find first and next report, then the error that ended them.
  std::vector<std::string> FindAll(std::string_view pattern, std::uint8_t attributes) {
    std::vector<std::string> names;
    FindState state;
    DosResult<std::string> found = dos.FindFirst(pattern, attributes, state);
    for (; found.status.Ok(); found = dos.FindNext(state)) names.push_back(found.value);
    // The closing error goes into the list too: 18 when the matches ran out, 2 when not even a
    // first one was found.
    names.push_back("error " + std::to_string(found.status.error));
    return names;
  }

  MemoryDos dos;
};

TEST_F(FindTest, ReportsHiddenSystemAndDirectoriesOnlyWhenAsked) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll("C:\\D\\*.MAK", 0), (V{"A.MAK", "B.MAK", "error 18"}));
  EXPECT_EQ(FindAll("C:\\D\\*.MAK", dos_attribute::kHidden), (V{"A.MAK", "B.MAK", "HID.MAK", "error 18"}));
  // Asking for an attribute adds entries to the ordinary ones and does not replace them. LABEL.MAK
  // fits the pattern but is in none of these lists.
  EXPECT_EQ(FindAll("C:\\D\\*.MAK", dos_attribute::kSystem | dos_attribute::kDirectory),
            (V{"A.MAK", "B.MAK", "SUB.MAK", "SYS.MAK", "error 18"}));
  EXPECT_EQ(FindAll("C:\\D\\HID.MAK", 0), (V{"error 2"}));
  EXPECT_EQ(FindAll("C:\\D\\*.C", 0), (V{"error 2"}));
}

TEST_F(FindTest, NeverReportsADevice) {
  using V = std::vector<std::string>;
  constexpr std::uint8_t kEverything =
      dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory | dos_attribute::kDevice;
  EXPECT_EQ(FindAll("C:\\D\\NUL", 0), (V{"error 2"}));
  EXPECT_EQ(FindAll("C:\\D\\NUL", kEverything), (V{"error 2"}));
  // A star without a dot matches only names without an extension, so NUL is the one entry in C:\D
  // it could find.
  EXPECT_EQ(FindAll("C:\\D\\*", kEverything), (V{"error 2"}));
}

TEST_F(FindTest, FailureOfTheSearchIsReportedAsItIs) {
  dos.faults[Operation::kFind] = DosStatus::Critical(critical_error::kDriveNotReady, true);
  FindState state;
  const DosResult<std::string> found = dos.FindFirst("C:\\D\\*.MAK", 0, state);
  EXPECT_TRUE(found.status.critical);
  EXPECT_EQ(found.status.criticalCode, critical_error::kDriveNotReady);
}

// DOS pads a base name to 8 characters and an extension to 3 with blanks,
// so blanks at the end of either, in any part of a path, name the same file.
TEST(PaddingTest, BlanksAtTheEndOfABaseNameOrExtensionAreNoPartOfIt) {
  struct Case {
    std::string given, file, name;
  };
  const Case cases[] = {
      {"C:\\SUB \\Q.MAK", "C:\\SUB\\Q.MAK", "Q.MAK"},
      {"C:\\AB .C", "C:\\AB.C", "AB.C"},
      {"C:\\A.BC ", "C:\\A.BC", "A.BC"},
      {"C:\\D  .E  /F   .G  ", "C:\\D.E\\F.G", "F.G"},
      {"C:\\A B .C D ", "C:\\A B.C D", "A B.C D"},
      {"C:\\X.Y Z", "C:\\X.Y Z", "X.Y Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    MemoryDos dos;
    dos.AddFile(c.file, "x");
    FindState state;
    EXPECT_EQ(dos.FindFirst(c.given, 0, state).value, c.name);
    const DosResult<DosHandle> opened = dos.Open(c.given, OpenAccess::kReadOnly);
    EXPECT_TRUE(opened.status.Ok());
    EXPECT_TRUE(dos.Close(opened.value).Ok());
    // With the file removed first, the last lookup can succeed only if Create itself stored the
    // trimmed name.
    EXPECT_TRUE(dos.Remove(c.given).Ok());
    EXPECT_EQ(dos.Find(c.file), nullptr);
    const DosResult<DosHandle> created = dos.Create(c.given);
    EXPECT_TRUE(created.status.Ok());
    EXPECT_NE(dos.Find(c.file), nullptr);
  }
}

}  // namespace
}  // namespace talvex::testing
