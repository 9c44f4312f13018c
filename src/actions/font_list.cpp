/*
 * Keeps a product's fonts as one text of quoted name and file pairs, and decides which fonts
 * belong in it. ProductFontPairs reads back what ProductFontsPair writes, and ShouldListFont
 * compares a new font with the pairs read from an earlier list.
 */
#include "actions/font_list.h"

#include "core/quoted_text.h"

namespace {

String Quoted(const String& text) {
  String quoted = text;
  quoted.Replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

String TakeNextQuoted(String& text) {
  text.TrimLeft();
  return TakeQuotedText(text);
}

bool ListsName(const Array<FontPair>& pairs, const String& name) {
  for (const FontPair& pair : pairs) {
    if (pair.name.EqualsIgnoreCase(name)) return true;
  }
  return false;
}

bool ListsFile(const Array<FontPair>& pairs, const String& file_name) {
  for (const FontPair& pair : pairs) {
    if (pair.file_name.EqualsIgnoreCase(file_name)) return true;
  }
  return false;
}

}  // namespace

String ProductFontsPair(const String& name, const String& file_name) {
  // The closing space lets pairs be joined without a separator.
  return Quoted(name) + " " + Quoted(file_name) + " ";
}

Array<FontPair> ProductFontPairs(const String& product_fonts) {
  Array<FontPair> pairs;
  String rest = product_fonts;
  for (;;) {
    FontPair pair;
    pair.name = TakeNextQuoted(rest);
    if (pair.name.IsEmpty()) break;
    pair.file_name = TakeNextQuoted(rest);
    // A name without a file ends the reading, and the pairs before it are kept.
    if (pair.file_name.IsEmpty()) break;
    pairs.Append(pair);
  }
  return pairs;
}

bool ShouldListFont(const Array<FontPair>& previous, const String& name, const String& file_name, bool file_existed,
                    bool name_registered) {
  // A file that was there before and is not in the earlier list did not come from this product.
  if (file_existed && !ListsFile(previous, file_name)) return false;
  return !name_registered || ListsName(previous, name);
}
