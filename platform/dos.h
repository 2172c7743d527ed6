// The DOS services the program is written against, abstract so that each
// host provides them in its own terms and tests can run on a fake; results
// carry DOS error numbers, never host ones.
//
// A host says only what is native to it. The rules DOS applies whatever
// the host stand here once, as plain calls over the host's protected ones:
// the command tail (at most 126 bytes and a CR) over CommandArguments(),
// find first/next (the attributes a search reports) over FindFirstEntry()
// and FindNextEntry(), and the pending names over FindEntries() for a host
// that lists a search at once (ListingDos); the blanks that pad a name's
// base and extension over the searches, opens, creates and deletes. A host
// whose own services already apply a rule, as DOS does, still fits: the
// rule holds for what it gives, so applying it again changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/dos_vocabulary.h"

namespace talvex {

enum class OpenAccess { kReadOnly, kWriteOnly };
enum class StandardHandle { kInput, kOutput };

// An entry that a search found: its 8.3 name, upper case, and attributes.
struct FoundEntry {
  std::string name;
  std::uint8_t attributes = 0;
};

// What find first left for find next: the attributes asked for, and the
// host's place in the search, in an area of its own that only the host
// reads, so that a search needs no memory beyond what the host keeps.
class FindState {
 public:
  std::uint8_t attributes = 0;

  FindState() = default;
  FindState(const FindState&) = delete;
  FindState& operator=(const FindState&) = delete;
  ~FindState() { EndPlace(); }

  // The host's place, begun afresh at find first.
  template <class Place>
  Place& BeginPlace() {
    static_assert(sizeof(Place) <= kPlaceSize && alignof(Place) <= alignof(void*),
                  "a host's place in a search fits the state's area");
    EndPlace();
    Place* place = ::new (static_cast<void*>(place_)) Place();
    if constexpr (!std::is_trivially_destructible_v<Place>)
      endPlace_ = [](void* begun) { static_cast<Place*>(begun)->~Place(); };
    return *place;
  }
  // The place find first began, for find next (which follows a find first).
  template <class Place>
  Place& ContinuedPlace() {
    return *std::launder(reinterpret_cast<Place*>(place_));
  }

 private:
  // The largest place a host keeps: the disk transfer area that DOS fills.
  static constexpr std::size_t kPlaceSize = 43;

  void EndPlace() {
    if (endPlace_ != nullptr) endPlace_(place_);
    endPlace_ = nullptr;
  }

  alignas(void*) unsigned char place_[kPlaceSize];
  void (*endPlace_)(void*) = nullptr;
};

class Dos {
 public:
  // The command tail as DOS leaves it at offset 81h: at most 126 bytes,
  // ended by a CR.
  std::string CommandTail();
  // The value of the first environment entry that begins with NAME= exactly, read in place.
  virtual std::optional<std::string> EnvironmentValue(std::string_view name) = 0;

  // Get current drive; drives are numbered from 0 (A).
  virtual int CurrentDrive() = 0;
  // Get disk free space, for whether the drive exists and is ready.
  virtual DosStatus CheckDrive(int drive) = 0;
  // Get current directory: without leading or trailing backslash; empty
  // at the root.
  virtual DosResult<std::string> CurrentDirectory(int drive) = 0;

  // First match of a DOS path whose last part may hold wildcards; the
  // name is the entry's 8.3 name, upper case, without directory. Hidden,
  // system and directory entries and volume labels are reported only when
  // the attributes ask for them; a device never is.
  DosResult<std::string> FindFirst(std::string_view pattern, std::uint8_t attributes, FindState& state);
  // The next match, or error 18 when none is left.
  DosResult<std::string> FindNext(FindState& state);

