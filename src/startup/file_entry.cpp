/*
 * Reads payload entries in order through a cursor over either a memory block or a stream. A
 * streamed payload is read twice: ScanFileEntries checks the entries and records the first failure
 * and the tails of large ones, then a second pass from the first entry calls ReadFileEntry for
 * each. The recorded tails are needed because those fields lie behind contents too large to hold.
 * For such an entry the caller fetches the contents with NextContentsPiece and finally asks
 * StreamedContentsIntact.
 */
#include "startup/file_entry.h"

#include <cstring>
#include <utility>

#include "startup/archive_errors.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"
#include "startup/payload_stream.h"

namespace {

// The next `count` bytes of the payload, not consumed; *got is less only at the end of the payload.
const uint8_t* Peek(PayloadCursor& c, size_t count, size_t* got) {
  if (!c.stream) {
    const size_t left = c.size - c.position;
    *got = left < count ? left : count;
    return c.data + c.position;
  }
  PayloadStream& s = *c.stream;
  // A stream never gives more than a piece at once, so callers either loop or ask for no more than
  // that.
  if (count > s.piece) count = s.piece;
  return s.is_decoded ? PeekBlockStream(s.decoded, count, got) : PeekStoredStream(s.stored, count, got);
}

bool Skip(PayloadCursor& c, uint64_t count) {
  if (!c.stream) {
    // Comparing with what is left, rather than adding to position, cannot overflow.
    if (c.size - c.position < count) return false;
    c.position += size_t(count);
    return true;
  }
  PayloadStream& s = *c.stream;
  return s.is_decoded ? SkipBlockStream(s.decoded, size_t(count)) : SkipStoredStream(s.stored, size_t(count));
}

bool ReadU32(PayloadCursor& c, uint32_t& out) {
  size_t got = 0;
  const uint8_t* p = Peek(c, 4, &got);
  if (got < 4) return false;
  out = LoadLE32(p);
  return Skip(c, 4);
}

// A zero-terminated text; `length` counts the bytes it took, terminator included.
bool ReadText(PayloadCursor& c, String& out, uint64_t& length) {
  out.Clear();
  for (;;) {
    size_t got = 0;
    // A text may span several peeks: with full peeks, 5000 characters take 4096 bytes, then 904
    // and the terminator, adding 5001 to length. Payload that ends before the terminator is a
    // failure.
    const uint8_t* p = Peek(c, 4096, &got);
    if (got == 0) return false;
    const void* end = std::memchr(p, 0, got);
    const size_t part = end ? size_t(static_cast<const uint8_t*>(end) - p) : got;
    out.AppendBytes(reinterpret_cast<const char*>(p), static_cast<int>(part));
    length += end ? part + 1 : part;
    if (!Skip(c, end ? part + 1 : part)) return false;
    if (end) return true;
  }
}

// A component of dots and spaces only, with at least two dots.
bool ClimbsToParent(const char* begin, const char* end) {
  // Spaces are allowed for because Windows drops trailing spaces and dots from path components.
  // Both ".. " and "..." are caught, while "." and "..a" pass.
  int dots = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p == '.') ++dots;
    else if (*p != ' ') return false;
  }
  return dots >= 2;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The fields after the contents: the checksum, tested against `sum`, then the time and the texts.
int ReadTail(PayloadCursor& c, FileEntry& e, uint32_t sum, uint64_t& length) {
  if (!ReadU32(c, e.checksum)) return kErrorEntryExtent;
  if (sum != e.checksum) return kErrorEntryChecksum;
  for (int32_t& v : e.file_time) {
    uint32_t u = 0;
    if (!ReadU32(c, u)) return kErrorEntryExtent;
    v = static_cast<int32_t>(u);
  }
  // Starts with the fixed fields read above; each ReadText adds its own bytes, giving the distance
  // SkipRestOfEntry later has to cover.
  length = 28;
  // The second text is present only when one of the two low option bits is set; clearing it first
  // keeps a reused entry from showing an older value.
  e.text2.Clear();
  if (!ReadText(c, e.text1, length) || ((e.options & 3) && !ReadText(c, e.text2, length)) ||
      !ReadText(c, e.text3, length) || !ReadText(c, e.text4, length) || !ReadText(c, e.text5, length))
    return kErrorEntryExtent;
  return 0;
}

