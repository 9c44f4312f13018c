// File entries read from a streamed payload, stored and compressed, in two passes: pieces smaller than
// some contents, sources that give a few bytes at a time, damage found by the first pass and raised at its
// entry by the second, and a payload that changes between the passes.
#include "startup/payload_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "block_encoder.h"
#include "startup/archive_errors.h"
#include "startup/file_entry.h"
#include "startup/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPiece = 64;

struct Entry {
  std::string name;
  std::string contents;
  std::string text4;
};

void Put32(Bytes& p, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  p.insert(p.end(), b, b + 4);
}

void PutText(Bytes& p, const std::string& t) {
  p.insert(p.end(), t.begin(), t.end());
  p.push_back(0);
}

// The payload of the entries, and their FileSizeList.
Bytes Payload(const std::vector<Entry>& entries, Bytes& sizes) {
  Bytes p;
  sizes.clear();
  for (const Entry& e : entries) {
    PutText(p, e.name);
    Put32(p, 0);
    Put32(p, 0);
    Put32(p, 0xFFFFFFFF);
    p.insert(p.end(), e.contents.begin(), e.contents.end());
    Put32(p, Checksum32(reinterpret_cast<const uint8_t*>(e.contents.data()), e.contents.size()));
    for (int v : {2020, 1, 2, 3, 4, 5}) Put32(p, uint32_t(v));
    // Options 0: no text 2.
    for (const std::string& t : {std::string("v1"), std::string(), e.text4, std::string()}) PutText(p, t);
    Put32(sizes, uint32_t(e.contents.size()));
  }
  return p;
}

// Hands out the bytes copied `step` at a time; fewer than asked only at the end, as a ByteSource must.
struct TrickleSource {
  const Bytes* bytes;
  size_t at = 0;
  size_t step;
};

size_t ReadTrickle(void* context, uint8_t* dest, size_t count) {
  TrickleSource& s = *static_cast<TrickleSource*>(context);
  size_t n = std::min({count, s.step, s.bytes->size() - s.at});
  std::memcpy(dest, s.bytes->data() + s.at, n);
  s.at += n;
  // Fewer than asked only at the end: keep going while there is more.
  while (n < count && s.at < s.bytes->size()) {
    const size_t more = std::min({count - n, s.step, s.bytes->size() - s.at});
    std::memcpy(dest + n, s.bytes->data() + s.at, more);
    s.at += more;
    n += more;
  }
  return n;
}

ArchiveHeader Header(const Bytes& sizes) {
  ArchiveHeader h;
  h.file_count = int32_t(sizes.size() / 4);
  h.file_sizes = sizes.data();
  return h;
}

std::string Text(size_t n, char seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char(seed + (i * 7 + i / 13) % 23);
  return s;
}

const std::vector<Entry> kEntries = {
    {"small.txt", "abc", "folder"},
    {"large.bin", Text(1000, 'a'), "elsewhere"},
    {"empty", "", ""},
    {"piece.bin", Text(kPiece, 'k'), "x"},
    {"last.bin", Text(300, 'q'), "end"},
};

struct Streamed {
  Bytes stored;   // the payload as stored: plain, or one block
  bool compressed;
  PayloadStream stream;
  TrickleSource source;
  PayloadCursor cursor;

  Streamed(const Bytes& payload, bool compress, size_t step) : compressed(compress) {
    stored = payload;
    if (compress) {
      BlockEncoderOptions options;
      options.window_log = 12;  // copies within the test's small window
      EncodeBlock(payload.data(), payload.size(), &stored, options);
    }
    stream.piece = kPiece;
    stream.window = 4096;
    source = TrickleSource{&stored, 0, step};
  }
  bool Start(bool first_pass) {
    source.at = 0;
    cursor = PayloadCursor{};
    cursor.stream = &stream;
    return StartPayloadPass(stream, ByteSource{&source, ReadTrickle}, compressed, first_pass);
  }
};

std::string AllPieces(PayloadCursor& c) {
  std::string out;
  size_t count = 0;
  while (const uint8_t* p = NextContentsPiece(c, &count)) out.append(reinterpret_cast<const char*>(p), count);
  return out;
}

