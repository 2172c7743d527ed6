#include "platform/dos.h"

#include <utility>

namespace talvex {
namespace {

// DOS passes at most 126 bytes of command tail.
constexpr std::size_t kMaxCommandTail = 126;
constexpr std::uint8_t kReportedOnlyOnRequest =
    dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kVolumeLabel | dos_attribute::kDirectory;

// No file of a search is a device: reading NUL never ends, CON reads the keyboard.
bool Reported(const FoundEntry& entry, std::uint8_t attributes) {
  return (entry.attributes & dos_attribute::kDevice) == 0 &&
         (entry.attributes & kReportedOnlyOnRequest & ~attributes) == 0;
}

}  // namespace

std::string Dos::CommandTail() {
  std::string tail = CommandArguments();
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail += '\r';
}

DosResult<std::string> Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state) {
  DosResult<std::vector<FoundEntry>> found = FindEntries(pattern, attributes);
  if (!found.status.Ok()) return Failed<std::string>(found.status);
  state.pending.clear();  // last first: find next takes from the back
  for (auto entry = found.value.rbegin(); entry != found.value.rend(); ++entry) {
    if (Reported(*entry, attributes)) state.pending.push_back(std::move(entry->name));
  }
  if (state.pending.empty()) return Failed<std::string>(DosStatus::Failure(dos_error::kFileNotFound));
  return FindNext(state);
}

DosResult<std::string> Dos::FindNext(FindState& state) {
  if (state.pending.empty()) return Failed<std::string>(DosStatus::Failure(dos_error::kNoMoreFiles));
  std::string name = std::move(state.pending.back());
  state.pending.pop_back();
  return {DosStatus::Success(), std::move(name)};
}

}  // namespace talvex
