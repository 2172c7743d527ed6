/*
 * Builds a FAT disk image out of a session's cases and reads it back once DOSBox has run them.
 * LayOut writes files to a staging tree on the host and only notes their attributes; Make then
 * creates the image, copies the tree in and sets the attributes. FilesLeft unpacks the image into
 * a directory beside it and lists one case's part. The calls must come in that order, with the
 * DOSBox session between Make and FilesLeft.
 */
#include "tests/differential/fat_image.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/ascii.h"
#include "tests/differential/case_directory.h"
#include "tests/support/talvex_process.h"

namespace talvex::testing {
namespace {

// A 2.88 MB floppy: DOSBox mounts it without a partition table, and it
// holds a session's cases with room to spare.
constexpr char kImageKilobytes[] = "2880";

void MustRun(std::vector<std::string> command) {
  const RunResult result = RunProcess(command, {.environment = {"MTOOLS_SKIP_CHECK=1"}});
  if (result.exitStatus != 0) throw std::runtime_error(command[0] + " failed: " + result.output);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
  return text;
}

// "\TMP\C1" and "A/B.MAK" as mtools names the file, "::/TMP/C1/A/B.MAK".
std::string ImageName(std::string directory, const std::string& path) {
  std::replace(directory.begin(), directory.end(), '\\', '/');
  return "::" + directory + "/" + Upper(path);
}

}  // namespace

// `extracted_` is built from `path_`, as `path` has been moved from by then; this relies on
// `path_` being declared first.
FatImage::FatImage(fs::path path, fs::path staging)
    : path_(std::move(path)), staging_(std::move(staging)), extracted_(path_.string() + ".after") {}

// Dropping the leading backslash makes the path relative: "\TMP\C1" gives "TMP/C1". With a leading
// slash, `staging_ /` would discard the staging directory. `directory` must not be empty.
fs::path FatImage::HostPath(const std::string& directory) const {
  std::string relative = directory.substr(1);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
}

void FatImage::LayOut(const Case& generated, const std::string& directory) {
  for (const CaseFile& file : generated.files) {
    const fs::path path = staging_ / HostPath(directory) / Upper(file.path);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.bytes;
    const std::string name = ImageName(directory, file.path);
    if (file.hidden) hidden_.push_back(name);
    if (file.system) system_.push_back(name);
    if (file.readOnly) readOnly_.push_back(name);
    if (path.filename() == "-") dashes_.push_back({path, name});
  }
}

void FatImage::Make() {
  if (fs::is_empty(staging_)) return;
  MustRun({TALVEX_MKFS_FAT, "-C", path_.string(), kImageKilobytes});
  for (const fs::directory_entry& top : fs::directory_iterator(staging_))
    MustRun({TALVEX_MCOPY, "-s", "-i", path_.string(), top.path().string(), "::/"});
  // A recursive copy reads a file named "-" from standard input; by its full path it is the file.
  for (const auto& [path, name] : dashes_)
    MustRun({TALVEX_MCOPY, "-o", "-i", path_.string(), path.string(), name});
  // Attributes come last, once the copies that overwrite files are done.
  for (const auto& [flag, names] : {std::pair{"+h", &hidden_}, {"+s", &system_}, {"+r", &readOnly_}}) {
    if (names->empty()) continue;
    std::vector<std::string> command{TALVEX_MATTRIB, "-i", path_.string(), flag};
    command.insert(command.end(), names->begin(), names->end());
    MustRun(command);
  }
}

std::map<std::string, std::string> FatImage::FilesLeft(const std::string& directory) {
  // The first call unpacks every case at once; later calls reuse that copy, so changes made to the
  // image afterwards would not show.
  if (!fs::exists(extracted_)) {
    fs::create_directory(extracted_);
    for (const fs::directory_entry& top : fs::directory_iterator(staging_))
      MustRun({TALVEX_MCOPY, "-s", "-n", "-i", path_.string(), "::/" + top.path().filename().string(),
               extracted_.string()});
  }
  return testing::FilesLeft(extracted_ / HostPath(directory));
}

}  // namespace talvex::testing
