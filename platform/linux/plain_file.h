// What DOS writes and deletes on Linux, and what the interpreter
// runs: make.bat, which must be a plain file. DOS has no links, FIFOs or
// devices among its files and holds one file of a name, and nothing
// outside the current directory may change through make.bat.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/dos_vocabulary.h"
#include "platform/linux/lookup.h"

namespace talvex::linux_host {

// A regular file with one link: a symbolic link, FIFO, socket or device,
// or a hard link to a file that has another name, is none.
bool IsPlainFile(const struct stat& status);

// Whether DOS may change the entry a mapped path names:
// a plain file, the only entry of its name in any spelling, writable by
// its owner.
bool MayChange(const UnixPath& mapped, const struct stat& status);

// Opens the regular file seen under the name (by fstatat, into `seen`),
// and only that file, without waiting on it or taking a terminal as the
// controlling one: what is there is looked at before it is opened, as
// opening a FIFO or a device acts on it (a reader waiting at the FIFO goes
// on, the device's driver runs). Access denied (5) when another file, a
// link or a socket stands there by then. Once open, `seen` holds the
// opened file's status.
DosResult<int> OpenSeenFile(int directory, const std::string& name, int flags, struct stat& seen);

// Opens the entry of a mapped path, O_RDONLY or O_WRONLY,
// without following a link, waiting on a FIFO or a device, or taking a
// terminal as the controlling one; access denied (5) when it is no plain
// file, has another spelling, or, for writing, may not change, is hidden
// or system, or is another mount than its directory.
DosResult<int> OpenPlainFile(const UnixPath& mapped, int access);

}  // namespace talvex::linux_host
