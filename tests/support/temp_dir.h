// A fresh directory for a test, under /tmp unless told otherwise, removed
// with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace talvex::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  // Named after the prefix and six random letters and digits; the default
  // gives an 8.3 name, which every host shows as it is. Another parent puts
  // it on another file system (/dev/shm).
  explicit TempDir(const std::string& prefix = "tv", const fs::path& parent = "/tmp");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file, and the directories it is in.
  void Write(const std::string& name, const std::string& bytes, fs::perms perms = fs::perms::none) const;
  std::string Read(const std::string& name) const;
  // Names in the directory, sorted.
  std::vector<std::string> List() const;
  // "Z:\tmp\...", the directory or a name below it as DOS sees it.
  std::string DosPath(const std::string& name = "") const;

 private:
  fs::path path_;
};

}  // namespace talvex::testing
