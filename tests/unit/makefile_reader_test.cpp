/*
 * Feeds makefiles held in memory to ReadMakefile and checks the settings it fills in, the report
 * for a line without "=" and the messages for failed opens and reads. The fixture is parameterised
 * by block scan path and by the most bytes a read returns, and the results may not depend on
 * either. SetUp takes the path and sets the cap, Read stores the bytes as P.MAK and starts from
 * fresh settings, and TearDown puts the scan back, as the chosen path lasts beyond one test.
 */
#include "driver/makefile_reader.h"

#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "driver/block_scan.h"
#include "driver/makefile_stream.h"
#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

std::string PathName(BlockScanPath path) {
  switch (path) {
    case BlockScanPath::kScalar:
      return "Scalar";
    case BlockScanPath::kSse2:
      return "Sse2";
    case BlockScanPath::kAvx2:
      break;
  }
  return "Avx2";
}

// The compiler directory is not empty, so that a key without a value can be seen to clear it.
const BuildSettings kStartingSettings{"C:\\WORK", "", "", "", "", ""};

// Every case runs on each path of the block scan that the processor has,
// with whole reads and with reads cut short at the second parameter, so
// that lines split across reads and refills are read too.
class MakefileReaderTest : public ::testing::TestWithParam<std::tuple<BlockScanPath, std::size_t>> {
 protected:
  void SetUp() override {
    const BlockScanPath path = std::get<0>(GetParam());
    // A skip leaves SetUp at once and the test body does not run; TearDown still does.
    if (!CanTakeBlockScan(path))
      GTEST_SKIP() << "this build or processor has no " << PathName(path) << " path";
    TakeBlockScan(path);
    dos.directories[2] = "WORK";
    dos.readCap = std::get<1>(GetParam());
  }
  // Back to the path a run takes, the fastest there is.
  void TearDown() override {
    // Each path the processor has is taken in turn and the last one stays, so the list has to run
    // from slowest to fastest.
    for (const BlockScanPath path : kBlockScanPaths)
      if (CanTakeBlockScan(path)) TakeBlockScan(path);
  }

  // The bytes go to P.MAK whatever name is asked for. The console is not cleared, so a test that
  // compares the reports of several reads clears it before each.
  RunOutcome Read(const std::string& bytes, const std::string& name = "P.MAK") {
    dos.AddFile("C:\\WORK\\P.MAK", bytes);
    settings = kStartingSettings;
    return RunInMemory(dos, [&](Program& program) { ReadMakefile(program, name, settings); });
  }

  MemoryDos dos;
  BuildSettings settings;
};

struct LineCase {
  std::string bytes;
  std::string sourceFile;
};

