// actions/font_list.h
// ProductFonts, the uninstall record's list of the fonts an installation added: pairs of quoted texts,
// "\"name\" \"file\" " each (registered name, file name in the fonts folder), a quote inside a text doubled.
// The uninstaller removes every font it lists, so a font is listed only when it is the product's own.
#pragma once

#include "core/array.h"
#include "core/string.h"

struct FontPair {
  String name;       // the registered name: the value's name in the system's Fonts key
  String file_name;  // the file in the fonts folder
};

// One pair as ProductFonts holds it, the trailing space included.
String ProductFontsPair(const String& name, const String& file_name);

// The pairs of a ProductFonts text, in order, up to the first that lacks a name or a file name.
Array<FontPair> ProductFontPairs(const String& product_fonts);

// A font just registered is listed when nothing of it was there before this run (no file, no value under
// its name), or when what was there came from the product's previous installation: the file and the name
// are each found in the previous ProductFonts (ignoring case). Otherwise the uninstaller would delete a
// file or a registration that belongs to someone else.
bool ShouldListFont(const Array<FontPair>& previous, const String& name, const String& file_name, bool file_existed,
                    bool name_registered);
