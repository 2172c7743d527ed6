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

class HeldDirectory {
 public:
  HeldDirectory();

  // "X:\..." in DOS's code page: the short form where it is all 8.3 and
  // opening it gives the held directory, else the long one.
  const std::string& Shown() const { return shown_; }
  // Whether the shown form leads back to the held directory alone.
  bool HasDosForm() const { return hasDosForm_; }
  // Its final path as it is now, not as it was shown.
  std::string FinalPath() const;
  // What the held directory is; none when Windows cannot tell.
  const std::optional<FileIdentity>& Identity() const { return identity_; }

 private:
  void* handle_;
  std::optional<FileIdentity> identity_;
  std::string shown_;
  bool hasDosForm_ = true;
};

}  // namespace talvex::win32
