// Any bytes as the makefile: the reader ends as the literal reading of the
// rules says, with the same settings or the same report, on every path of
// the block scan that the processor has. The first byte
// sets the reads: its low seven bits the most bytes one read returns (0:
// no cap), its high bit the smallest read buffer, so that lines cross
// reads and refills.
#include <string>

#include "driver/block_scan.h"
#include "driver/makefile_reader.h"
#include "driver/makefile_stream.h"
#include "driver/number_form.h"
#include "fuzz/check.h"
#include "fuzz/reference_reader.h"
#include "tests/support/in_memory_run.h"

namespace talvex::fuzz {
using testing::MemoryDos;

namespace {

bool NoBackslash(const std::string& value) { return value.find('\\') == std::string::npos; }

const BuildSettings kStart{"C:\\WORK", "", "", "", "", ""};

void CheckPath(BlockScanPath path, std::uint8_t reads, const std::string& bytes,
               const fuzz::ReferenceOutcome& expected) {
  TakeBlockScan(path);
  MemoryDos dos;
  if ((reads & 0x7F) != 0) dos.readCap = reads & 0x7F;
  if ((reads & 0x80) != 0) dos.readBuffer = kMinReadBufferSize;
  dos.directories[2] = "WORK";
  dos.AddFile("C:\\WORK\\P.MAK", bytes);
  BuildSettings settings = kStart;
  const testing::RunOutcome outcome =
      testing::RunInMemory(dos, [&](Program& program) { ReadMakefile(program, "P.MAK", settings); });
  Check(dos.OpenHandles() == 0 || outcome.ended);
  switch (expected.end) {
    case fuzz::ReferenceOutcome::End::kRead:
      Check(!outcome.ended);
      Check(settings.compilerDir == expected.settings.compilerDir);
      Check(settings.libDir == expected.settings.libDir && NoBackslash(settings.libDir));
      Check(settings.incDir == expected.settings.incDir && NoBackslash(settings.incDir));
      Check(settings.iconFile == expected.settings.iconFile && NoBackslash(settings.iconFile));
      Check(settings.sourceFile == expected.settings.sourceFile && NoBackslash(settings.sourceFile));
      Check(settings.appTypeOption == expected.settings.appTypeOption);
      for (const std::string* value : {&settings.compilerDir, &settings.libDir, &settings.incDir,
                                       &settings.iconFile, &settings.sourceFile})
        Check(value->size() <= 32765 && (value == &settings.compilerDir || value->size() <= bytes.size()));
      break;
    case fuzz::ReferenceOutcome::End::kMissingEquals: {
      Check(outcome.ended && outcome.exitStatus == 0);
      const auto lineNumber = static_cast<std::uint32_t>(std::min<std::uint64_t>(expected.line, 16777216));
      Check(dos.console == "ERROR! \r\n '=' missing in line" + NumberForm(lineNumber) + "\r\n");
      break;
    }
    case fuzz::ReferenceOutcome::End::kLineTooLong:
      Check(outcome.ended && outcome.exitStatus == 255);
      Check(testing::WithoutErrorLocation(dos.console) == testing::Report("Illegal function call"));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fuzz::ReferenceOutcome expected = fuzz::ReferenceRead(bytes, kStart);
  for (const BlockScanPath path : kBlockScanPaths)
    if (CanTakeBlockScan(path)) CheckPath(path, data[0], bytes, expected);
  return 0;
}

}  // namespace talvex::fuzz
