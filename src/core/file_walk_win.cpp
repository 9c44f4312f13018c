/*
 * Connects the file walk to the real disk and the thread's message queue.
 */
#include "core/file_walk.h"
#include "startup/process.h"

namespace {

void PumpWindowMessages() { PumpMessages(); }

}  // namespace

const FileSystemView& RealFileSystem() {
  static const FileSystemView view = {EnumerateFolder, FolderExists, CurrentFolder, PumpWindowMessages};
  return view;
}
