/*
 * Keeps the whole disk as one flat map from normalised path to entry, where a directory is an
 * entry with the directory attribute. A handle holds a path and a position, so reads and writes
 * look the bytes up by path and see what other handles have written. Most operations ask
 * InjectedFault first, so an injected failure leaves the store untouched; CheckDrive, Close and
 * Execute do part of their work before asking. Tests set up and inspect the public members
 * directly.
 */
#include "tests/support/memory_dos.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"

namespace talvex::testing {
namespace {

// "C:\SRC\A.C" gives "C:\SRC", but "C:\A.C" gives "C:" without the backslash, so the root must
// also be found under that name.
std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

}  // namespace

std::string NormalPath(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    c = c == '/' ? '\\' : UpperAscii(c);
  }
  // The root "C:\" is three characters long and keeps its backslash; "C:\SRC\" becomes "C:\SRC",
  // the form used as a key.
  if (normal.size() > 3 && normal.back() == '\\') normal.pop_back();
  return normal;
}

MemoryDos::MemoryDos() { AddDirectory("C:\\"); }

void MemoryDos::AddDirectory(const std::string& path) {
  std::string normal = NormalPath(path);
  // Each prefix that ends before a backslash or at the end becomes a directory: "C:\A\B" stores
  // "C:\A" at 4 and "C:\A\B" at 6. Starting at 3 skips the backslash of the root.
  for (std::size_t at = 3; at <= normal.size(); ++at)
    if (at == normal.size() || normal[at] == '\\')
      entries[normal.substr(0, at)].attributes = dos_attribute::kDirectory;
  // ParentOf gives "C:" for anything directly in the root, and ParentMissing looks that key up.
  entries[normal.substr(0, 2)].attributes = dos_attribute::kDirectory;
}

void MemoryDos::AddFile(const std::string& path, const std::string& data, std::uint8_t attributes) {
  const std::string normal = NormalPath(path);
  AddDirectory(ParentOf(normal));
  entries[normal] = {data, attributes};
}

// The pointer leads into the map, so it is valid only until that entry is erased.
const MemoryDos::Entry* MemoryDos::Find(const std::string& path) const {
  const auto found = entries.find(NormalPath(path));
  return found == entries.end() ? nullptr : &found->second;
}

// The call is counted even when no fault is set, so faultyCall counts from the first call, not
// from when the fault was added. With faultyCall at 2, the first call passes, the second fails and
// the third passes again.
std::optional<DosStatus> MemoryDos::InjectedFault(Operation operation) {
  const std::size_t call = ++calls_[operation];
  const auto found = faults.find(operation);
  if (found == faults.end()) return std::nullopt;
  const auto only = faultyCall.find(operation);
  if (only != faultyCall.end() && only->second != call) return std::nullopt;
  return found->second;
}

// A parent that exists but is a plain file counts as missing too.
DosStatus MemoryDos::ParentMissing(const std::string& path) const {
  const Entry* parent = Find(ParentOf(path));
  if (parent == nullptr || !(parent->attributes & dos_attribute::kDirectory))
    return DosStatus::Failure(dos_error::kPathNotFound);
  return DosStatus::Success();
}

DosStatus MemoryDos::CheckDrive(int number) {
  // An unknown drive is refused before the call is counted, so it does not use up a number of
  // faultyCall.
  if (!drives.contains(number)) return DosStatus::Failure(dos_error::kInvalidDrive);
  return InjectedFault(Operation::kCheckDrive).value_or(DosStatus::Success());
}

std::optional<std::string> MemoryDos::EnvironmentValue(std::string_view name) {
  for (const std::string& entry : env)
    if (entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
  return std::nullopt;
}

DosResult<std::string> MemoryDos::CurrentDirectory(int number) {
  if (auto injected = InjectedFault(Operation::kCurrentDirectory)) return Failed<std::string>(*injected);
  if (!drives.contains(number)) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  // A drive listed in drives but not in directories gets an empty string, which operator[] adds.
  return {DosStatus::Success(), directories[number]};
}

DosResult<std::vector<FoundEntry>> MemoryDos::FindEntries(std::string_view pattern, std::uint8_t) {
  if (auto injected = InjectedFault(Operation::kFind)) return Failed<std::vector<FoundEntry>>(*injected);
  const std::string normal = NormalPath(pattern);
  const std::string directory = ParentOf(normal);
  std::vector<FoundEntry> found;
  for (const auto& [path, entry] : entries) {
    // ParentOf("C:") is "C:" itself, so without the length check the drive entry would be listed
    // in its own root. Comparing whole parents keeps out entries of deeper directories.
    if (path.size() <= directory.size() || ParentOf(path) != directory) continue;
    if (MatchesDosPattern(NameOf(normal), NameOf(path))) found.push_back({NameOf(path), entry.attributes});
  }
  return {DosStatus::Success(), found};
}

DosResult<DosHandle> MemoryDos::NewHandle(const std::string& path) {
  // The limit applies to handles open at the same time; closing one makes room, but its number is
  // not given out again.
  if (handles_.size() >= handleLimit)
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kTooManyOpenFiles));
  handles_[nextHandle_] = {path, 0};
  return {DosStatus::Success(), nextHandle_++};
}

