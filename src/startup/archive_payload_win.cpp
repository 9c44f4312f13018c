// The payload of the opened archive: used in place when the section holds it, otherwise assembled once, at
// its final size, from the file (DataInFile) and the volume files, then checked and, with ProductFlags bit 5,
// decoded as one block.
#include <windows.h>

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
#include "startup/process.h"
#include "startup/process_state.h"
#include "startup/volume_files.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/text_table.h"

namespace {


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

// Reads the volumes into the buffer until it holds P bytes.
void ReadVolumes(MemoryStream& buffer, size_t payload_size) {
  const InstallScript& s = Settings();
  const String folder = FolderPart(ProgramFilePath());
  uint32_t serial = s.first_volume_serial;
  for (int number = 2; buffer.Size() < payload_size; ++number) {
    const size_t missing = payload_size - buffer.Size();
    SetProgressPercent(int(5 + int64_t(payload_size - missing) * 30 / int64_t(payload_size)));
    const String path = VolumeFilePath(folder, s.archive_name, number);
    File volume;
    WaitForVolume(volume, path, serial, number);
    ++serial;
    // A volume with more data than is missing gives only what is missing: the buffer never grows past P.
    const int64_t data = volume.Size() - 4;
    const size_t take = data < int64_t(missing) ? size_t(data) : missing;
    const size_t at = buffer.Size();
    buffer.SetSize(at + take);
    if (!volume.Read(buffer.MutableData() + at, int(take))) ArchiveError(kErrorVolumeUnreadable);
  }
}

// With DataInFile: the file's bytes from PointerToRawData + O to its end, at most P.
void ReadPayloadFromFile(OpenedArchive& a, size_t payload_size) {
  const int64_t start = int64_t(a.section.pointer_to_raw_data) + a.header.payload_offset;
  const int64_t in_file = a.file_size > start ? a.file_size - start : 0;
  const size_t take = in_file < int64_t(payload_size) ? size_t(in_file) : payload_size;
  a.payload.SetSize(take);
  if (take && (!a.file.Seek(start) || !a.file.Read(a.payload.MutableData(), int(take))))
    ShowFatalError("Error code 2: failed to read archive data");
}

// The stored payload: in place in the section when it is all there, else assembled in the payload buffer.
const uint8_t* StoredPayload(OpenedArchive& a, size_t payload_size) {
  const bool data_in_file = Settings().data_in_file != 0;
  const int64_t available = int64_t(a.header.section_data_size) - a.header.payload_offset;
  if (!data_in_file && available >= int64_t(payload_size)) return a.section_bytes + a.header.payload_offset;
  if (!a.payload.Reserve(payload_size)) ReportOutOfMemory(payload_size);
  if (data_in_file) ReadPayloadFromFile(a, payload_size);
  else if (available > 0) a.payload.Append(a.section_bytes + a.header.payload_offset, size_t(available));
  if (a.payload.Size() < payload_size) ReadVolumes(a.payload, payload_size);
  return a.payload.Data();
}

}  // namespace

PayloadCursor LoadPayload() {
  OpenedArchive& a = Archive();
  const InstallScript& s = Settings();
  size_t size = size_t(a.header.payload_size);
  const uint8_t* stored = StoredPayload(a, size);

  WaitMinimumStepTime(s.minimum_step_time);
  SetProgressStep(62, 36);
  if (Checksum32(stored, size) != a.header.payload_checksum) ArchiveError(kErrorPayloadChecksum);
  WaitMinimumStepTime(s.minimum_step_time);

  if (ProductFlagSet(kFlagCompressPayload) && size != 0) {
    SetProgressStep(29, 40);
    MemoryStream decoded;
    if (!DecodeBlock(stored, size, &decoded)) ArchiveError(kErrorPayloadDecode);
    a.payload = std::move(decoded);
    stored = a.payload.Data();
    size = a.payload.Size();
    WaitMinimumStepTime(s.minimum_step_time);
  }
  return PayloadCursor{stored, size, 0, 0};
}

void NextFileEntry(PayloadCursor& cursor, FileEntry& entry) {
  const int error = ReadFileEntry(cursor, Archive().header, entry);
  if (error) ArchiveError(error);
  PumpMessages();
}
