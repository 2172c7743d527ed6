#include "platform/dos.h"

#include <algorithm>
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
  state.attributes = attributes;
  DosResult<std::string> first = FirstReported(FindFirstEntry(pattern, attributes, state), state);
  // Entries there were, but none to report: as if none had matched.
  if (first.status.error == dos_error::kNoMoreFiles)
    return Failed<std::string>(DosStatus::Failure(dos_error::kFileNotFound));
  return first;
}

DosResult<std::string> Dos::FindNext(FindState& state) { return FirstReported(FindNextEntry(state), state); }

DosResult<std::string> Dos::FirstReported(DosResult<FoundEntry> found, FindState& state) {
  while (found.status.Ok() && !Reported(found.value, state.attributes)) found = FindNextEntry(state);
  if (!found.status.Ok()) return Failed<std::string>(found.status);
  return {found.status, std::move(found.value.name)};
}

DosResult<FoundEntry> ListingDos::FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                                 FindState& state) {
  DosResult<std::vector<FoundEntry>> found = FindEntries(pattern, attributes);
  if (!found.status.Ok()) return Failed<FoundEntry>(found.status);
  if (found.value.empty()) return Failed<FoundEntry>(DosStatus::Failure(dos_error::kFileNotFound));
  // The host's own list, the next entry last: a search copies nothing.
  state.pending = std::move(found.value);
  std::reverse(state.pending.begin(), state.pending.end());
  return FindNextEntry(state);
}

DosResult<FoundEntry> ListingDos::FindNextEntry(FindState& state) {
  if (state.pending.empty()) return Failed<FoundEntry>(DosStatus::Failure(dos_error::kNoMoreFiles));
  FoundEntry entry = std::move(state.pending.back());
  state.pending.pop_back();
  return {DosStatus::Success(), std::move(entry)};
}

}  // namespace talvex
