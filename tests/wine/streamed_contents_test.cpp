// Contents larger than a piece written from a streamed payload: into the target piece by piece, checked
// after writing by size and checksum, never tried a second time once taken, and into the temporary file of
// a replacement when the target is locked (the pieces are not taken by an open that fails).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "actions/install_file_writer.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "memory_source.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/little_endian.h"
#include "startup/payload_stream.h"
#include "startup/process_state.h"
#include "ui/text_table.h"

namespace {

// Builds a payload with one large entry in memory, positions a cursor at its contents and lets
// WriteInstallFile pull them out piece by piece. Pieces can be handed out only once, so each write
// needs a fresh call of Entry, which restarts the stream and the cursor. The contents it returns
// point at the fixture's own cursor, and the cases ask that same cursor afterwards whether
// everything came through intact. The cases cover a plain write, a writer that fails midway and a
// target held open by another handle.
constexpr uint64_t kVerify = 1ull << 18;
constexpr int32_t kNoTime[6] = {0, 0, 0, -1, -1, -1};

void Put32(std::vector<uint8_t>& p, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  p.insert(p.end(), b, b + 4);
}

// One stored entry of three pieces and a bit, read in two passes: the cursor stands at its contents.
class StreamedContents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flags and texts belong to the whole process, so they are saved before being changed and put
    // back in TearDown.
    saved_flags_ = Process().ProductFlags;
    saved_texts_ = ProcessTextTable();
    Process().ProductFlags = 0;
    // Gives the failure report a known beginning, which the full-disk case compares.
    StoreSingleLanguageText(ProcessTextTable(), 31, "Not written:");
    // The extra 100 bytes make the last piece a short one. The product is formed before the shift,
    // and bits 13 to 20 are kept, so the first bytes are 0, 187 and 119. The width of size_t does
    // not change them.
    for (size_t i = 0; i < 3 * kPayloadPiece + 100; ++i) contents_.push_back(static_cast<uint8_t>(i * 2654435761u >> 13));
    const char name[] = "big.bin";
    // sizeof counts the terminating null, so eight bytes go in and the name ends where the reader
    // expects it to.
    payload_.assign(name, name + sizeof name);
    for (uint32_t v : {0u, 0u, 0xFFFFFFFFu}) Put32(payload_, v);
    payload_.insert(payload_.end(), contents_.begin(), contents_.end());
    // The checksum comes after the contents, so it can be compared only once they have been read
    // through.
    Put32(payload_, Checksum32(contents_.data(), contents_.size()));
    for (int i = 0; i < 6; ++i) Put32(payload_, 0);
    payload_.insert(payload_.end(), 4, 0);  // texts 1, 3, 4 and 5
    // The size is not part of the entry but sits in a table of its own. The header keeps a pointer
    // into this vector, which must not grow or move afterwards.
    Put32(sizes_, uint32_t(contents_.size()));
    header_.file_count = 1;
    header_.file_sizes = sizes_.data();
    folder_ = JoinPath(GetStartupPaths().temp_dir, "varnobe_streamed");
    CreateFolderTree(folder_);
  }
  void TearDown() override {
    Process().ProductFlags = saved_flags_;
    ProcessTextTable() = saved_texts_;
  }

  // The entry read by the second pass, its contents not yet taken.
  FileContents Entry() {
    source_ = MemorySource{&payload_, 0};
    cursor_ = PayloadCursor();
    cursor_.stream = &stream_;
    // The first pass runs over the entries only to scan them. It uses up the source, which is why
    // the source is rewound and the cursor made anew before the second pass, the one that delivers
    // the contents.
    EXPECT_TRUE(StartPayloadPass(stream_, ByteSource{&source_, ReadMemory}, false, true));
    ScanFileEntries(cursor_, header_);
    source_.at = 0;
    cursor_ = PayloadCursor();
    // A new cursor has lost its stream, so it is attached again.
    cursor_.stream = &stream_;
    EXPECT_TRUE(StartPayloadPass(stream_, ByteSource{&source_, ReadMemory}, false, false));
    FileEntry entry;
    EXPECT_EQ(ReadFileEntry(cursor_, header_, entry), 0);
    // Confirms that the entry is large enough to be streamed; otherwise the cases would not test
    // pieces at all.
    EXPECT_TRUE(entry.in_pieces);
    FileContents contents;
    contents.size = entry.size;
    // Calling Entry again resets this cursor, so contents from an earlier call must not be used
    // after that.
    contents.pieces = &cursor_;
    contents.checksum = entry.checksum;
    return contents;
  }
  // Removes what an earlier run left, so a file found later was written by the case. The last case
  // also calls it just to clean up.
  String Target(const char* name) {
    const String path = JoinPath(folder_, name);
    DeleteFileA(path.c_str());
    return path;
  }
  bool Holds(const String& path) {
    return CompareFile(path, reinterpret_cast<const char*>(contents_.data()), static_cast<int>(contents_.size()));
  }

  std::vector<uint8_t> contents_, payload_, sizes_;
  ArchiveHeader header_;
  PayloadStream stream_;
  MemorySource source_{&payload_};
  PayloadCursor cursor_;
  String folder_, report_, log_;
  uint64_t saved_flags_ = 0;
  TextTable saved_texts_;
};

