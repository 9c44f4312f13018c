#include "startup/startup_run.h"

#include "startup/process.h"

void PrepareEnvironmentPaths() {}

void RunInstallation() { ExitInstaller(); }
