#include "startup/file_entry.h"

#include <cstring>

#include "startup/archive_errors.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"

namespace {

bool ReadU32(PayloadCursor& c, uint32_t& out) {
  if (c.size - c.position < 4) return false;
  out = LoadLE32(c.data + c.position);
  c.position += 4;
  return true;
}

bool ReadText(PayloadCursor& c, String& out) {
  if (c.position >= c.size) return false;
  const uint8_t* start = c.data + c.position;
  const void* end = std::memchr(start, 0, c.size - c.position);
  if (!end) return false;
  const size_t length = static_cast<const uint8_t*>(end) - start;
  out.AssignBytes(reinterpret_cast<const char*>(start), static_cast<int>(length));
  c.position += length + 1;
  return true;
}

// A component of dots and spaces only, with at least two dots.
bool ClimbsToParent(const char* begin, const char* end) {
  int dots = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p == '.') ++dots;
    else if (*p != ' ') return false;
  }
  return dots >= 2;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsSafeEntryName(const char* name) {
  if (!*name || IsSeparator(name[0]) || std::strchr(name, ':')) return false;
  const char* component = name;
  for (const char* p = name;; ++p) {
    if (*p && !IsSeparator(*p)) continue;
    if (ClimbsToParent(component, p)) return false;
    if (!*p) return true;
    component = p + 1;
  }
}

int ReadFileEntry(PayloadCursor& c, const ArchiveHeader& header, FileEntry& e) {
  if (c.index >= header.file_count) return kErrorEntryExtent;
  if (!ReadText(c, e.name)) return kErrorEntryExtent;
  if (e.name.IsEmpty()) return kErrorEntryName;
  if (!IsSafeEntryName(e.name.c_str())) return kErrorEntryUnsafeName;
  if (!ReadU32(c, e.kind) || !ReadU32(c, e.options) || !ReadU32(c, e.attributes)) return kErrorEntryExtent;
  const int64_t size = static_cast<int32_t>(FileSizeAt(header, c.index));
  if (size < 0) return kErrorEntryNegativeSize;
  if (size > kMaxEntrySize) return kErrorEntryTooLarge;
  if (c.size - c.position < uint64_t(size)) return kErrorEntryExtent;
  e.size = static_cast<uint32_t>(size);
  e.contents = c.data + c.position;
  c.position += e.size;
  if (!ReadU32(c, e.checksum)) return kErrorEntryExtent;
  if (Checksum32(e.contents, e.size) != e.checksum) return kErrorEntryChecksum;
  for (int32_t& v : e.file_time) {
    uint32_t u = 0;
    if (!ReadU32(c, u)) return kErrorEntryExtent;
    v = static_cast<int32_t>(u);
  }
  e.text2.Clear();
  if (!ReadText(c, e.text1) || ((e.options & 3) && !ReadText(c, e.text2)) || !ReadText(c, e.text3) ||
      !ReadText(c, e.text4) || !ReadText(c, e.text5))
    return kErrorEntryExtent;
  ++c.index;
  return 0;
}
