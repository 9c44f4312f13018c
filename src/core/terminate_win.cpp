// The program is built without exceptions, yet the C++ library's default terminate handler would still link
// in its name demangler and unwinder (about 70 KB of every installer). A terminate can only come from a broken
// internal invariant, so it ends like any failed internal check.
#include "core/fatal.h"

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { InternalFatalError(__FILE__, __LINE__); }
}  // namespace __gnu_cxx
