#include "installer_extract.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "actions/install_target.h"
#include "entry_place.h"
#include "file_bytes.h"
#include "installed_names.h"
#include "installer_file.h"
#include "manifest_names.h"
#include "startup/archive_errors.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAttributeReadOnly = 0x1;
constexpr uint32_t kOverwriteNever = 4;

int Refuse(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  return 1;
}

// The folders below the root, made one by one; an existing one must be a real folder, never a link that
// could lead out of the root.
bool MakeFolders(const fs::path& root, const fs::path& relative, std::string& reason) {
  fs::path at = root;
  for (const fs::path& part : relative) {
    at /= part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (fs::is_symlink(status)) return reason = at.string() + " is a symbolic link", false;
    if (fs::is_directory(status)) continue;
    if (fs::exists(status)) return reason = at.string() + " exists and is not a folder", false;
    if (!fs::create_directory(at, error)) return reason = "cannot make " + at.string() + ": " + error.message(), false;
  }
  return true;
}

// The entry's time (local time of the installing machine) given as it stands; month 0 leaves the time of the
// writing, a missing time of day is midnight.
void SetFileTime(const std::string& path, const int32_t t[6]) {
  if (t[1] == 0) return;
  struct tm parts {};
  parts.tm_year = t[0] - 1900;
  parts.tm_mon = t[1] - 1;
  parts.tm_mday = t[2];
  if (t[3] >= 0) parts.tm_hour = t[3], parts.tm_min = t[4], parts.tm_sec = t[5];
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = timegm(&parts);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string AttributeNames(uint32_t attributes) {
  if (attributes == 0xFFFFFFFF) return "";
  std::string names;
  for (const NamedValue* n = kFileAttributes; n->name; ++n)
    if (attributes & n->value) names += std::string(names.empty() ? " [" : ", ") + n->name;
  return names.empty() ? " []" : names + "]";
}

// Writes the entry's contents: held whole, or taken piece by piece from the cursor and tested against the
// entry's checksum before the file takes its name, as the runtime tests them after writing. `damaged` tells
// a checksum that differs from a failed write.
bool WriteEntry(const fs::path& root, const FileEntry& entry, const EntryPlace& place, PayloadCursor& cursor,
                bool& damaged, std::string& reason) {
  std::string relative = place.relative;
  for (char& c : relative) c = c == '\\' ? '/' : c;
  const fs::path file = fs::path(place.folder) / relative;
  if (!MakeFolders(root, file.parent_path(), reason)) return false;
  const std::string path = (root / file).string();
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) return reason = path + " is a symbolic link", false;
  PendingFile out(path);
  if (!entry.in_pieces) {
    if (!out.Write(std::vector<uint8_t>(entry.contents, entry.contents + entry.size), reason) || !out.Commit(reason))
      return reason = "cannot write " + path + ": " + reason, false;
  } else {
    bool written = out.Open(reason);
    const bool intact = written && TakeContentsInPieces(cursor, entry, [&](const uint8_t* piece, size_t count) {
                          return written = out.Append(piece, count, reason);
                        });
    if (!written || (intact && (!out.Close(reason) || !out.Commit(reason))))
      return reason = "cannot write " + path + ": " + reason, false;
    if (!intact) return damaged = true, false;  // the temporary file goes with `out`
  }
  SetFileTime(path, entry.file_time);
  if (entry.attributes != 0xFFFFFFFF && (entry.attributes & kAttributeReadOnly)) ::chmod(path.c_str(), 0444);
  return true;
}

std::string FaultText(const InstallerFault& fault) {
  return fault.code ? "archive error " + std::to_string(fault.code) + ": " + fault.text : fault.text;
}

// An entry's archive error, unless the payload's bytes failed under it (a volume taken away since the
// first pass).
int RefuseEntry(const InstallerFile& in, const std::string& installer_path, int code) {
  InstallerFault fault;
  if (PayloadReadFailed(in, fault)) return Refuse(installer_path, FaultText(fault));
  return Refuse(installer_path, "archive error " + std::to_string(code) + ": " + ArchiveErrorMeaning(code));
}

}  // namespace

int RunExtract(const std::string& installer_path, const std::string& folder) {
  InstallerFile in;
  InstallerFault fault;
  if (!OpenInstallerFile(installer_path, in, fault) || !LoadInstallerPayload(in, fault))
    return Refuse(installer_path, FaultText(fault));
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return Refuse(folder, "cannot make the folder: " + error.message());

  PayloadCursor cursor = FileEntries(in);
  std::set<std::string> written;
  int refused = 0;
  for (int32_t i = 0; i < in.header.file_count; ++i) {
    FileEntry entry;
    const int code = ReadNextEntry(in, cursor, entry);
    if (code) return RefuseEntry(in, installer_path, code);
    EntryPlace place;
    std::string problem;
    const PlaceResult result = PlaceEntry(entry, in.script, place, problem);
    if (result == PlaceResult::kBadKind) return Refuse(installer_path, "archive error 110: " + std::string(ArchiveErrorMeaning(110)));
    if (result != PlaceResult::kPlaced) {
      std::fprintf(stderr, "%s: not extracted: %s\n", entry.name.c_str(), problem.c_str());
      ++refused;
      continue;
    }
    // What the installation would leave on a clean machine: "never" only registers the file, "if missing"
    // keeps what an earlier entry wrote.
    const uint32_t mode = entry.options & kEntryOverwriteMask;
    std::string shown = place.folder + "/" + place.relative;
    for (char& c : shown) c = c == '\\' ? '/' : c;
    const std::string key = SameFileKey(shown);
    if (mode == kOverwriteNever || (mode != 0 && written.count(key))) {
      std::printf("%s: not written (overwrite \"%s\")\n", shown.c_str(), NameOf(kOverwriteModes, mode));
      continue;
    }
    std::string reason;
    bool damaged = false;
    if (!WriteEntry(folder, entry, place, cursor, damaged, reason))
      return damaged ? RefuseEntry(in, installer_path, kErrorEntryChecksum) : Refuse(installer_path, reason);
    written.insert(key);
    std::printf("%s: %u bytes%s\n", shown.c_str(), entry.size, AttributeNames(entry.attributes).c_str());
  }
  return refused ? 1 : 0;
}
