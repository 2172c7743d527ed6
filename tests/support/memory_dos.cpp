#include "tests/support/memory_dos.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_pattern.h"

namespace talvex::testing {
namespace {

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

}  // namespace

std::string NormalPath(std::string_view path) {
  std::string normal(path);
  for (char& c : normal) {
    c = c == '/' ? '\\' : UpperAscii(c);
  }
  if (normal.size() > 3 && normal.back() == '\\') normal.pop_back();
  return normal;
}

MemoryDos::MemoryDos() { addDirectory("C:\\"); }

void MemoryDos::addDirectory(const std::string& path) {
  std::string normal = NormalPath(path);
  for (std::size_t at = 3; at <= normal.size(); ++at)
    if (at == normal.size() || normal[at] == '\\')
      entries[normal.substr(0, at)].attributes = dos_attribute::kDirectory;
  entries[normal.substr(0, 2)].attributes = dos_attribute::kDirectory;
}

void MemoryDos::addFile(const std::string& path, const std::string& data, std::uint8_t attributes) {
  const std::string normal = NormalPath(path);
  addDirectory(ParentOf(normal));
  entries[normal] = {data, attributes};
}

const MemoryDos::Entry* MemoryDos::find(const std::string& path) const {
  const auto found = entries.find(NormalPath(path));
  return found == entries.end() ? nullptr : &found->second;
}

std::optional<DosStatus> MemoryDos::injectedFault(Operation operation) const {
  const auto found = faults.find(operation);
  if (found == faults.end()) return std::nullopt;
  return found->second;
}

DosStatus MemoryDos::parentMissing(const std::string& path) const {
  const Entry* parent = find(ParentOf(path));
  if (parent == nullptr || !(parent->attributes & dos_attribute::kDirectory))
    return DosStatus::Failure(dos_error::kPathNotFound);
  return DosStatus::Success();
}

DosStatus MemoryDos::checkDrive(int number) {
  if (!drives.contains(number)) return DosStatus::Failure(dos_error::kInvalidDrive);
  return injectedFault(Operation::kCheckDrive).value_or(DosStatus::Success());
}

DosResult<std::string> MemoryDos::currentDirectory(int number) {
  if (auto injected = injectedFault(Operation::kCurrentDirectory)) return Failed<std::string>(*injected);
  if (!drives.contains(number)) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  return {DosStatus::Success(), directories[number]};
}

DosResult<std::vector<FoundEntry>> MemoryDos::findEntries(std::string_view pattern, std::uint8_t) {
  if (auto injected = injectedFault(Operation::kFind)) return Failed<std::vector<FoundEntry>>(*injected);
  const std::string normal = NormalPath(pattern);
  const std::string directory = ParentOf(normal);
  std::vector<FoundEntry> found;
  for (const auto& [path, entry] : entries) {
    if (path.size() <= directory.size() || ParentOf(path) != directory) continue;
    if (MatchesDosPattern(NameOf(normal), NameOf(path))) found.push_back({NameOf(path), entry.attributes});
  }
  return {DosStatus::Success(), found};
}

DosResult<DosHandle> MemoryDos::newHandle(const std::string& path) {
  if (handles_.size() >= handleLimit)
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kTooManyOpenFiles));
  handles_[nextHandle_] = {path, 0};
  return {DosStatus::Success(), nextHandle_++};
}

DosResult<DosHandle> MemoryDos::open(std::string_view path, OpenAccess access) {
  if (auto injected = injectedFault(Operation::kOpen)) return Failed<DosHandle>(*injected);
  const std::string normal = NormalPath(path);
  if (heldFiles.contains(normal))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation));
  const Entry* entry = find(normal);
  if (entry == nullptr) {
    const DosStatus parent = parentMissing(normal);
    return Failed<DosHandle>(parent.ok() ? DosStatus::Failure(dos_error::kFileNotFound) : parent);
  }
  if ((entry->attributes & dos_attribute::kDirectory) ||
      (access == OpenAccess::kWriteOnly && (entry->attributes & dos_attribute::kReadOnly)))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  return newHandle(normal);
}

DosResult<DosHandle> MemoryDos::create(std::string_view path) {
  if (auto injected = injectedFault(Operation::kCreate)) return Failed<DosHandle>(*injected);
  const std::string normal = NormalPath(path);
  if (const DosStatus parent = parentMissing(normal); !parent.ok()) return Failed<DosHandle>(parent);
  if (const Entry* entry = find(normal);
      entry != nullptr && (entry->attributes & (dos_attribute::kDirectory | dos_attribute::kReadOnly)))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  DosResult<DosHandle> handle = newHandle(normal);
  if (handle.status.ok()) entries[normal] = {};
  return handle;
}

DosResult<std::size_t> MemoryDos::read(DosHandle handle, char* buffer, std::size_t size) {
  if (auto injected = injectedFault(Operation::kRead)) return Failed<std::size_t>(*injected);
  Handle& open = handles_.at(handle);
  const std::string& data = entries.at(open.path).data;
  readsAsked.push_back(size);
  const std::size_t count = std::min({size, readCap, data.size() - std::min(open.position, data.size())});
  std::copy_n(data.data() + open.position, count, buffer);
  open.position += count;
  return {DosStatus::Success(), count};
}

DosResult<std::size_t> MemoryDos::write(DosHandle handle, std::string_view bytes) {
  if (auto injected = injectedFault(Operation::kWrite)) return Failed<std::size_t>(*injected);
  Handle& open = handles_.at(handle);
  std::string& data = entries.at(open.path).data;
  if (bytes.empty()) {
    data.resize(std::min(data.size(), open.position));
    return {DosStatus::Success(), 0};
  }
  const std::size_t count = std::min(bytes.size(), freeSpace);
  freeSpace -= count;
  if (data.size() < open.position + count) data.resize(open.position + count);
  std::copy_n(bytes.data(), count, data.data() + open.position);
  open.position += count;
  return {DosStatus::Success(), count};
}

DosResult<std::uint32_t> MemoryDos::seekToEnd(DosHandle handle) {
  if (auto injected = injectedFault(Operation::kSeek)) return Failed<std::uint32_t>(*injected);
  Handle& open = handles_.at(handle);
  open.position = entries.at(open.path).data.size();
  return {DosStatus::Success(), static_cast<std::uint32_t>(open.position)};
}

DosStatus MemoryDos::close(DosHandle handle) {
  if (handles_.erase(handle) == 0) return DosStatus::Failure(dos_error::kInvalidHandle);
  return injectedFault(Operation::kClose).value_or(DosStatus::Success());
}

DosStatus MemoryDos::remove(std::string_view path) {
  if (auto injected = injectedFault(Operation::kRemove)) return *injected;
  const std::string normal = NormalPath(path);
  const Entry* entry = find(normal);
  if (entry == nullptr) return DosStatus::Failure(dos_error::kFileNotFound);
  if (entry->attributes & (dos_attribute::kDirectory | dos_attribute::kReadOnly))
    return DosStatus::Failure(dos_error::kAccessDenied);
  entries.erase(normal);
  return DosStatus::Success();
}

DosStatus MemoryDos::execute(std::string_view program, std::string_view commandTail) {
  executed.push_back(std::string(program) + "|" + std::string(commandTail));
  if (auto injected = injectedFault(Operation::kExecute)) return *injected;
  return runner ? runner(program, commandTail) : DosStatus::Success();
}

}  // namespace talvex::testing