// The fields that follow the contents.
void CopyTailFields(const FileEntry& from, FileEntry& to) {
  to.checksum = from.checksum;
  std::memcpy(to.file_time, from.file_time, sizeof to.file_time);
  to.text1 = from.text1;
  to.text2 = from.text2;
  to.text3 = from.text3;
  to.text4 = from.text4;
  to.text5 = from.text5;
}

// Contents larger than a piece, first pass: added up piece by piece, the tail recorded for the second pass.
int ScanLargeContents(PayloadCursor& c, FileEntry& e) {
  PayloadStream& s = *c.stream;
  Checksum32Stream sum;
  for (uint64_t left = e.size; left > 0;) {
    size_t got = 0;
    const uint8_t* p = Peek(c, left < s.piece ? size_t(left) : s.piece, &got);
    if (got == 0) return kErrorEntryExtent;
    UpdateChecksum32(sum, p, got);
    if (!Skip(c, got)) return kErrorEntryExtent;
    left -= got;
  }
  StreamedEntryTail tail;
  if (const int error = ReadTail(c, e, FinishChecksum32(sum), tail.length)) return error;
  tail.index = c.index;
  CopyTailFields(e, tail.fields);
  // Tails are appended in index order, which is why the second pass only has to look at the next
  // one.
  s.tails.Append(std::move(tail));
  return 0;
}

// Contents larger than a piece, second pass: the recorded tail; the contents are handed out in pieces.
int TakeRecordedTail(PayloadCursor& c, FileEntry& e) {
  PayloadStream& s = *c.stream;
  if (s.next_tail >= s.tails.Count() || s.tails[s.next_tail].index != c.index) return kErrorEntryExtent;
  const StreamedEntryTail& tail = s.tails[s.next_tail++];
  CopyTailFields(tail.fields, e);
  e.contents = nullptr;
  e.in_pieces = true;
  // Sets up NextContentsPiece: the cursor stands at the first content byte, and nothing has been
  // handed out or summed yet.
  s.contents_left = e.size;
  s.tail_left = tail.length;
  s.piece_out = 0;
  s.contents_sum = Checksum32Stream();
  return 0;
}

// Contents of up to a piece: in place in memory, held in the stream's buffer, or (first pass) only added up.
int ReadSmallContents(PayloadCursor& c, FileEntry& e) {
  size_t got = 0;
  const uint8_t* p = Peek(c, e.size, &got);
  if (got < e.size) return kErrorEntryExtent;
  uint32_t sum = Checksum32(p, e.size);
  // ReadTail peeks and skips further, which would invalidate a pointer into the stream, so the
  // second pass copies the contents first. They last until the next small entry refills the
  // buffer. Memory payloads need no copy.
  if (c.stream && !c.stream->first_pass) {
    MemoryStream& buffer = c.stream->contents;
    buffer.SetSize(0);
    buffer.Append(p, e.size);
    p = buffer.Data();
  }
  e.contents = c.stream && c.stream->first_pass ? nullptr : p;
  if (!Skip(c, e.size)) return kErrorEntryExtent;
  uint64_t length = 0;
  return ReadTail(c, e, sum, length);
}

// What the previous entry left of a streamed payload: its contents not handed out and its tail.
bool SkipRestOfEntry(PayloadCursor& c) {
  PayloadStream& s = *c.stream;
  // A piece handed out is still unconsumed and still counted in contents_left. With 250 bytes
  // left, 100 of them handed out, and a tail of 60, the skip is 310.
  const uint64_t rest = s.contents_left + s.tail_left;
  s.contents_left = s.tail_left = 0;
  s.piece_out = 0;
  return rest == 0 || Skip(c, rest);
}

int ReadContents(PayloadCursor& c, FileEntry& e) {
  if (!c.stream || e.size <= c.stream->piece) return ReadSmallContents(c, e);
  return c.stream->first_pass ? ScanLargeContents(c, e) : TakeRecordedTail(c, e);
}

}  // namespace

