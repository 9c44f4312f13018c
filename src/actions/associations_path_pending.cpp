// File associations and the PATH change are built on their own; until then these steps do nothing.
#include "actions/file_associations.h"
#include "actions/path_change.h"

void MakeFileAssociations(InstallRun&) {}
String ModifyPath(bool) { return String(); }
