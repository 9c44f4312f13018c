/*
 * Decides from the text of a folder name alone, and from the archive's file sizes, whether an
 * installation may go there. Drive-root and containment tests first strip trailing backslashes, so
 * "C:\App" and "C:\App\" get the same answer; the protected-folder rule is built from both. The
 * space estimate sums file sizes rounded up to whole clusters.
 */
#include "startup/install_folder_checks.h"

#include "core/path.h"

namespace {

String WithoutTrailingBackslashes(const String& folder) {
  String stripped = folder;
  while (stripped.EndsWith("\\")) stripped.RemoveRight(1);
  return stripped;
}

// True when `inner` is `outer` itself or lies somewhere below it.
bool IsSameOrInside(const String& inner, const String& outer) {
  String in = WithoutTrailingBackslashes(inner);
  String out = WithoutTrailingBackslashes(outer);
  // An empty outer folder would be a prefix of everything, so it contains nothing here.
  if (out.IsEmpty() || !in.BeginsWithIgnoreCase(out.c_str())) return false;
  // The prefix must end at a component boundary: "C:\Windows" begins with "C:\Win", but its
  // character 6 is "d", so it is not inside.
  return in.Length() == out.Length() || in[out.Length()] == '\\';
}

}  // namespace

bool IsValidInstallFolder(const String& folder) { return IsValidPathSyntax(folder) && IsAbsolutePath(folder); }

bool IsNetworkFolder(const String& folder) { return folder.BeginsWith("\\\\"); }

char FolderDriveLetter(const String& folder) {
  return IsAsciiLetter(folder[0]) && folder[1] == ':' ? folder[0] : '\0';
}

bool IsTooShortInstallFolder(const String& folder) { return folder.Length() <= 3; }

int64_t RoundUpToCluster(uint32_t size, int64_t cluster_size) {
  if (cluster_size < 2) return size;
  // 32-bit division: a cluster beyond 32 bits holds any size in one.
  if (cluster_size > UINT32_MAX) return size ? cluster_size : 0;
  const uint32_t cluster = static_cast<uint32_t>(cluster_size);
  const uint32_t clusters = size / cluster + (size % cluster ? 1 : 0);
  // 4097 bytes in 4096-byte clusters give 1 + 1 = 2 clusters, 8192 bytes. The product is 64-bit
  // because rounding up can pass 32 bits.
  return static_cast<int64_t>(static_cast<uint64_t>(clusters) * cluster);
}

int64_t NeededDiskSpace(const ArchiveHeader& header, int64_t cluster_size) {
  int64_t needed = 0;
  for (int32_t i = 0; i < header.file_count; ++i) needed += RoundUpToCluster(FileSizeAt(header, i), cluster_size);
  return needed;
}

bool IsDriveRoot(const String& folder) {
  String stripped = WithoutTrailingBackslashes(folder);
  if (!IsNetworkFolder(stripped)) return stripped.Length() <= 2 && (stripped.IsEmpty() || stripped[1] == ':');
  // "\\server" or "\\server\share": a share is the root of its drive.
  int share = stripped.Find('\\', 2);
  return share < 0 || stripped.Find('\\', share + 1) < 0;
}

bool IsProtectedFolder(const String& folder, const ProtectedFolders& folders) {
  if (!IsAbsolutePath(folder) || IsDriveRoot(folder)) return true;
  // The protected folder is the inner argument: "C:\Program Files\App" passes, while a parent of a
  // protected folder is refused.
  return IsSameOrInside(folders.programs_dir, folder) || IsSameOrInside(folders.windows_dir, folder) ||
         IsSameOrInside(folders.system_dir, folder);
}

bool MakeInstallFolderAbsoluteIn(String& folder, const String& base) {
  MakeAbsolute(folder, base);
  return IsAbsolutePath(folder);
}