// Refuses empty names, a leading separator, and a colon anywhere, which covers drive letters and
// stream names. Then each component is tested: "a\..\b" fails, "a..b" passes.
bool IsSafeEntryName(const char* name) {
  if (!*name || IsSeparator(name[0]) || std::strchr(name, ':')) return false;
  const char* component = name;
  for (const char* p = name;; ++p) {
    // The terminator ends a component just as a separator does, so the last one is tested too.
    if (*p && !IsSeparator(*p)) continue;
    if (ClimbsToParent(component, p)) return false;
    if (!*p) return true;
    component = p + 1;
  }
}

int ReadFileEntry(PayloadCursor& c, const ArchiveHeader& header, FileEntry& e) {
  // Must come first: the caller may have left the previous contents partly unread, and the name
  // would then be read from the middle of them.
  if (c.stream && !SkipRestOfEntry(c)) return kErrorEntryExtent;
  if (c.index >= header.file_count) return kErrorEntryExtent;
  // The second pass reports the error found by the first on reaching the same entry, before
  // reading its fields.
  if (c.stream && c.index == c.stream->failed_index) return c.stream->failed_error;
  uint64_t name_length = 0;
  if (!ReadText(c, e.name, name_length)) return kErrorEntryExtent;
  if (e.name.IsEmpty()) return kErrorEntryName;
  if (!IsSafeEntryName(e.name.c_str())) return kErrorEntryUnsafeName;
  if (!ReadU32(c, e.kind) || !ReadU32(c, e.options) || !ReadU32(c, e.attributes)) return kErrorEntryExtent;
  // The size comes from the header, not the entry, and is taken as signed: 0x80000000 becomes
  // negative and is refused.
  const int64_t size = static_cast<int32_t>(FileSizeAt(header, c.index));
  if (size < 0) return kErrorEntryNegativeSize;
  if (size > kMaxEntrySize) return kErrorEntryTooLarge;
  e.size = static_cast<uint32_t>(size);
  if (const int error = ReadContents(c, e)) return error;
  // Advances only on success, so after a failure the index still names the faulty entry, as
  // ScanFileEntries relies on.
  ++c.index;
  return 0;
}

void ScanFileEntries(PayloadCursor& c, const ArchiveHeader& header) {
  PayloadStream& s = *c.stream;
  s.first_pass = true;
  while (c.index < header.file_count) {
    FileEntry entry;
    const int error = ReadFileEntry(c, header, entry);
    // Scanning ends at the first failure; the entries before it remain readable in the second
    // pass.
    if (!error) continue;
    s.failed_index = c.index;
    s.failed_error = error;
    break;
  }
  s.first_pass = false;
}

const uint8_t* NextContentsPiece(PayloadCursor& c, size_t* count) {
  PayloadStream& s = *c.stream;
  *count = 0;
  // The previous piece is consumed only now, because its pointer had to stay valid for the caller.
  // With 100-byte pieces, 250 bytes come out as 100, 100 and 50, then null.
  if (s.piece_out) {
    if (!Skip(c, s.piece_out)) return nullptr;
    s.contents_left -= s.piece_out;
    s.piece_out = 0;
  }
  if (s.contents_left == 0) return nullptr;
  const uint8_t* p = Peek(c, s.contents_left < s.piece ? size_t(s.contents_left) : s.piece, count);
  // Null also means that the payload ended early; StreamedContentsIntact tells the two cases
  // apart.
  if (*count == 0) return nullptr;
  UpdateChecksum32(s.contents_sum, p, *count);
  s.piece_out = *count;
  return p;
}

bool StreamedContentsIntact(const PayloadCursor& c, uint32_t checksum) {
  const PayloadStream& s = *c.stream;
  // The last piece may still be unconsumed, so equality, not zero, shows that all contents were
  // handed out: in the 250-byte case both are 50 after the third piece.
  return s.contents_left == s.piece_out && FinishChecksum32(s.contents_sum) == checksum;
}
