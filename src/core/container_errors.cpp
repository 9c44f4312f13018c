// The fatal reports of the container templates, kept out of the headers.
#include "core/array.h"
#include "core/fatal.h"
#include "core/stack.h"

void VectorIndexError(const char* type_name, int index, int count) {
  FatalErrorFormat("Vector<%s>[%d]\r\nmax_index = %d", type_name, index, count - 1);
}

void StackPopError(const char* type_name) { FatalErrorFormat("Stack<%s>::pop", type_name); }
