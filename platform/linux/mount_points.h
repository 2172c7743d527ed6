// A Unix bind mount over a file: the file mounted there looks like the
// entry to every call but the one that names the mount.
#pragma once

#include "platform/dos_vocabulary.h"

namespace talvex::linux_host {

// Whether the open file is mounted over its entry of the open directory,
// another mount than the directory that holds it; a kernel that cannot
// say counts as the same mount.
DosResult<bool> IsMountedAs(int fd, int directory);

}  // namespace talvex::linux_host
