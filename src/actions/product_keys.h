// actions/product_keys.h
// The product's own registry key (the ProductRegistry setting), created empty under HKEY_LOCAL_MACHINE
// and HKEY_CURRENT_USER Software.
#pragma once

#include "startup/install_run.h"

// Creates both keys; when either cannot be created, the key text goes to the run's error report.
void CreateProductKeys(InstallRun& run);
