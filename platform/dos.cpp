#include "platform/dos.h"

#include <utility>

namespace talvex {
namespace {

// DOS passes at most 126 bytes of command tail.
constexpr std::size_t kMaxCommandTail = 126;
constexpr std::uint8_t kReportedOnlyOnRequest =
    dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kVolumeLabel | dos_attribute::kDirectory;

// DOS keeps a name as a base of 8 characters and an extension of 3, each
// padded with blanks, so blanks at the end of either are no part of the
// name: "SUB \Q.MAK" is SUB\Q.MAK, "AB .C" is AB.C, "A.BC " is A.BC.
std::string WithoutPadding(std::string_view path) {
  std::string unpadded;
  std::size_t fieldStart = 0;
  bool inExtension = false;
  const auto endField = [&] {
    while (unpadded.size() > fieldStart && unpadded.back() == ' ') unpadded.pop_back();
  };
  for (char c : path) {
    const bool separator = c == '\\' || c == '/';
    if (separator || (c == '.' && !inExtension)) {
      endField();
      inExtension = !separator;
      fieldStart = unpadded.size() + 1;
    }
    unpadded += c;
  }
  endField();
  return unpadded;
}

}  // namespace

std::string Dos::CommandTail() {
  std::string tail = CommandArguments();
  if (tail.size() > kMaxCommandTail) tail.resize(kMaxCommandTail);
  return tail += '\r';
}

DosResult<std::string> Dos::FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state) {
  DosResult<std::vector<FoundEntry>> found = FindEntries(WithoutPadding(pattern), attributes);
  if (!found.status.Ok()) return Failed<std::string>(found.status);
  state.pending.clear();  // last first: find next takes from the back
  for (auto entry = found.value.rbegin(); entry != found.value.rend(); ++entry) {
    if ((entry->attributes & kReportedOnlyOnRequest & ~attributes) == 0)
      state.pending.push_back(std::move(entry->name));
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

DosResult<DosHandle> Dos::Open(std::string_view path, OpenAccess access) {
  return NativeOpen(WithoutPadding(path), access);
}

DosResult<DosHandle> Dos::Create(std::string_view path) { return NativeCreate(WithoutPadding(path)); }

DosStatus Dos::Remove(std::string_view path) { return NativeRemove(WithoutPadding(path)); }

}  // namespace talvex
