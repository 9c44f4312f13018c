// Removing the product's own registry key under both roots.
#include "core/registry_key.h"
#include "uninstall/product_key_removal.h"
#include "uninstall/undo_actions.h"

namespace {

// The key with everything below it, then each key above it while it holds nothing; Software itself is
// never reached.
void RemoveKeyAndEmptyParents(const String& key, bool per_user) {
  RegistryKey registry;
  if (registry.DeleteSoftwareKey(key, per_user, 0) != kRegDeleted) return;
  for (String parent = ParentKeyPath(key); !parent.IsEmpty(); parent = ParentKeyPath(parent)) {
    if (registry.DeleteSoftwareKey(parent, per_user, kRegOnlyIfEmpty) != kRegDeleted) return;
  }
}

}  // namespace

void RemoveProductKeys(RegistryKey& record, const String& product_registry) {
  if (product_registry.IsEmpty()) return;
  const String key = RemovableProductKey(product_registry);
  if (!key.IsEmpty()) {
    RemoveKeyAndEmptyParents(key, false);
    RemoveKeyAndEmptyParents(key, true);
  }
  record.DeleteValue("ProductRegistry");
}
