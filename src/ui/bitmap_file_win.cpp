// ui/bitmap_file_win.cpp
#include "ui/bitmap_file.h"

#include <windows.h>

#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"
#include "ui/window_appearance.h"

namespace {

String ProgramFolder() {
  // The zeroed buffer reads as an empty path if the module name cannot be obtained.
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  return FolderPart(module);
}

String BitmapPath(const String& path) {
  String full = path;
  MakeAbsolute(full, ProgramFolder());
  // Only the name part is searched, so a dot in a folder does not count as an extension:
  // "C:\v1.2\back" still gets ".bmp".
  if (NamePart(full).Find('.') < 0) full.Append(".bmp");
  return full;
}

}  // namespace

bool LoadBitmapFile(const String& path) {
  PackedBitmap& bitmap = Appearance.background_bitmap;
  // The old bitmap is dropped before the file is opened, so a missing or short file cannot leave
  // it in place.
  bitmap = PackedBitmap();
  File file;
  if (file.Open(BitmapPath(path), kOpenExisting | kNoWrite | kShareRead) != kFileOpened) return false;
  unsigned char header[kBitmapFileHeaderSize];
  if (!file.Read(header, sizeof header)) return false;
  int length = BitmapBlockLength(header);
  String block;
  // The length is computed from the file's own header, so it must be positive and the allocation
  // is allowed to fail.
  if (length <= 0 || !block.TrySetLength(length) || !file.Read(block.Data(), length)) return false;
  return TakeBitmapBlock(bitmap, block.c_str(), length);
}

// The path is used as given, without the program folder or extension that loading adds.
bool SaveBitmapFile(const String& path) {
  const PackedBitmap& bitmap = Appearance.background_bitmap;
  if (!HasBitmap(bitmap)) return false;
  unsigned char header[kBitmapFileHeaderSize];
  MakeBitmapFileHeader(bitmap, header);
  String contents;
  contents.AssignBytes(reinterpret_cast<const char*>(header), kBitmapFileHeaderSize);
  contents.Append(bitmap.block);
  File file;
  if (file.Open(path, kCreateAlways | kNoRead) != kFileOpened) return false;
  return file.Write(contents.c_str(), contents.Length());
}