TEST_P(MakefileReaderTest, SplitsLinesAsDosTextFilesDo) {
  // A CR ends a line, with or without an LF after it, but not right after an LF in the line's
  // text: then both belong to the text. An LF alone ends nothing, so after "a=1", CR, LF, LF the
  // next key begins with an LF and "file" is not seen. A NUL is dropped, yet one between LF and CR
  // lets the CR end the line again. Byte 1Ah ends the file.
  const LineCase cases[] = {
      {"", ""},
      {"\x1A"
       "no equals here",
       ""},
      {"source=a.c", "a.c"},
      {"SOURCE=MAIN.SRC", "MAIN.SRC"},
      {"  file=a.c\r\n", ""},
      {"file=a.c\nfile=b.c\n", "a.c\nfile=b.c\n"},
      {"file=a.c\rfile=b.c\r", "b.c"},
      {"file=a.c\r\nfile=b.c", "b.c"},
      {"a=1\r\n\nfile=a.c\r\n", ""},
      {"file=a.c\r\n\x1A"
       "no equals",
       "a.c"},
      {"file=a.c\x1A\r\nno equals", "a.c"},
      {std::string("fi\0le=a.c", 9), "a.c"},
      {"file=a\n\rb\r\n", "a\n\rb"},
      {"file=a\n\n\rb\rx=1", "a\n\n\rb"},
      {std::string("file=a\n\0\rx=1", 12), "a\n"},
      {"file=a\tb \r\n", "a\tb"},
      {"file=\xE4\\\xFF\r\n", "\xE4/\xFF"},
  };
  for (const LineCase& c : cases) {
    const RunOutcome outcome = Read(c.bytes);
    EXPECT_FALSE(outcome.ended) << c.bytes << dos.console;
    EXPECT_EQ(settings.sourceFile, c.sourceFile) << c.bytes;
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

struct KeyCase {
  std::string bytes;
  std::string BuildSettings::*setting;
  std::string value;
};

TEST_P(MakefileReaderTest, KeysArePrefixesFoldedToLowerCase) {
  using S = BuildSettings;
  // The first "=" splits the line and the start of the key decides, so filename=a=b.c sets the
  // source to a=b.c. Spaces around the value go, tabs stay. Backslashes become slashes in the
  // icon, include and library values but not in the compiler directory. For cons and gui the value
  // does not matter, and the later line wins.
  const KeyCase cases[] = {
      {"compiler=C:\\RC", &S::compilerDir, "C:\\RC"},
      {"rcdir=D:\\RC\\", &S::compilerDir, "D:\\RC\\"},
      {"COMP= C:\\RC\\ ", &S::compilerDir, "C:\\RC\\"},
      {"comp=", &S::compilerDir, ""},
      {"console=no", &S::appTypeOption, " -CONS"},
      {"gui=\\X", &S::appTypeOption, " -GUI"},
      {"cons=1\r\ngui=1", &S::appTypeOption, " -GUI"},
      {"gui=1\r\ncons=1", &S::appTypeOption, " -CONS"},
      {"iconfile=app.ico", &S::iconFile, "app.ico"},
      {"icon=\\\\SRV\\APP.ICO", &S::iconFile, "//SRV/APP.ICO"},
      {"include=\\inc", &S::incDir, "/inc"},
      {"inc =  \\DEV\\INC  ", &S::incDir, "/DEV/INC"},
      {"Library=\\lib", &S::libDir, "/lib"},
      {"lib=\t\\X", &S::libDir, "\t/X"},
      {"lib=   ", &S::libDir, ""},
      {"filename=a=b.c", &S::sourceFile, "a=b.c"},
      {"sourcefile=my prog.c", &S::sourceFile, "my prog.c"},
      {"file=a.c\r\nfile=b.c", &S::sourceFile, "b.c"},
  };
  for (const KeyCase& c : cases) {
    Read(c.bytes);
    EXPECT_EQ(settings.*c.setting, c.value) << c.bytes;
  }
}

TEST_P(MakefileReaderTest, LinesWithoutAKeyChangeNothing) {
  // C3h is "C" with its top bit set and must not fold to "c". A space before the key also keeps it
  // from matching. #comment=1 is passed over for its unknown key, not for the "#".
  for (const char* bytes : {"sourc=a.c", "co=x", "=", "x=1", " comp=X", "\xC3omp=x", "#comment=1"}) {
    Read(bytes);
    EXPECT_EQ(settings.compilerDir, kStartingSettings.compilerDir) << bytes;
    EXPECT_EQ(settings.sourceFile, "") << bytes;
    EXPECT_EQ(settings.appTypeOption, "") << bytes;
    EXPECT_EQ(dos.console, "");
  }
}

TEST_P(MakefileReaderTest, LineWithoutEqualsIsReportedWithItsNumber) {
  // A file that ends in CR LF has no further line, but one more LF, or two NULs, makes a second
  // line without "=". An empty line is reported as well, and so is one that begins with "#" and
  // has no "=".
  const std::pair<std::string, int> cases[] = {
      {"a=1\r\n\r\nfile=x.c\r\n", 2},
      {"# a comment\r\n", 1},
      {"comp C:\\RC\r\n", 1},
      {"x=1\r\nno equals", 2},
      {"file=a.c\r\n\r\n", 2},
      {"file=a.c\r\n\n", 2},
      {std::string("file=a.c\r\n\0\0", 12), 2},
      {"x=1\rx=2\ry=3\r\r", 4},
  };
  for (const auto& [bytes, line] : cases) {
    dos.console.clear();
    const RunOutcome outcome = Read(bytes);
    EXPECT_EQ(outcome.exitStatus, 0) << bytes;
    EXPECT_EQ(dos.console, LineReport(" " + std::to_string(line) + " ")) << bytes;
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

TEST_P(MakefileReaderTest, ReportOfTheTwelfthLineIsExactlyTheseBytes) {
  std::string bytes;
  for (int i = 0; i < 11; ++i) bytes += "x=1\r\n";
  Read(bytes + "twelve\r\n");
  // Written out as bytes, so that the check does not lean on the LineReport helper. The eleven
  // lines before make the line number one of two digits.
  const unsigned char expected[] = {0x45, 0x52, 0x52, 0x4F, 0x52, 0x21, 0x20, 0x0D, 0x0A, 0x20, 0x27, 0x3D,
                                    0x27, 0x20, 0x6D, 0x69, 0x73, 0x73, 0x69, 0x6E, 0x67, 0x20, 0x69, 0x6E,
                                    0x20, 0x6C, 0x69, 0x6E, 0x65, 0x20, 0x31, 0x32, 0x20, 0x0D, 0x0A};
  EXPECT_EQ(dos.console, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

// Long makefiles are scanned 64 bytes at a time: every kind of line reads
// the same wherever it stands in such a block, amid plain lines.
TEST_P(MakefileReaderTest, LinesReadTheSameAtEveryPlaceInABlock) {
  struct Case {
    std::string lines;
    std::string sourceFile;
    int missingEquals;  // the line of `lines` reported, or 0
  };
  const Case cases[] = {
      {"file=a.c\r\n", "a.c", 0},
      {"file=a.c\rx=1\r", "a.c", 0},
      {"FILE=UP\r\n", "UP", 0},
      {"xfile=1\r\nfil=2\r\n", "", 0},
      {"file=a\tb\r\n", "a\tb", 0},
      {std::string("fi\0le=c\r\n", 9), "c", 0},
      {"file=a\nb\r\n", "a\nb", 0},
      {"file=a\n\rb\r\n", "a\n\rb", 0},
      {"file=x\r\n\x1A"
       "no equals\r\n",
       "x", 0},
      {"file=" + std::string(100, 'a') + "\r\n", std::string(100, 'a'), 0},
      {"source" + std::string(70, 'y') + "=v\r\n", "v", 0},
      {std::string(100, 'x') + "=\r\n", "", 0},
      {"\r\n", "", 1},
      {"x=1\r\n\r", "", 2},
      {"x=1\r\nnothing\r\n", "", 2},
      {std::string(100, 'x') + "\r\n", "", 1},
      {"file=a.c\r\n\nfile=b\r\n", "a.c", 0},
  };
  const std::string plain = "x=1\r\n";
  std::string before;
  for (int i = 0; i < 100; ++i) before += plain;
  std::string after;
  for (int i = 0; i < 100; ++i) after += plain;
  for (const Case& c : cases) {
    // The 100 plain lines are 500 bytes and the padded line is 4 plus shift, so the case starts at
    // byte 504 to 567: each place in a block of 64 once.
    for (std::size_t shift = 0; shift < 64; ++shift) {
      dos.console.clear();
      const std::string bytes = before + "x=" + std::string(shift, 'p') + "\r\n" + c.lines + after;
      const RunOutcome outcome = Read(bytes);
      const std::string where = ::testing::PrintToString(c.lines) + " shifted by " + std::to_string(shift);
      if (c.missingEquals == 0) {
        EXPECT_FALSE(outcome.ended) << where << dos.console;
        EXPECT_EQ(settings.sourceFile, c.sourceFile) << where;
      } else {
        EXPECT_EQ(dos.console, LineReport(" " + std::to_string(101 + c.missingEquals) + " ")) << where;
      }
    }
  }
}

// At the smallest buffer too, where the line before leaves the longest
// line to be moved to the front and read on. A line read for its value
// and one passed over hold to the same limit.
TEST_P(MakefileReaderTest, LinesUpTo32766BytesAreReadWhole) {
  const std::string before = "x=" + std::string(1000, 'p') + "\r\n";
  const std::size_t buffers[] = {dos.ReadBufferSize(), kMinReadBufferSize};
  for (const std::string key : {"file=", "x="}) {
    // Key and value together make 32766 bytes: 32761 after "file=", 32764 after "x=". One more v
    // is refused, and the lib line behind shows that reading goes on after the longest line.
    const std::string value(32766 - key.size(), 'v');
    for (const std::size_t buffer : buffers) {
      dos.readBuffer = buffer;
      dos.console.clear();
      EXPECT_FALSE(Read(before + key + value + "\r\nlib=l\r\n").ended) << key << buffer;
      EXPECT_EQ(settings.sourceFile, key == "file=" ? value : "") << key << buffer;
      EXPECT_EQ(settings.libDir, "l") << key << buffer;
      const RunOutcome outcome = Read(before + key + value + "v\r\nlib=l\r\n");
      EXPECT_EQ(outcome.exitStatus, 255) << key << buffer;
      EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Illegal function call")) << key << buffer;
      EXPECT_EQ(dos.OpenHandles(), 0u);
    }
  }
}

// Lines that straddle a refill of the read buffer read like any other: a
// CR as the buffer's last byte with its LF behind the refill, and a line
// with a NUL that goes on across the refill. At the default size and the
// smallest, which a host short of memory takes.
TEST_P(MakefileReaderTest, LinesAcrossBufferRefills) {
  for (const std::size_t buffer : {dos.ReadBufferSize(), kMinReadBufferSize}) {
    dos.readBuffer = buffer;
    dos.readsAsked.clear();
    const std::string filler = "x=" + std::string(30000, 'f') + "\r\n";
    std::string bytes;
    while (bytes.size() + filler.size() + 10 < buffer) bytes += filler;
    // Four bytes of "lib=" and this value put the CR on the buffer's last byte. The loop stops
    // with more than 10 bytes left, so the subtraction cannot wrap, and with at most 30014, so the
    // line keeps under its own limit.
    const std::size_t libLength = buffer - 1 - bytes.size() - 4;
    bytes += "lib=" + std::string(libLength, 'l') + "\r\n";
    ASSERT_EQ(bytes[buffer - 1], '\r');
    bytes += "file=" + std::string(20000, 's') + std::string("\0", 1) + "t\r\n";
    EXPECT_FALSE(Read(bytes).ended) << dos.console;
    EXPECT_EQ(settings.libDir, std::string(libLength, 'l'));
    EXPECT_EQ(settings.sourceFile, std::string(20000, 's') + "t");
    ASSERT_GE(dos.readsAsked.size(), 3u);  // the first read, a refill and the end
    EXPECT_EQ(dos.readsAsked.front(), buffer) << "the buffer is not the size these lines are made for";
  }
}

TEST_P(MakefileReaderTest, OpenAndReadFailuresEndWithTheirMessage) {
  struct Case {
    Operation operation;
    DosStatus fault;
    std::string message;
  };
  const Case cases[] = {
      {Operation::kOpen, DosStatus::Failure(dos_error::kPathNotFound), "Path not found"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kTooManyOpenFiles), "Too many files"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation),
       "Permission denied"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation),
       "Permission denied"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kAccessDenied), "Path/File access error"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kFileNotFound), "File not found"},
      {Operation::kOpen, DosStatus::Failure(dos_error::kInvalidHandle), "File not found"},
      {Operation::kOpen, DosStatus::Critical(critical_error::kDriveNotReady, true), "Disk not ready"},
      {Operation::kRead, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation),
       "Permission denied"},
      {Operation::kRead, DosStatus::Failure(dos_error::kAccessDenied), "Path/File access error"},
      {Operation::kRead, DosStatus::Critical(critical_error::kDataError, true), "Device I/O error"},
  };
  for (const Case& c : cases) {
    dos.console.clear();
    dos.faults = {{c.operation, c.fault}};
    EXPECT_EQ(Read("file=a.c").exitStatus, 255) << c.message;
    EXPECT_EQ(WithoutErrorLocation(dos.console), Report(c.message)) << c.message;
    // A failed read has the file open, so the count also shows that it is closed on the way out.
    EXPECT_EQ(dos.OpenHandles(), 0u) << c.message;
  }
}

TEST_P(MakefileReaderTest, WildcardIsRefusedWhenOpening) {
  // P.MAK is there and would match, so the report is about the name and not about a missing file.
  EXPECT_EQ(Read("file=a.c", "*.MAK").exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Bad file name"));
}

// GoogleTest takes letters, digits and underscores in such names, for example Sse2ReadsOfAtMost64.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<BlockScanPath, std::size_t>>& info) {
  const std::size_t cap = std::get<1>(info.param);
  return PathName(std::get<0>(info.param)) +
         (cap == SIZE_MAX ? "WholeReads" : "ReadsOfAtMost" + std::to_string(cap));
}

// SIZE_MAX leaves reads whole. A cap of 1 parts every CR from its LF, and caps of 64 and 100 end
// reads on and off the block size of 64.
INSTANTIATE_TEST_SUITE_P(PathsAndReadCaps, MakefileReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kBlockScanPaths),
                                            ::testing::Values(SIZE_MAX, 1, 5, 7, 64, 100, 4096)),
                         CaseName);

}  // namespace
}  // namespace talvex::testing
