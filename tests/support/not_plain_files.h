// What may stand where make.bat should be a plain file, each kind made at
// a path; the links point into `outside`, at victim.txt or at a name that
// does not exist, and the hard link is another name of victim.txt.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace talvex::testing {

struct NotPlainFile {
  std::string_view kind;
  std::function<void(const std::filesystem::path&)> make;
};

inline std::vector<NotPlainFile> NotPlainFiles(const std::filesystem::path& outside) {
  namespace fs = std::filesystem;
  const auto makeSocket = [](const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
  };
  return {
      {"link", [=](const fs::path& path) { fs::create_symlink(outside / "victim.txt", path); }},
      {"dangling link", [=](const fs::path& path) { fs::create_symlink(outside / "made.txt", path); }},
      {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
      {"socket", makeSocket},
      {"link to a device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); }},
      {"hard link", [=](const fs::path& path) { fs::create_hard_link(outside / "victim.txt", path); }},
  };
}

}  // namespace talvex::testing
