/*
 * Peels a leading quoted text off a string in one pass, consuming the closing quote before the
 * scan stops.
 */
#include "core/quoted_text.h"

String TakeQuotedText(String& text) {
  String content;
  if (text[0] != '"') return content;
  int pos = 1;
  while (pos < text.Length()) {
    const char c = text[pos];
    if (c == '"' && text[pos + 1] == '"') {
      content.Append('"');
      pos += 2;
      continue;
    }
    ++pos;
    if (c == '"') break;
    content.Append(c);
  }
  text.RemoveLeft(pos);
  return content;
}