DosResult<DosHandle> MemoryDos::NativeOpen(std::string_view path, OpenAccess access) {
  if (auto injected = InjectedFault(Operation::kOpen)) return Failed<DosHandle>(*injected);
  const std::string normal = NormalPath(path);
  // Checked before the lookup, so a held path is a sharing violation even if it has no entry.
  if (heldFiles.contains(normal))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation));
  const Entry* entry = Find(normal);
  if (entry == nullptr) {
    const DosStatus parent = ParentMissing(normal);
    // A missing file in an existing directory is "file not found"; a missing directory is "path
    // not found".
    return Failed<DosHandle>(parent.Ok() ? DosStatus::Failure(dos_error::kFileNotFound) : parent);
  }
  if ((entry->attributes & dos_attribute::kDirectory) ||
      (access == OpenAccess::kWriteOnly && (entry->attributes & dos_attribute::kReadOnly)))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  return NewHandle(normal);
}

DosResult<DosHandle> MemoryDos::NativeCreate(std::string_view path) {
  if (auto injected = InjectedFault(Operation::kCreate)) return Failed<DosHandle>(*injected);
  const std::string normal = NormalPath(path);
  if (const DosStatus parent = ParentMissing(normal); !parent.Ok()) return Failed<DosHandle>(parent);
  if (const Entry* entry = Find(normal);
      entry != nullptr && (entry->attributes & (dos_attribute::kDirectory | dos_attribute::kReadOnly)))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  // The handle is taken before the contents are replaced, so running out of handles leaves an
  // existing file as it was.
  DosResult<DosHandle> handle = NewHandle(normal);
  // The new entry has attributes 0, also where the old bytes are kept.
  if (handle.status.Ok())
    entries[normal] = {cutsIgnored.contains(Operation::kCreate) ? entries[normal].data : ""};
  return handle;
}

DosResult<std::size_t> MemoryDos::Read(DosHandle handle, char* buffer, std::size_t size) {
  if (auto injected = InjectedFault(Operation::kRead)) return Failed<std::size_t>(*injected);
  Handle& open = handles_.at(handle);
  const std::string& data = entries.at(open.path).data;
  readsAsked.push_back(size);
  // Another handle may have cut the file below this position; the inner min then gives 0 bytes
  // left instead of a wrapped-around subtraction. With 10 bytes, position 8 and size 4, count is
  // 2.
  const std::size_t count = std::min({size, readCap, data.size() - std::min(open.position, data.size())});
  std::copy_n(data.data() + open.position, count, buffer);
  open.position += count;
  return {DosStatus::Success(), count};
}

DosResult<std::size_t> MemoryDos::Write(DosHandle handle, std::string_view bytes) {
  if (auto injected = InjectedFault(Operation::kWrite)) return Failed<std::size_t>(*injected);
  Handle& open = handles_.at(handle);
  std::string& data = entries.at(open.path).data;
  if (bytes.empty()) {
    // A zero-byte write cuts the file at the position; the min keeps it from growing a file that
    // is already shorter.
    if (!cutsIgnored.contains(Operation::kWrite)) data.resize(std::min(data.size(), open.position));
    return {DosStatus::Success(), 0};
  }
  // A full disk is a short count with success, not an error: with freeSpace 3, writing 5 bytes
  // stores 3 and returns 3. Overwritten bytes are charged as well, and neither cutting nor
  // removing a file gives space back.
  const std::size_t count = std::min(bytes.size(), freeSpace);
  freeSpace -= count;
  if (data.size() < open.position + count) data.resize(open.position + count);
  std::copy_n(bytes.data(), count, data.data() + open.position);
  open.position += count;
  return {DosStatus::Success(), count};
}

DosResult<std::uint32_t> MemoryDos::SeekToEnd(DosHandle handle) {
  if (auto injected = InjectedFault(Operation::kSeek)) return Failed<std::uint32_t>(*injected);
  Handle& open = handles_.at(handle);
  open.position = entries.at(open.path).data.size();
  return {DosStatus::Success(), static_cast<std::uint32_t>(open.position)};
}

DosStatus MemoryDos::Close(DosHandle handle) {
  // The handle is released before the fault is looked up, so a Close that fails by injection still
  // lowers OpenHandles.
  if (handles_.erase(handle) == 0) return DosStatus::Failure(dos_error::kInvalidHandle);
  return InjectedFault(Operation::kClose).value_or(DosStatus::Success());
}

DosStatus MemoryDos::NativeRemove(std::string_view path) {
  if (auto injected = InjectedFault(Operation::kRemove)) return *injected;
  const std::string normal = NormalPath(path);
  const Entry* entry = Find(normal);
  if (entry == nullptr) return DosStatus::Failure(dos_error::kFileNotFound);
  if (entry->attributes & (dos_attribute::kDirectory | dos_attribute::kReadOnly))
    return DosStatus::Failure(dos_error::kAccessDenied);
  // Open handles are not checked; a Read or Write through one left on this path throws from
  // entries.at.
  entries.erase(normal);
  return DosStatus::Success();
}

DosStatus MemoryDos::Execute(std::string_view program, std::string_view commandTail, std::string_view) {
  // Recorded before the fault, so that failed attempts show up in executed too.
  executed.push_back(std::string(program) + "|" + std::string(commandTail));
  if (auto injected = InjectedFault(Operation::kExecute)) return *injected;
  return runner ? runner(program, commandTail) : DosStatus::Success();
}

}  // namespace talvex::testing
