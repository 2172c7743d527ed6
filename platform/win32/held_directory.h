// The current directory, held open from the start: a name looked up again
// may lead elsewhere (the directory renamed and another made in its place,
// a short name that another entry answers to first), the held directory
// does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/file_identity.h"

namespace talvex::win32 {

// A DOS path as Windows is to open it, in UTF-8.
struct WindowsPath {
  std::string path;
  // Where the parts begin that no name of the held directory vouches for.
  std::size_t typedFrom = 0;
  // One name directly in the held directory.
  bool inHeldDirectory = false;
};

class HeldDirectory {
 public:
  HeldDirectory();

  // "X:\..." in DOS's code page: the short form where it is all 8.3 and
  // opening it gives the held directory, else the long one.
  const std::string& Shown() const { return shown_; }
  // Whether the shown form leads back to the held directory alone.
  bool HasDosForm() const { return hasDosForm_; }
  // A path within the shown directory or one of its ancestors is taken
  // from the held directory's final path as it is now, never by the shown
  // names; any other stays as it is.
  WindowsPath Resolve(std::string_view dosPath) const;
  // What the held directory is; none when Windows cannot tell.
  const std::optional<FileIdentity>& Identity() const { return identity_; }

 private:
  void* handle_;
  std::optional<FileIdentity> identity_;
  std::string shown_;
  bool hasDosForm_ = true;
};

}  // namespace talvex::win32
