// The drive DOSBox runs the cases with hidden or system files on: a FAT
// image made with mkfs.fat and filled with mtools, where DOSBox honours
// those attributes (on its own drives it shows every file).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/differential/generated_case.h"

namespace talvex::testing {

namespace fs = std::filesystem;

class FatImage {
 public:
  // The image will be `path`; its files are staged in `staging` first.
  FatImage(fs::path path, fs::path staging);

  // Puts the case's files, in upper case as DOS names them, below the
  // directory ("\TMP\DIFFCASE\C1"), with their attributes.
  void LayOut(const Case& generated, const std::string& directory);
  // Makes the image from what was laid out, if anything was.
  void Make();
  // After the session, what the directory holds, as FilesLeft gives it.
  std::map<std::string, std::string> FilesLeft(const std::string& directory);

  const fs::path& path() const { return path_; }

 private:
  fs::path HostPath(const std::string& directory) const;

  fs::path path_, staging_, extracted_;
  std::vector<std::string> hidden_, system_, readOnly_;   // image paths, "::/TMP/..."
  std::vector<std::pair<fs::path, std::string>> dashes_;  // files named "-", staged and on the image
};

}  // namespace talvex::testing
