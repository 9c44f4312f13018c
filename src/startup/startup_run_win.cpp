/*
 * Chains the start-up steps in a fixed order: the archive has to be open before its header can
 * supply the settings key that loads the script.
 */
#include "startup/startup_run.h"

#include "startup/archive.h"
#include "startup/archive_errors.h"
#include "startup/install_run.h"
#include "startup/install_script_load.h"
#include "startup/installation_sequence.h"

void RunInstallation() {
  MemoryStream script;
  OpenArchive(script);
  const int error = LoadInstallScript(script, OpenedArchiveHeader().settings_key, InstallerFileSize());
  if (error) ArchiveError(error);
  ReadStub();
  StartFirstPassEarly();

  InstallRun run;
  RunInstallationSequence(run);
  RunExtractionAndCompletion(run);
}
