/*
 * Turns a registry path into one that may be deleted and steps from a key to its parent, working
 * on the text alone.
 */
#include "uninstall/product_key_removal.h"

namespace {

const char* const kSystemKeys[] = {"Microsoft", "Classes", "Policies"};

}  // namespace

String RemovableProductKey(const String& product_registry) {
  String key = product_registry;
  while (key.BeginsWith("\\")) key.RemoveLeft(1);
  while (key.EndsWith("\\")) key.RemoveRight(1);
  // Only the first part is compared, so "Microsoft\Foo" is refused but "Foo\Microsoft" passes.
  const int end = key.Find('\\');
  const String first = end < 0 ? key : key.Left(end);
  for (const char* system_key : kSystemKeys) {
    if (first.EqualsIgnoreCase(system_key)) return String();
  }
  return key;
}

String ParentKeyPath(const String& key) {
  const int separator = key.Find("\\", key.Length(), String::kBackward);
  return separator < 0 ? String() : key.Left(separator);
}