TEST(StreamedPayload, TwoPassesGiveEveryEntry) {
  Bytes sizes;
  const Bytes payload = Payload(kEntries, sizes);
  const ArchiveHeader h = Header(sizes);
  for (bool compress : {false, true}) {
    for (size_t step : {size_t(1), size_t(5), size_t(4096)}) {
      Streamed s(payload, compress, step);
      ASSERT_TRUE(s.Start(true));
      ScanFileEntries(s.cursor, h);
      EXPECT_EQ(s.stream.failed_index, -1) << s.stream.failed_error << " compressed " << compress << " step " << step;
      ASSERT_EQ(s.stream.tails.Count(), 2) << "the two entries larger than a piece";
      ASSERT_TRUE(s.Start(false));
      for (size_t i = 0; i < kEntries.size(); ++i) {
        FileEntry e;
        ASSERT_EQ(ReadFileEntry(s.cursor, h, e), 0) << i;
        EXPECT_EQ(std::string(e.name.c_str()), kEntries[i].name);
        EXPECT_EQ(std::string(e.text4.c_str()), kEntries[i].text4);
        EXPECT_EQ(e.file_time[0], 2020);
        const bool large = kEntries[i].contents.size() > kPiece;
        EXPECT_EQ(e.in_pieces, large) << i;
        // The last large entry is passed over unread: the next entry must still be found.
        if (i == 4) continue;
        const std::string got = large ? AllPieces(s.cursor) : std::string(reinterpret_cast<const char*>(e.contents), e.size);
        EXPECT_EQ(got, kEntries[i].contents) << i << " compressed " << compress << " step " << step;
        if (large) EXPECT_TRUE(StreamedContentsIntact(s.cursor, e.checksum));
      }
      FileEntry extra;
      EXPECT_EQ(ReadFileEntry(s.cursor, h, extra), kErrorEntryExtent);
    }
  }
}

// The first pass finds the damage; the second reads the entries before it and gives the error at it.
TEST(StreamedPayload, DamageFoundFirstIsRaisedAtItsEntry) {
  Bytes sizes;
  const Bytes payload = Payload(kEntries, sizes);
  const size_t contents1 = std::string(payload.begin(), payload.end()).find(kEntries[1].contents);
  ASSERT_NE(contents1, std::string::npos);
  struct {
    const char* what;
    size_t at;
    bool cut;  // cut the payload there instead of changing the byte
    int error;
  } cases[] = {
      {"large contents damaged", contents1 + 500, false, kErrorEntryChecksum},
      {"cut inside large contents", contents1 + 500, true, kErrorEntryExtent},
      {"cut in the large entry's texts", contents1 + 1000 + 4 + 24 + 4, true, kErrorEntryExtent},
  };
  const ArchiveHeader h = Header(sizes);
  for (auto& c : cases) {
    for (bool compress : {false, true}) {
      Bytes damaged = payload;
      if (c.cut) damaged.resize(c.at);
      else damaged[c.at] ^= 0x55;
      Streamed s(damaged, compress, 7);
      ASSERT_TRUE(s.Start(true));
      ScanFileEntries(s.cursor, h);
      EXPECT_EQ(s.stream.failed_index, 1) << c.what;
      EXPECT_EQ(s.stream.failed_error, c.error) << c.what;
      ASSERT_TRUE(s.Start(false));
      FileEntry e;
      EXPECT_EQ(ReadFileEntry(s.cursor, h, e), 0) << c.what;
      EXPECT_EQ(ReadFileEntry(s.cursor, h, e), c.error) << c.what;
    }
  }
}

// Contents that differ in the second pass from what the first one checked are told apart.
TEST(StreamedPayload, ChangeBetweenPassesIsSeen) {
  Bytes sizes;
  const Bytes payload = Payload(kEntries, sizes);
  const ArchiveHeader h = Header(sizes);
  Streamed s(payload, false, 4096);
  ASSERT_TRUE(s.Start(true));
  ScanFileEntries(s.cursor, h);
  ASSERT_EQ(s.stream.failed_index, -1);
  const size_t at = std::string(payload.begin(), payload.end()).find(kEntries[1].contents.substr(0, 20));
  ASSERT_NE(at, std::string::npos);
  s.stored[at + 3] ^= 1;
  ASSERT_TRUE(s.Start(false));
  FileEntry e;
  ASSERT_EQ(ReadFileEntry(s.cursor, h, e), 0);
  ASSERT_EQ(ReadFileEntry(s.cursor, h, e), 0);
  ASSERT_TRUE(e.in_pieces);
  AllPieces(s.cursor);
  EXPECT_FALSE(StreamedContentsIntact(s.cursor, e.checksum));
}

}  // namespace
