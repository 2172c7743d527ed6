/*
 * Makes a uniquely named directory on construction and deletes its tree on destruction; the other
 * methods resolve names against its path. Cleanup ignores errors, while a failed creation throws.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvex::testing {

TempDir::TempDir(const std::string& prefix, const fs::path& parent) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes, fs::perms perms) const {
  fs::create_directories((path_ / name).parent_path());
  // The temporary stream closes at the end of this statement, before the mode changes.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
  if (perms != fs::perms::none) fs::permissions(path_ / name, perms);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TempDir::DosPath(const std::string& name) const {
  std::string path = "Z:" + (name.empty() ? path_ : path_ / name).string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace talvex::testing
