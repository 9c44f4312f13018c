// uninstall/product_key_removal.h
// The product's own key below Software, as the record's ProductRegistry names it, and the parents that go
// with it while they are empty. Keys that hold Windows' or every program's settings are never the product's.
#pragma once

#include "core/string.h"

// ProductRegistry without leading and trailing backslashes; "" when nothing remains or when its first part is
// Microsoft, Classes or Policies (ignoring case).
String RemovableProductKey(const String& product_registry);

// The key above: the text before the last backslash; "" when there is none.
String ParentKeyPath(const String& key);
