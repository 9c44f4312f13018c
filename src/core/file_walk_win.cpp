#include "core/file_walk.h"

const FileSystemView& RealFileSystem() {
  static const FileSystemView view = {EnumerateFolder, FolderExists, CurrentFolder, nullptr};
  return view;
}