  // Open file, in compatibility mode.
  DosResult<DosHandle> Open(std::string_view path, OpenAccess access);
  // Create file with normal attributes, emptying one that exists.
  DosResult<DosHandle> Create(std::string_view path);
  // Read from file: the count read, 0 at the end of the file.
  virtual DosResult<std::size_t> Read(DosHandle handle, char* buffer, std::size_t size) = 0;
  // Write to file: the count the disk took. A write of zero bytes cuts
  // the file at the file pointer, as on DOS.
  virtual DosResult<std::size_t> Write(DosHandle handle, std::string_view bytes) = 0;
  // Move file pointer to the end: the file's length.
  virtual DosResult<std::uint32_t> SeekToEnd(DosHandle handle) = 0;
  virtual DosStatus Close(DosHandle handle) = 0;
  DosStatus Remove(std::string_view path);

  // Device information: whether the handle is the console device.
  virtual bool IsConsole(StandardHandle handle) = 0;
  // Console output on standard output, bytes unchanged.
  virtual void WriteConsole(std::string_view bytes) = 0;
  // After kPauseBeforeKeyWaitMilliseconds, throws away keys typed before,
  // waits for one key without echo, and throws away what is left of it
  // (the second code of an extended key).
  virtual void WaitForKey() = 0;

  // Load and execute: runs the program with the tail and waits for it.
  // `batchFile`, by its full path, is what the run deletes after it: a host
  // that cannot come back to the run after the program (the MS-DOS one,
  // when its image cannot come back) deletes it and ends there itself.
  virtual DosStatus Execute(std::string_view program, std::string_view commandTail,
                            std::string_view batchFile) = 0;

  // The bytes the makefile is read through, the host's trade of memory for
  // speed. The reader takes at least its longest line and a read behind it
  // (kMinReadBufferSize, 33,342 bytes), whatever is asked.
  virtual std::size_t ReadBufferSize() { return 128 * 1024; }

  // Terminate with return code. A host never comes back from it; the
  // abort keeps that promise even for a host that breaks it.
  [[noreturn]] void Terminate(int exitStatus) {
    EndProcess(exitStatus);
    std::abort();
  }

 protected:
  // What the program was started with after its own name, as the host
  // hands it over.
  virtual std::string CommandArguments() = 0;
  // Find first as the host has it: the first entry of the pattern's
  // directory whose name matches its last part, with its attributes, and
  // in the state what find next needs. A host may leave out the entries
  // the attributes do not ask for, as DOS does; FindFirst leaves them out
  // in any case. No match is error 2 or 18; any other failure is one of
  // the search itself.
  virtual DosResult<FoundEntry> FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                               FindState& state) = 0;
  // Find next as the host has it: the next such entry, or error 18.
  virtual DosResult<FoundEntry> FindNextEntry(FindState& state) = 0;
  // Open, Create and Remove as the host does them, given paths without
  // the blanks that pad a base name or an extension.
  virtual DosResult<DosHandle> NativeOpen(std::string_view path, OpenAccess access) = 0;
  virtual DosResult<DosHandle> NativeCreate(std::string_view path) = 0;
  virtual DosStatus NativeRemove(std::string_view path) = 0;
  virtual void EndProcess(int exitStatus) = 0;

  // Not virtual: no host is deleted through the seam, so the DOS host in
  // static storage has nothing to run at exit.
  ~Dos() = default;

 private:
  // The entry found, or the next one the attributes report.
  DosResult<std::string> FirstReported(DosResult<FoundEntry> found, FindState& state);
};

// A host whose search lists every match at find first; find next hands
// them out one at a time.
class ListingDos : public Dos {
 protected:
  // The entries of the pattern's directory whose names match its last
  // part, in the order a search reports them, with their attributes. No
  // match is an empty list; a failure is one of the search itself.
  virtual DosResult<std::vector<FoundEntry>> FindEntries(std::string_view pattern,
                                                         std::uint8_t attributes) = 0;

 private:
  DosResult<FoundEntry> FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                       FindState& state) final;
  DosResult<FoundEntry> FindNextEntry(FindState& state) final;
};

}  // namespace talvex
