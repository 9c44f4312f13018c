/*
 * Opens or creates the product's key under both registry roots and reports one error text, whether
 * one or both fail.
 */
#include "actions/product_keys.h"

#include "core/registry_key.h"
#include "startup/install_script_load.h"

namespace {

bool CreateSoftwareKey(const String& path, bool per_user) {
  RegistryKey key;
  return key.OpenSoftwareKey(path, per_user, 0) != kRegOpenFailed;
}

}  // namespace

void CreateProductKeys(InstallRun& run) {
  const String& path = Settings().product_registry;
  // Both calls run before the test, so a machine failure does not skip the user key.
  const bool machine = CreateSoftwareKey(path, false);
  const bool user = CreateSoftwareKey(path, true);
  if (machine && user) return;
  run.error_report += "Error creating registry keys:\r\n";
  run.error_report += path;
  run.error_report += "\r\n\r\n";
}
