/*
 * Applies the record's name rule to the current run; each call works the name out again from the
 * process state and settings.
 */
#include "actions/folder_variables.h"
#include "actions/record_display_name.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"

String RecordDisplayName() {
  return RecordDisplayNameOf(Process().DisplayName, Settings().uninstall_data, ExpandFolderVariables);
}

String UninstallerDisplayName() {
  const String name = RecordDisplayName();
  return name.IsBlank() ? Process().UninstallKeyName : name;
}
