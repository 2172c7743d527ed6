#include "platform/dos.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/dos_names.h"

namespace talvex {
namespace {

constexpr std::uint8_t kReportedOnlyOnRequest =
    dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kVolumeLabel | dos_attribute::kDirectory;

// No file of a search is a device: reading NUL never ends, CON reads the keyboard.
bool Reported(const FoundEntry& entry, std::uint8_t attributes) {
  return (entry.attributes & dos_attribute::kDevice) == 0 &&
         (entry.attributes & kReportedOnlyOnRequest & ~attributes) == 0;
}

// DOS keeps a name as a base of 8 characters and an extension of 3, each
// padded with blanks, so blanks at the end of either are no part of the
// name: "SUB \Q.MAK" is SUB\Q.MAK, "AB .C" is AB.C, "A.BC " is A.BC.
bool IsPadded(std::string_view path) {
  bool inExtension = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool separator = IsSeparator(path[i]);
    if (separator || (path[i] == '.' && !inExtension)) {
      if (i > 0 && path[i - 1] == ' ') return true;
      inExtension = !separator;
    }
  }
  return path.ends_with(' ');
}

// Room for any path DOS takes (at most 128 bytes), with room to spare.
using PathBuffer = std::array<char, 256>;

// The path without that padding: the path itself when it has none (or is
// longer than any DOS path), so that nothing is allocated for it.
std::string_view WithoutPadding(std::string_view path, PathBuffer& unpadded) {
  if (path.size() > unpadded.size() || !IsPadded(path)) return path;
  std::size_t kept = 0;
  std::size_t fieldStart = 0;
  bool inExtension = false;
  for (char c : path) {
    const bool separator = IsSeparator(c);
    if (separator || (c == '.' && !inExtension)) {
      while (kept > fieldStart && unpadded[kept - 1] == ' ') --kept;
      inExtension = !separator;
      fieldStart = kept + 1;
    }
    unpadded[kept++] = c;
  }
  while (kept > fieldStart && unpadded[kept - 1] == ' ') --kept;
  return {unpadded.data(), kept};
}

}  // namespace

std::string Dos::CommandTail() {
  std::string tail = CommandArguments();
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail += '\r';
}

DosResult<std::string> Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state) {
  PathBuffer unpadded;
  state.attributes = attributes;
  DosResult<std::string> first =
      FirstReported(FindFirstEntry(WithoutPadding(pattern, unpadded), attributes, state), state);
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
  // Begun first, so that a find next after a failed find first finds none.
  std::vector<FoundEntry>& pending = state.BeginPlace<std::vector<FoundEntry>>();
  DosResult<std::vector<FoundEntry>> found = FindEntries(pattern, attributes);
  if (!found.status.Ok()) return Failed<FoundEntry>(found.status);
  if (found.value.empty()) return Failed<FoundEntry>(DosStatus::Failure(dos_error::kFileNotFound));
  // The host's own list, the next entry last: a search copies nothing.
  pending = std::move(found.value);
  std::reverse(pending.begin(), pending.end());
  return FindNextEntry(state);
}

DosResult<FoundEntry> ListingDos::FindNextEntry(FindState& state) {
  std::vector<FoundEntry>& pending = state.ContinuedPlace<std::vector<FoundEntry>>();
  if (pending.empty()) return Failed<FoundEntry>(DosStatus::Failure(dos_error::kNoMoreFiles));
  FoundEntry entry = std::move(pending.back());
  pending.pop_back();
  return {DosStatus::Success(), std::move(entry)};
}

DosResult<DosHandle> Dos::Open(std::string_view path, OpenAccess access) {
  PathBuffer unpadded;
  return NativeOpen(WithoutPadding(path, unpadded), access);
}

DosResult<DosHandle> Dos::Create(std::string_view path) {
  PathBuffer unpadded;
  return NativeCreate(WithoutPadding(path, unpadded));
}

DosStatus Dos::Remove(std::string_view path) {
  PathBuffer unpadded;
  return NativeRemove(WithoutPadding(path, unpadded));
}

}  // namespace talvex
