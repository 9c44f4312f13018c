/*
 * Numbers the non-empty texts in order, leaving an empty name at the index of each empty one.
 */
#include "startup/page_files.h"

Array<String> PageFileNames(const Array<String>& texts, const char* stem) {
  Array<String> names(texts.Count());
  int position = 0;
  for (int i = 0; i < texts.Count(); ++i) {
    if (texts[i].IsEmpty()) continue;
    ++position;
    // An empty text before the only real one still gives the plain name; one after it gives "1".
    const bool single = position == 1 && i == texts.Count() - 1;
    names[i] = single ? FormatString("%s.txt", stem) : FormatString("%s%d.txt", stem, position);
  }
  return names;
}
