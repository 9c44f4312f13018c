// tools/tolp/product_flags.h
// The readable names of the ProductFlags bits, as an author writes them in the [flags] table of a manifest.
#pragma once

#include <cstdint>

struct ProductFlagName {
  int bit;
  const char* name;
  const char* meaning;  // one line, shown by `tolp inspect` and in the docs
};

// Every named bit, in bit order; ends with {-1, nullptr, nullptr}.
extern const ProductFlagName kProductFlagNames[];

// The bit of a name, or -1 when no bit has that name.
int ProductFlagBit(const char* name);

// The name of a bit, or nullptr when the bit has none (unnamed bits are carried along unchanged).
const char* ProductFlagNameOf(int bit);

