// ui/language_name.h
// The part of the system's language name that the language list is searched for: the name up to its first
// "(", then up to its first space, tab, CR or LF ("English (United States)" -> "English").
#pragma once

#include "core/string.h"

String LanguageNamePrefix(const char* locale_name);
