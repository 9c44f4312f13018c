// The payload of the opened archive. A stored payload that the section holds whole is used in place, as the
// loader mapped it. Any other payload is read in pieces, twice: the first pass pulls every stored byte from
// the section or the file (DataInFile) and the volume files, asking for them, adds up the checksum, decodes
// the one block of a compressed payload and reads every file entry, so that the checksum, the decoding and
// the entries are known good before the first file is written; the second pass reads them again for the
// extraction. Memory stays bounded by the decoder's window and one piece, whatever the payload's size.
#include <windows.h>

#include <cstring>
#include <utility>

#include "actions/folder_variables.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/memory.h"
#include "core/path.h"
#include "core/system_folder.h"
#include "startup/archive.h"
#include "startup/archive_errors.h"
#include "startup/archive_state_win.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/install_script_load.h"
#include "startup/little_endian.h"
#include "startup/payload_stream.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "startup/volume_files.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/text_table.h"

namespace {

// The fault of a DataInFile read, which has no number.
constexpr char kDataInFileUnreadable[] = "Error code 2: failed to read archive data";

// Opens the volume and tests its serial; false for a volume that is too small or has another serial.
bool OpenVolume(File& volume, const String& path, uint32_t serial, bool& opened) {
  opened = volume.Open(path, kOpenExisting | kNoWrite | kShareRead) == kFileOpened;
  if (!opened) return false;
  uint8_t head[4];
  const bool right = volume.Size() > 4 && volume.Read(head, 4) && LoadLE32(head) == serial;
  if (!right) volume.Close();
  return right;
}

// The question for a missing or wrong volume; not OK asks whether to cancel the run.
void AskForVolume(const String& path, int number, int attempts) {
  const String drive = DriveLetterOf(path);
  const String text = VolumePromptText(GetMessageText(26), GetMessageText(30), number, drive[0], attempts);
  const int answer = MessageBoxA(static_cast<HWND>(OwnerWindow()), text.c_str(), GetMessageText(27),
                                 MB_OKCANCEL | MB_ICONQUESTION);
  if (answer != IDOK) ConfirmCancel();
}

// Asks for the volume until it is there with the right serial: a missing one again and again, a wrong one
// (too small, unreadable or another serial) with message 30 in front.
void WaitForVolume(File& volume, const String& path, uint32_t serial, int number) {
  for (int attempts = 0;;) {
    if (attempts >= 1) AskForVolume(path, number, attempts);
    bool opened = false;
    if (OpenVolume(volume, path, serial, opened)) return;
    attempts = opened ? 2 : attempts + 1;
  }
}

int64_t Smaller(int64_t a, int64_t b) { return a < b ? a : b; }

// The bytes the installer file holds, from the section or from the file after it (DataInFile).
int64_t PayloadInProgramFile(const OpenedArchive& a, int64_t payload_size) {
  if (!Settings().data_in_file) {
    const int64_t available = int64_t(a.header.section_data_size) - a.header.payload_offset;
    return available > 0 ? Smaller(available, payload_size) : 0;
  }
  const int64_t start = int64_t(a.section.pointer_to_raw_data) + a.header.payload_offset;
  return a.file_size > start ? Smaller(a.file_size - start, payload_size) : 0;
}

// false when the program file cannot be positioned at a DataInFile payload.
bool PositionStoredSource(StoredSource& s, OpenedArchive& a, int64_t payload_size, bool first_pass) {
  s.volume.Close();
  s.archive = &a;
  s.section = nullptr;
  s.section_left = s.file_left = s.volume_left = 0;
  s.volume_number = 2;
  s.sum = Checksum32Stream();
  s.payload_size = s.missing = payload_size;
  s.serial = Settings().first_volume_serial;
  s.first_pass = first_pass;
  s.on_thread = s.failed = false;
  const int64_t in_file = PayloadInProgramFile(a, payload_size);
  if (!Settings().data_in_file) {
    s.section = a.section_bytes + a.header.payload_offset;
    s.section_left = in_file;
    return true;
  }
  s.file_left = in_file;
  return !in_file || a.file.Seek(int64_t(a.section.pointer_to_raw_data) + a.header.payload_offset);
}

void StartStoredSource(StoredSource& s, OpenedArchive& a, int64_t payload_size, bool first_pass) {
  if (!PositionStoredSource(s, a, payload_size, first_pass)) ShowFatalError(kDataInFileUnreadable);
}

void OpenNextVolume(StoredSource& s) {
  if (s.first_pass) SetProgressPercent(int(5 + (s.payload_size - s.missing) * 30 / s.payload_size));
  const String path = VolumeFilePath(ModuleFolderOf(ProgramFilePath()), Settings().archive_name, s.volume_number);
  WaitForVolume(s.volume, path, s.serial, s.volume_number);
  ++s.serial;
  ++s.volume_number;
  // A volume with more data than is missing gives only what is missing.
  s.volume_left = Smaller(s.volume.Size() - 4, s.missing);
}

size_t ReadStored(void* context, uint8_t* dest, size_t count) {
  StoredSource& s = *static_cast<StoredSource*>(context);
  size_t done = 0;
  while (done < count && s.missing > 0) {
    const int64_t want = Smaller(int64_t(count - done), s.missing);
    int64_t got = 0;
    if (s.section_left) {
      got = Smaller(want, s.section_left);
      std::memcpy(dest + done, s.section, size_t(got));
      s.section += got;
      s.section_left -= got;
    } else if (s.file_left) {
      got = Smaller(want, s.file_left);
      if (!s.archive->file.Read(dest + done, int(got))) {
        if (!s.on_thread) ShowFatalError(kDataInFileUnreadable);
        s.failed = true;
        s.missing = 0;
        break;
      }
      s.file_left -= got;
    } else {
      if (s.volume_left == 0) OpenNextVolume(s);
      got = Smaller(want, s.volume_left);
      if (!s.volume.Read(dest + done, int(got))) ArchiveError(kErrorVolumeUnreadable);
      s.volume_left -= got;
    }
    done += size_t(got);
    s.missing -= got;
  }
  if (s.first_pass) UpdateChecksum32(s.sum, dest, done);
  return done;
}

// The rest of the stored bytes, read only for the checksum, through scratch (kPayloadPiece bytes).
void DrainStoredSource(StoredSource& s, MemoryStream& scratch) {
  while (ReadStored(&s, scratch.MutableData(), kPayloadPiece)) {
  }
}

// Whether a pass over the payload that did not start lacked the decoder's memory (a stored payload's pass
// fails for nothing else); otherwise the block's head was wrong, which is a verdict of its own.
bool LackedDecoderMemory(const OpenedArchive& a, bool compressed) {
  return !compressed || BlockStreamState(a.stream.decoded) == kBlockStreamNoMemory;
}

// The second pass. A compressed payload in the installer file is decoded on a thread of its own ahead of the
// extraction. With volumes, which may have to be asked for, and for a stored payload (reading ahead gained
// nothing measurable there) the installer's thread reads as it goes.
void StartSecondPass(OpenedArchive& a, bool compressed, bool volumes) {
  PayloadStream& stream = a.stream;
  if (compressed && !volumes) {
    StartStoredSource(a.stored_source, a, a.header.payload_size, false);
    a.stored_source.on_thread = true;
    const ByteSource stored{&a.stored_source, ReadStored};
    if (!OpenBlockStream(stream.decoded, stored, stream.window, stream.piece)) ReportOutOfMemory(kDecodeWindow);
    if (StartReadAhead(a.read_ahead, ByteSource{&stream.decoded, ReadBlockStream}, stream.piece)) {
      if (!StartPayloadPass(stream, ReadAheadSource(a.read_ahead), false, false)) ReportOutOfMemory(stream.piece);
      return;
    }
  }
  StartStoredSource(a.stored_source, a, a.header.payload_size, false);
  if (!StartPayloadPass(stream, ByteSource{&a.stored_source, ReadStored}, compressed, false) &&
      LackedDecoderMemory(a, compressed))
    ReportOutOfMemory(kDecodeWindow);
}

// A block whose copies reach farther back than the window: the old way, the stored bytes assembled at
// their full size and decoded whole.
PayloadCursor DecodeWholePayload(OpenedArchive& a, size_t size) {
  if (!a.payload.Reserve(size)) ReportOutOfMemory(size);
  StartStoredSource(a.stored_source, a, int64_t(size), false);
  a.payload.SetSize(ReadStored(&a.stored_source, a.payload.MutableData(), size));
  MemoryStream decoded;
  if (!DecodeBlock(a.payload.Data(), a.payload.Size(), &decoded)) ArchiveError(kErrorPayloadDecode);
  a.payload = std::move(decoded);
  WaitMinimumStepTime(Settings().minimum_step_time);
  return PayloadCursor{a.payload.Data(), a.payload.Size(), 0, 0};
}

// The first pass's start, on a positioned stored source: the block's head read (a wrong one is a verdict),
// the memory of the pass had. Returns the size of what could not be had, 0 when all is there.
size_t OpenFirstPass(OpenedArchive& a, bool compressed) {
  FirstPass& f = a.first_pass;
  f.compressed = compressed;
  f.cursor = PayloadCursor();
  f.cursor.stream = &a.stream;
  f.decoded = StartPayloadPass(a.stream, ByteSource{&a.stored_source, ReadStored}, compressed, true);
  if (!f.decoded && LackedDecoderMemory(a, compressed)) return kDecodeWindow;
  return f.scratch.Reserve(kPayloadPiece) ? 0 : kPayloadPiece;
}

// The first pass after its start: every file entry read, the block decoded to its end, the rest of the
// stored bytes summed. It shows no box (it may run on its own thread): its verdicts are a.first_pass's.
void FinishFirstPass(OpenedArchive& a) {
  FirstPass& f = a.first_pass;
  if (f.decoded) ScanFileEntries(f.cursor, a.header);
  if (f.decoded && f.compressed) f.decoded = FinishBlockStream(a.stream.decoded);
  DrainStoredSource(a.stored_source, f.scratch);
}

DWORD WINAPI RunFirstPass(void* context) {
  FinishFirstPass(*static_cast<OpenedArchive*>(context));
  return 0;
}

// The first pass on the installer's own thread, or the verdicts of the one started early.
void TakeFirstPass(OpenedArchive& a, bool compressed) {
  FirstPass& f = a.first_pass;
  if (f.thread) {
    WaitForSingleObject(static_cast<HANDLE>(f.thread), INFINITE);
    CloseHandle(static_cast<HANDLE>(f.thread));
    f.thread = nullptr;
    if (a.stored_source.failed) ShowFatalError(kDataInFileUnreadable);
    return;
  }
  StartStoredSource(a.stored_source, a, a.header.payload_size, true);
  if (const size_t missing = OpenFirstPass(a, compressed)) ReportOutOfMemory(missing);
  FinishFirstPass(a);
}

// The first pass, its verdicts in their order (checksum, then decoding) and the start of the second pass.
PayloadCursor StreamPayload(OpenedArchive& a, size_t size, bool compressed) {
  const InstallScript& s = Settings();
  const bool volumes = PayloadInProgramFile(a, int64_t(size)) < int64_t(size);
  if (!volumes) {
    WaitMinimumStepTime(s.minimum_step_time);
    SetProgressStep(62, 36);
  }
  PayloadStream& stream = a.stream;
  TakeFirstPass(a, compressed);
  const bool decoded = a.first_pass.decoded;
  const bool reaches_far = compressed && BlockStreamState(stream.decoded) == kBlockStreamFarCopy;
  if (compressed && BlockStreamState(stream.decoded) == kBlockStreamNoMemory) ReportOutOfMemory(kDecodeWindow);
  if (volumes) {
    WaitMinimumStepTime(s.minimum_step_time);
    SetProgressStep(62, 36);
  }
  if (FinishChecksum32(a.stored_source.sum) != a.header.payload_checksum) ArchiveError(kErrorPayloadChecksum);
  WaitMinimumStepTime(s.minimum_step_time);
  if (compressed) {
    SetProgressStep(29, 40);
    if (reaches_far) return DecodeWholePayload(a, size);
    if (!decoded) ArchiveError(kErrorPayloadDecode);
    WaitMinimumStepTime(s.minimum_step_time);
  }
  StartSecondPass(a, compressed, volumes);
  return PayloadCursor{nullptr, 0, 0, 0, &stream};
}

// Whether the payload is read in pieces, and whether it is compressed.
bool StreamedPayload(const OpenedArchive& a, bool& compressed) {
  const size_t size = size_t(a.header.payload_size);
  compressed = ProductFlagSet(kFlagCompressPayload) && size != 0;
  const int64_t available = int64_t(a.header.section_data_size) - a.header.payload_offset;
  return compressed || Settings().data_in_file || available < int64_t(size);
}

}  // namespace

