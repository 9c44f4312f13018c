/*
 * Accepts or refuses a file name by its text alone.
 */
#include "core/folder.h"

#include "core/path.h"

bool IsEnumerableName(const String& name) {
  if (name.IsEmpty() || name == "." || name == "..") return false;
  return !ContainsAnyOf(name.c_str(), kForbiddenPathChars);
}
