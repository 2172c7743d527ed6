#include "platform/linux/held_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_names.h"
#include "platform/linux/directory_entries.h"
#include "platform/linux/errors.h"
#include "platform/linux/file_identity.h"
#include "platform/linux/lookup.h"
#include "platform/linux/names.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/wine_short_name.h"

namespace talvex::linux_host {
namespace {

// Whether Wine's lookup of the short name in the directory gives the
// entry: an entry spelled exactly as it comes first, then the first entry
// in directory order that answers to it by name or by hash. Access denied
// when it gives another or none; the error when the directory cannot be
// looked through.
DosStatus LeadsBack(int parent, const std::string& shortName, const struct stat& entry) {
  const DosStatus elsewhere = DosStatus::Failure(dos_error::kAccessDenied);
  struct stat status;
  if (sys::fstatat(parent, shortName.c_str(), &status, 0) == 0)
    return IdentityOf(status) == IdentityOf(entry) ? DosStatus::Success() : elsewhere;
  std::string first;
  const int error = ForEachEntry(parent, [&](std::string_view name) {
    if (!NamesEntry(shortName, name)) return true;
    first = name;
    return false;
  });
  if (error != 0) return DosStatusFromErrno(error);
  if (first.empty()) return elsewhere;
  if (sys::fstatat(parent, first.c_str(), &status, 0) != 0) return DosStatusFromErrno(errno);
  return IdentityOf(status) == IdentityOf(entry) ? DosStatus::Success() : elsewhere;
}

}  // namespace

std::string Climb(std::size_t levels) {
  if (levels == 0) return ".";
  std::string path = "..";
  for (std::size_t i = 1; i < levels; ++i) path += "/..";
  return path;
}

HeldDirectory::HeldDirectory()
    : descriptor_(sys::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
      openError_(descriptor_ < 0 ? errno : 0) {}

HeldDirectory::~HeldDirectory() {
  if (descriptor_ >= 0) sys::close(descriptor_);
}

const DosResult<std::string>& HeldDirectory::DosForm() {
  if (dosForm_) return *dosForm_;
  if (descriptor_ < 0) return *(dosForm_ = Failed<std::string>(DosStatusFromErrno(openError_)));
  // The buffer comes from operator new: no memory for it is out of memory,
  // as everywhere else, not a missing directory.
  std::string workingDirectory(256, '\0');
  while (sys::getcwd(workingDirectory.data(), workingDirectory.size()) == nullptr) {
    if (errno != ERANGE) return *(dosForm_ = Failed<std::string>(DosStatusFromErrno(errno)));
    workingDirectory.resize(workingDirectory.size() * 2);
  }
  std::vector<std::string_view> parts;
  for (const char* part = workingDirectory.c_str() + 1; *part != '\0';) {  // without the leading "/"
    parts.emplace_back(part, std::strcspn(part, "/"));
    part += parts.back().size() + (part[parts.back().size()] == '/' ? 1 : 0);
  }
  std::string directory;
  leadsBack_ = DosStatus::Success();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!directory.empty()) directory += '\\';
    if (WineShowsAsItIs(parts[i])) {
      directory += parts[i];
      continue;
    }
    const std::string shortName = DosShortNameOf(parts[i]);
    if (shortName.empty()) {
      // Wine knows it by no name a DOS path can hold: the stand-in keeps
      // the form one part per directory, and no shell is given it.
      directory += WineHashedName(parts[i]);
      leadsBack_ = DosStatus::Failure(dos_error::kAccessDenied);
      continue;
    }
    directory += shortName;
    if (!leadsBack_.Ok()) continue;
    struct stat entry;
    const int parent =
        sys::openat(descriptor_, Climb(parts.size() - i).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0 || sys::fstatat(descriptor_, Climb(parts.size() - i - 1).c_str(), &entry, 0) != 0)
      leadsBack_ = DosStatusFromErrno(errno);
    else
      leadsBack_ = LeadsBack(parent, shortName, entry);
    if (parent >= 0) sys::close(parent);
  }
  return *(dosForm_ = DosResult<std::string>{DosStatus::Success(), directory});
}

DosStatus HeldDirectory::ShownFormLeadsBack() {
  const DosResult<std::string>& form = DosForm();
  return form.status.Ok() ? leadsBack_ : DosStatus::Failure(dos_error::kAccessDenied);
}

}  // namespace talvex::linux_host