TEST_F(StreamedContents, WrittenPieceByPieceAndCheckedByChecksum) {
  for (uint64_t flags : {0ull, kVerify}) {
    Process().ProductFlags = flags;
    const String target = Target("big.bin");
    // Fetched inside the loop, because the first write has already taken the pieces.
    FileContents contents = Entry();
    EXPECT_TRUE(WriteInstallFile(target, contents, kNoTime, 0xFFFFFFFF, false, report_, log_));
    EXPECT_TRUE(contents.taken);
    EXPECT_TRUE(StreamedContentsIntact(cursor_, contents.checksum));
    EXPECT_TRUE(Holds(target));
    EXPECT_TRUE(report_.IsEmpty()) << report_.c_str();
  }
}

// The replacement writer has no parameter for a counter, so it counts here; the case sets it to
// zero before use.
int g_attempts = 0;

// Takes the pieces, writes the first one and fails as a full disk would.
bool FailAfterTheFirstPiece(File& file, const String& target, FileContents& contents) {
  ++g_attempts;
  file.Open(target, kCreateAlways);
  // Tells the caller that the stream has moved on and that a second attempt could not get the same
  // bytes.
  contents.taken = true;
  size_t count = 0;
  if (const uint8_t* piece = NextContentsPiece(*contents.pieces, &count)) file.Write(piece, static_cast<int>(count));
  // Set last, because the write before it may change the error code.
  SetLastError(ERROR_DISK_FULL);
  return false;
}

TEST_F(StreamedContents, PiecesTakenAreNotTriedAgain) {
  const String target = Target("full disk.bin");
  FileContents contents = Entry();
  g_attempts = 0;
  EXPECT_FALSE(WriteInstallFile(target, contents, kNoTime, 0xFFFFFFFF, false, report_, log_, FailAfterTheFirstPiece));
  EXPECT_EQ(g_attempts, 1);
  // Only the first of four pieces was read, so the cursor has not seen the contents to their end.
  EXPECT_FALSE(StreamedContentsIntact(cursor_, contents.checksum)) << "not all pieces were handed out";
  EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES) << "the cut target is deleted";
  EXPECT_TRUE(report_.BeginsWith(("\r\nNot written: " + target + "\r\n").c_str())) << report_.c_str();
}

TEST_F(StreamedContents, LockedTargetGetsThePiecesThroughItsReplacement) {
  const String target = Target("locked big.bin");
  ASSERT_TRUE(WriteWholeFile(target, "old", 3));
  // Share mode 0 makes every other open of the target fail while this handle lives, so the direct
  // write gets no file and takes no pieces.
  HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FileContents contents = Entry();
  // False here means only that the target was not written now. That the replacement worked is seen
  // from the log and the temporary file.
  EXPECT_FALSE(WriteInstallFile(target, contents, kNoTime, 0xFFFFFFFF, true, report_, log_));
  CloseHandle(held);
  const int start = log_.Find("Temporary file is \"") + 19;
  // The text searched for is 19 characters long, so a negative result from Find would give a start
  // below 19.
  ASSERT_GE(start, 19) << log_.c_str() << report_.c_str();
  const String temporary = log_.Mid(start, log_.Find("\"", start) - start);
  EXPECT_TRUE(Holds(temporary)) << temporary.c_str();
  EXPECT_TRUE(StreamedContentsIntact(cursor_, contents.checksum));
  DeleteFileA(temporary.c_str());
  Target("locked big.bin");
}

}  // namespace
