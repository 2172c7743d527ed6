#include "platform/dos.h"

#include <algorithm>
#include <utility>

namespace talvex {
namespace {

// DOS passes at most 126 bytes of command tail.
constexpr std::size_t kMaxCommandTail = 126;
constexpr std::uint8_t kReportedOnlyOnRequest =
    dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kVolumeLabel | dos_attribute::kDirectory;

}  // namespace

std::string Dos::CommandTail() {
  std::string tail = CommandArguments();
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail += '\r';
}

DosResult<std::string> Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state) {
  DosResult<std::vector<FoundEntry>> found = FindEntries(pattern, attributes);
  if (!found.status.Ok()) return Failed<std::string>(found.status);
  state.pending = std::move(found.value);
  std::erase_if(state.pending, [attributes](const FoundEntry& entry) {
    return (entry.attributes & kReportedOnlyOnRequest & ~attributes) != 0;
  });
  std::reverse(state.pending.begin(), state.pending.end());  // find next takes from the back
  if (state.pending.empty()) return Failed<std::string>(DosStatus::Failure(dos_error::kFileNotFound));
  return FindNext(state);
}

DosResult<std::string> Dos::FindNext(FindState& state) {
  if (state.pending.empty()) return Failed<std::string>(DosStatus::Failure(dos_error::kNoMoreFiles));
  std::string name = std::move(state.pending.back().name);
  state.pending.pop_back();
  return {DosStatus::Success(), std::move(name)};
}

}  // namespace talvex
