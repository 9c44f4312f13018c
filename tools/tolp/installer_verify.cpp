/*
 * Checks an installer and prints either its first fault or a summary line. RunVerify opens the
 * file, tests the deletion dates, loads the payload and walks the entries, in that order, with one
 * InstallerFile and one InstallerFault passed along. A step that returns false has filled the
 * fault, which Refuse turns into output and exit code 1. Entries that cannot be placed as meant,
 * and bytes after the last entry, only raise a warning count.
 */
#include "installer_verify.h"

#include <cstdio>

#include "core/date.h"
#include "entry_place.h"
#include "installer_file.h"
#include "startup/archive_errors.h"

namespace {

// The runtime's message on one indented block: CR LF pairs as line breaks.
void PrintRuntimeText(const std::string& text) {
  // The indent is added at the start and after each line feed, so "a\r\nb" prints as two lines of
  // two spaces and a letter.
  std::string out = "  ";
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    out += text[i];
    if (text[i] == '\n') out += "  ";
  }
  std::printf("The installer would end with this message in its FATAL ERROR box:\n%s\n", out.c_str());
}

int Refuse(const InstallerFile& in, const InstallerFault& fault) {
  // The runtime's message is looked up by error number, so a fault with code 0 prints only its own
  // text.
  if (fault.code) {
    std::printf("%s: archive error %d: %s\n", in.path.c_str(), fault.code, fault.text.c_str());
    PrintRuntimeText(RuntimeErrorText(in, fault.code));
  } else {
    std::printf("%s: %s\n", in.path.c_str(), fault.text.c_str());
  }
  return 1;
}

// A deletion with a date condition whose value gives no date stops the run with 65 once a file matches.
bool CheckDeletionDates(const InstallScript& s, InstallerFault& fault) {
  for (const FileDeletion& d : s.file_deletions) {
    if (d.condition < 1 || d.condition > 3) continue;
    DateTime value;
    ParseDateTime(d.value.c_str(), DateClock{}, value);
    // Only the date part decides; what ParseDateTime returns is not used.
    if (!IsMissing(value.date)) continue;
    fault.code = kErrorDeletionDate;
    fault.text = std::string(ArchiveErrorMeaning(kErrorDeletionDate)) + ": \"" + d.value.c_str() + "\" of \"" +
                 d.pattern.c_str() + "\" (raised when a file matches)";
    return false;
  }
  return true;
}

// An entry fault, unless the payload's bytes failed under it (a volume taken away since the first pass).
bool EntryFault(const InstallerFile& in, int code, int32_t index, const FileEntry& entry, InstallerFault& fault) {
  // PayloadReadFailed fills the fault itself, so the entry's code must not overwrite it.
  if (PayloadReadFailed(in, fault)) return false;
  fault.code = code;
  fault.text = std::string(ArchiveErrorMeaning(code)) + " (entry " + std::to_string(index) +
               (entry.name.IsEmpty() ? "" : std::string(", \"") + entry.name.c_str() + "\"") + ")";
  return false;
}

// The second pass, as the installation reads it: contents given in pieces are read and tested again, as
// the runtime tests them after writing.
bool CheckEntries(InstallerFile& in, int& warnings, InstallerFault& fault) {
  PayloadCursor cursor = FileEntries(in);
  for (int32_t i = 0; i < in.header.file_count; ++i) {
    FileEntry entry;
    const int code = ReadNextEntry(in, cursor, entry);
    if (code) return EntryFault(in, code, i, entry, fault);
    // The callback accepts every piece, so false here means that the contents were cut short or do
    // not match the checksum.
    if (entry.in_pieces && !TakeContentsInPieces(cursor, entry, [](const uint8_t*, size_t) { return true; }))
      return EntryFault(in, kErrorEntryChecksum, i, entry, fault);
    EntryPlace place;
    std::string problem;
    switch (PlaceEntry(entry, in.script, place, problem)) {
      case PlaceResult::kPlaced: break;
      case PlaceResult::kBadKind:
        fault.code = kErrorEntryKind;
        fault.text = std::string(ArchiveErrorMeaning(kErrorEntryKind)) + ": " + std::to_string(entry.kind) + " of \"" +
                     entry.name.c_str() + "\"";
        return false;
      case PlaceResult::kNotAbsolute:
      case PlaceResult::kUnsafe:
        std::printf("%s: warning: \"%s\" is not installed as meant: %s\n", in.path.c_str(), entry.name.c_str(), problem.c_str());
        ++warnings;
        break;
    }
  }
  // Meaningful only after the loop, when the cursor has passed the last entry.
  const uint64_t after = BytesAfterEntry(in, cursor);
  if (after != 0) {
    std::printf("%s: warning: %llu bytes follow the last file entry\n", in.path.c_str(), static_cast<unsigned long long>(after));
    ++warnings;
  }
  return true;
}

}  // namespace

int RunVerify(const std::string& installer_path) {
  InstallerFile in;
  InstallerFault fault;
  if (!OpenInstallerFile(installer_path, in, fault)) return Refuse(in, fault);
  // With the flag on, a differing checksum has already failed in OpenInstallerFile, so this is
  // reached only when it is off.
  if (!in.stub_checksum_matches)
    std::printf("%s: note: the program bytes before the archive changed since the build; the installer does not "
                "test them (flags.verify_stub_checksum is off)\n", in.path.c_str());
  if (!CheckDeletionDates(in.script, fault) || !LoadInstallerPayload(in, fault)) return Refuse(in, fault);
  int warnings = 0;
  if (!CheckEntries(in, warnings, fault)) return Refuse(in, fault);
  std::printf("%s: no archive fault: %d file(s), payload %d bytes%s, %zu volume(s), settings %zu bytes%s\n",
              in.path.c_str(), in.header.file_count, in.header.payload_size, in.compressed ? " compressed" : "",
              in.volumes.size(), in.script_size, warnings ? ", with warnings" : "");
  // Warnings show in the summary but leave the exit code at 0.
  return 0;
}
