// Opening the program's own file: the section through the PE headers of the file, the archive header through
// the section as the loader mapped it, the stub and the tail through the file.
#include <windows.h>

#include "core/file.h"
#include "core/file_result.h"
#include "startup/archive.h"
#include "startup/archive_errors.h"
#include "startup/archive_section.h"
#include "startup/archive_settings.h"
#include "startup/archive_state_win.h"
#include "startup/checksum32.h"
#include "startup/install_script_load.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "startup/uninstaller_image.h"

namespace {


void OpenOwnFile(File& file) {
  const String& path = Process().InstallSource;
  const int result = file.Open(path, kOpenExisting | kNoWrite | kShareRead);
  if (result == kFileOpened) return;
  ShowFatalErrorFormat("Error code 1: The varnobe could not open itself.\r\nFilename: %s\r\nError #%d: %s",
                       path.c_str(), result, FileResultText(result));
}

// Searches the first kPeHeadBytes of the file, or all of a shorter one. A failed reserve or read
// leaves head at size 0, which FindArchiveSection reports as kErrorPeOffset, so an unreadable file
// is not mistaken for a program without an archive.
void FindSection(OpenedArchive& a) {
  const int64_t head_size = a.file_size < int64_t(kPeHeadBytes) ? a.file_size : int64_t(kPeHeadBytes);
  MemoryStream head;
  if (head_size > 0 && head.Reserve(size_t(head_size))) {
    head.SetSize(size_t(head_size));
    if (!a.file.Seek(0) || !a.file.Read(head.MutableData(), int(head_size))) head.SetSize(0);
  }
  int code = 0;
  switch (FindArchiveSection(head.Data(), head.Size(), a.section, code)) {
    case SectionSearch::kFound:
      return;
    case SectionSearch::kError:
      ArchiveError(code);
    case SectionSearch::kNotFound:
      ShowFatalError(
          "This program performs installations and uninstallations.\r\nThere is no installation archive "
          "present.\r\nNo Uninstallation parameters were specified.\r\n\r\nYou should not delete this program "
          "or execute it directly.");
  }
}

// Reads `size` bytes at `offset` of the file to the end of image; false when they cannot be read.
bool AppendFileBytes(File& file, int64_t offset, int64_t size, MemoryStream& image) {
  if (size <= 0) return true;
  const size_t at = image.Size();
  if (size > 0x7FFFFFFF || !file.Seek(offset)) return false;
  // The size grows before the read, so a failed read leaves unfilled bytes at the end; ReadStub
  // ends the run in that case.
  image.SetSize(at + size_t(size));
  return file.Read(image.MutableData() + at, int(size));
}

}  // namespace

void OpenArchive(MemoryStream& script) {
  OpenedArchive& a = Archive();
  OpenOwnFile(a.file);
  a.file_size = a.file.Size();
  FindSection(a);
  // Proves only that the position can be reached: the header below comes from the mapped section,
  // and ReadStub seeks for itself.
  if (!a.file.Seek(a.section.pointer_to_raw_data)) ArchiveError(kErrorCannotSeek);

  // The module handle is the load address of the running image, so adding the section's virtual
  // address gives its mapped bytes. a.header keeps pointers into them.
  a.section_bytes = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr)) + a.section.virtual_address;
  const HeaderCheck check = ReadArchiveHeader(a.section_bytes, ArchiveSectionExtent(a.section), a.header);
  if (check.version_refused)
    ShowFatalErrorFormat("The installer version (%.1f) does not match the version of TOLP (%.1f).  Close all "
                         "applications and reinstall TOLP.",
                         16.0, ArchiveVersionNumber(a.header.version));
  // A refused version comes with error 0, so this test alone would let it through.
  if (check.error) ArchiveError(check.error);
  if (!DecodeSettingsBlock(a.header, script)) ArchiveError(kErrorSettingsDecode);
}

const ArchiveHeader& OpenedArchiveHeader() { return Archive().header; }

int64_t InstallerFileSize() { return Archive().file_size; }

// Joins the bytes before the section and those after the archive data in one buffer, then edits
// that copy. With a stub of 0x8000 bytes and a tail from 0x20000 in a file of 0x21000, the image
// starts out as 0x8000 + 0x1000 = 0x9000 bytes.
void ReadStub() {
  OpenedArchive& a = Archive();
  const InstallScript& s = Settings();
  const uint32_t stub_size = a.section.pointer_to_raw_data;
  const uint64_t tail_start = UninstallerTailStart(a.section, a.header, s.data_in_file != 0);
  // A file that ends at or before tail_start has no tail; AppendFileBytes takes the 0 as success.
  const int64_t tail_size = a.file_size > int64_t(tail_start) ? a.file_size - int64_t(tail_start) : 0;

  MemoryStream& image = a.uninstaller_image;
  if (a.file_size < stub_size || !image.Reserve(size_t(stub_size) + size_t(tail_size)))
    ArchiveError(kErrorStubUnreadable);
  if (!AppendFileBytes(a.file, 0, stub_size, image)) ArchiveError(kErrorStubUnreadable);
  // Must precede the edits below, since the checksum covers the stub as stored in the file.
  if (ProductFlagSet(kFlagVerifyStubChecksum) && Checksum32(image.Data(), stub_size) != a.header.stub_checksum)
    ArchiveError(kErrorStubChecksum);
  if (!AppendFileBytes(a.file, int64_t(tail_start), tail_size, image)) ArchiveError(kErrorTailUnreadable);

  EditUninstallerImage(image.MutableData(), stub_size, a.section);
  // The returned length becomes the image's size before the patch is applied, so the patch is
  // bounded by what remains.
  image.SetSize(DropCertificateTable(image.MutableData(), image.Size(), stub_size, a.section, tail_start));
  const String& patch = s.uninstaller_patch;
  ApplyUninstallerPatch(image.MutableData(), image.Size(), s.uninstaller_patch_offset,
                        reinterpret_cast<const uint8_t*>(patch.c_str()), size_t(patch.Length()));
}

const MemoryStream& UninstallerImage() { return Archive().uninstaller_image; }
