/*
 * Streams an installer and its volumes to disk, with index 0 for the installer and one index for
 * each volume after it. Append begins a file when its index first comes up, so indexes must start
 * at 0 and grow by one, while Overwrite goes back into the installer only. Close ends the writing,
 * and Commit closes whatever is still open before it renames. A failure's text is kept in
 * failure_, which Close and Commit also copy to their caller.
 */
#include "build_output.h"

#include <cstdio>
#include <utility>

InstallerFiles::InstallerFiles(std::string output_path, std::string archive_name)
    : output_path_(std::move(output_path)), archive_name_(std::move(archive_name)) {}

bool InstallerFiles::Refuse(const PendingFile& file, const std::string& reason) {
  failure_ = "cannot write " + file.Path() + ": " + reason;
  return false;
}

bool InstallerFiles::Append(size_t file, const uint8_t* bytes, size_t count) {
  std::string reason;
  if (file == files_.size()) {
    // Index 1 becomes volume number 2, because the installer counts as number 1.
    files_.emplace_back(file == 0 ? output_path_ : VolumePath(output_path_, archive_name_, file + 1));
    if (!files_.back().Open(reason)) return Refuse(files_.back(), reason);
    // A volume is complete when the next one begins; only the installer and the newest volume stay open.
    if (file >= 2 && !files_[file - 1].Close(reason)) return Refuse(files_[file - 1], reason);
  }
  if (file >= files_.size()) return failure_ = "cannot write " + output_path_ + ": its volumes were begun out of order", false;
  return files_[file].Append(bytes, count, reason) || Refuse(files_[file], reason);
}

bool InstallerFiles::Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) {
  std::string reason;
  if (files_.empty()) return failure_ = "cannot write " + output_path_ + ": nothing written yet", false;
  return files_[0].Overwrite(offset, bytes, count, reason) || Refuse(files_[0], reason);
}

std::vector<std::string> InstallerFiles::Paths() const {
  std::vector<std::string> paths;
  for (const PendingFile& f : files_) paths.push_back(f.Path());
  return paths;
}

bool InstallerFiles::Close(std::string& error) {
  std::string reason;
  for (PendingFile& f : files_)
    if (f.IsOpen() && !f.Close(reason)) return Refuse(f, reason), error = failure_, false;
  return true;
}

const std::string& InstallerFiles::InstallerTemporaryPath() const {
  static const std::string none;
  return files_.empty() ? none : files_[0].TemporaryPath();
}

bool InstallerFiles::Commit(std::string& error) {
  if (!Close(error)) return false;
  std::string reason;
  for (size_t i = files_.size(); i-- > 0;) {  // the installer last: it only appears when its volumes are there
    if (!files_[i].Commit(reason)) return Refuse(files_[i], reason), error = failure_, false;
  }
  if (!archive_name_.empty()) {
    const size_t volumes = files_.empty() ? 0 : files_.size() - 1;
    // Two volumes carry the numbers 2 and 3, so removal starts at 4. It stops at the first number
    // that cannot be removed, normally because no such file exists.
    for (size_t number = volumes + 2; std::remove(VolumePath(output_path_, archive_name_, number).c_str()) == 0;)
      ++number;
  }
  return true;
}
