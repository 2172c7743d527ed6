/*
 * Writes a case's files and their DOS attributes to disk, and reads a directory tree back into a
 * map ordered by path, whatever order the file system lists it in.
 */
#include "tests/differential/case_directory.h"

#include <sys/xattr.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvex::testing {

void LayOut(const Case& generated, const fs::path& directory) {
  fs::create_directories(directory);
  for (const CaseFile& file : generated.files) {
    const fs::path path = directory / file.path;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.bytes;
    // Hidden and system as Samba and Wine keep them.
    const std::string attributes = "0x" + std::to_string((file.hidden ? 2 : 0) + (file.system ? 4 : 0));
    // The sum is 2, 4 or 6, a single digit, so its decimal text is also valid hex: both flags give
    // "0x6".
    if ((file.hidden || file.system) &&
        setxattr(path.c_str(), "user.DOSATTRIB", attributes.data(), attributes.size(), 0) != 0)
      throw std::runtime_error("no user.DOSATTRIB on " + path.string());
    // Done last, since without write permission an ordinary user could not set the attribute
    // above.
    if (file.readOnly)
      fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  }
}

std::map<std::string, std::string> FilesLeft(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    files[entry.path().lexically_relative(directory).generic_string()] =
        entry.is_directory() ? "<directory>" : ReadIfThere(entry.path()).value_or("<unreadable>");
  }
  return files;
}

// An empty file gives an empty string; nullopt also covers a file that exists but cannot be
// opened, which FilesLeft records as "<unreadable>".
std::optional<std::string> ReadIfThere(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace talvex::testing
