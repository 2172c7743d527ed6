// Any bytes as a file name: resolution gives a full path of at most 129
// characters, or ends the run with one of its two messages.
#include <string>

#include "driver/file_names.h"
#include "fuzz/check.h"
#include "tests/support/in_memory_run.h"

namespace talvex::fuzz {
using testing::MemoryDos;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  MemoryDos dos;
  // Drives A and C exist, A at its root and C in WORK\SRC, so the drive letter checked below can
  // only be one of these two.
  dos.drives = {0, 2};
  dos.directories = {{0, ""}, {2, "WORK\\SRC"}};
  ResolvedPath resolved;
  // The lambda assigns resolved only when ResolveFileName returns, so a run that ends early is
  // judged by its exit status and report alone.
  const testing::RunOutcome outcome =
      testing::RunInMemory(dos, [&](Program& program) { resolved = ResolveFileName(program, name); });
  if (outcome.ended) {
    Check(outcome.exitStatus == 255);
    const std::string report = testing::WithoutErrorLocation(dos.console);
    Check(report == testing::Report("Bad file name") || report == testing::Report("Device unavailable"));
    return 0;
  }
  const std::string& path = resolved.path;
  Check(!path.empty() && path.size() <= kMaxResolvedPathLength);
  const bool network = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
  Check(network ||
        (path.size() >= 3 && (path[0] == 'A' || path[0] == 'C') && path[1] == ':' && IsSeparator(path[2])));
  // Starts at 2 to pass over the drive's colon, which the set below refuses; in a network path the
  // two bytes skipped are separators.
  for (std::size_t i = 2; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    Check(c >= 0x20 && std::string_view("\"+,:;<=>[]|").find(path[i]) == std::string_view::npos);
  }
  // Every part is 8.3 at most, begins with no blank, and is not "." or "..".
  std::size_t partStart = network ? 2 : 3;
  for (std::size_t i = partStart; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    const std::string part = path.substr(partStart, i - partStart);
    const std::size_t dot = part.find('.');
    Check(part != "." && part != ".." && (part.empty() || part[0] != ' '));
    Check((dot == std::string::npos ? part.size() : dot) <= 8);
    Check(dot == std::string::npos ||
          (part.find('.', dot + 1) == std::string::npos && part.size() - dot - 1 <= 3));
    partStart = i + 1;
  }
  // Holds one way only: a wildcard in the path without the flag passes.
  Check(!resolved.wildcard || path.find_last_of("*?") != std::string::npos);
  return 0;
}

}  // namespace talvex::fuzz