void StartFirstPassEarly() {
  OpenedArchive& a = Archive();
  FirstPass& f = a.first_pass;
  bool compressed = false;
  const int64_t size = a.header.payload_size;
  if (!StreamedPayload(a, compressed) || PayloadInProgramFile(a, size) < size) return;
  // Anything that would need a box now is left to LoadPayload, which meets it again in its place.
  if (!PositionStoredSource(a.stored_source, a, size, true)) return;
  a.stored_source.on_thread = true;
  if (OpenFirstPass(a, compressed)) return;
  DWORD id = 0;
  f.thread = CreateThread(nullptr, 0, RunFirstPass, &a, 0, &id);
  if (f.thread) SetThreadPriority(static_cast<HANDLE>(f.thread), THREAD_PRIORITY_BELOW_NORMAL);
}

PayloadCursor LoadPayload() {
  OpenedArchive& a = Archive();
  const InstallScript& s = Settings();
  const size_t size = size_t(a.header.payload_size);
  bool compressed = false;
  if (StreamedPayload(a, compressed)) return StreamPayload(a, size, compressed);

  const uint8_t* stored = a.section_bytes + a.header.payload_offset;
  WaitMinimumStepTime(s.minimum_step_time);
  SetProgressStep(62, 36);
  if (Checksum32(stored, size) != a.header.payload_checksum) ArchiveError(kErrorPayloadChecksum);
  WaitMinimumStepTime(s.minimum_step_time);
  return PayloadCursor{stored, size, 0, 0};
}

void NextFileEntry(PayloadCursor& cursor, FileEntry& entry) {
  const int error = ReadFileEntry(cursor, Archive().header, entry);
  if (error && Archive().stored_source.failed) ShowFatalError(kDataInFileUnreadable);
  if (error) ArchiveError(error);
  PollMessages();
}
