#include "startup/startup_run.h"

#include "startup/archive.h"
#include "startup/archive_errors.h"
#include "startup/install_script_load.h"
#include "startup/process.h"

void RunInstallation() {
  MemoryStream script;
  OpenArchive(script);
  const int error = LoadInstallScript(script, OpenedArchiveHeader().settings_key, InstallerFileSize());
  if (error) ArchiveError(error);
  ReadStub();

  // The installation sequence begins here. Until it exists the run loads the payload and reads every file
  // entry, as extraction will, so that each archive fault is found and reported.
  PayloadCursor cursor = LoadPayload();
  FileEntry entry;
  for (int32_t i = 0; i < OpenedArchiveHeader().file_count; ++i) NextFileEntry(cursor, entry);
  ExitInstaller();
}
