/*
 * Gathers the lines in one process-wide text, which the uninstaller clears before and after its
 * own removal pass.
 */
#include "uninstall/uninstall_files.h"

#include "core/list.h"

namespace {

struct RecordedFiles {
  String list;
  List<bool> once;  // upper-cased paths of the folder and class-key lines already listed
};

RecordedFiles& Recorded() {
  static RecordedFiles recorded;
  return recorded;
}

}  // namespace

void RecordFile(const String& path, int kind) {
  if (path.Length() <= 3) return;
  RecordedFiles& recorded = Recorded();
  if (kind == kRecordFolder || kind == kRecordClassKey) {
    String key = path;
    key.MakeUpper();
    // With C:\App listed, c:\app gives the same upper-cased key and adds no second line.
    if (!recorded.once.Insert(key, true)) return;
    recorded.list += kind == kRecordFolder ? '~' : '!';
  }
  recorded.list += path;
  recorded.list += "\r\n";
}

void ClearFileList() {
  Recorded().list.Clear();
  Recorded().once.Clear();
}

// Refers to the live list, so a later RecordFile or ClearFileList changes what the caller sees.
const String& RecordedFileList() { return Recorded().list; }
