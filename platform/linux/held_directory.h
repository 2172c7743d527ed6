// The current directory, held open from the start: paths within it and
// its ancestors are resolved from it, never by name from the root, so a
// directory renamed, replaced or twinned by case changes nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_vocabulary.h"

namespace talvex::linux_host {

class HeldDirectory {
 public:
  // Opens "." without allocating, so the host in static storage holds it
  // before anything runs.
  HeldDirectory();
  ~HeldDirectory();
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

  // The descriptor of the directory, -1 when it could not be opened.
  int Descriptor() const { return descriptor_; }

  // The directory as DOS shows it, taken at its first use and kept: the
  // working directory without its leading "/", each "/" a "\", and each
  // part DOS cannot name by its Wine short name, or by a stand-in where
  // Wine gives it none that a DOS name can hold.
  const DosResult<std::string>& DosForm();

  // Whether every short name the DOS form shows leads back to this
  // directory alone under Wine's lookup, so that a shell given the form
  // runs here: access denied when one leads elsewhere or there is no DOS
  // form, the error when a name could not be looked up.
  DosStatus ShownFormLeadsBack();

  // The names of the directory's entries as the last read of it found
  // them, kept only while every change since is one this run made itself:
  // forgotten once the run changes the directory otherwise, writes to the
  // console, waits for a key or runs a program, as another process may
  // change the directory then and let the run see that it has. Null when
  // none is kept.
  const std::vector<std::string>* Listing() const { return listing_ ? &*listing_ : nullptr; }
  // Keeps what a read of the directory found.
  void KeepListing(std::vector<std::string> names) { listing_ = std::move(names); }
  void ForgetListing() { listing_.reset(); }

 private:
  int descriptor_;
  int openError_;
  std::optional<DosResult<std::string>> dosForm_;
  DosStatus leadsBack_;
  std::optional<std::vector<std::string>> listing_;
};

// ".." climbed this many times ("." for none), relative to a directory.
std::string Climb(std::size_t levels);

}  // namespace talvex::linux_host
