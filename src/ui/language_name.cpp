// ui/language_name.cpp
#include "ui/language_name.h"

// Cuts at the bracket first, then at the first blank; a name with neither comes back whole.
String LanguageNamePrefix(const char* locale_name) {
  String name(locale_name);
  int bracket = name.Find('(');
  if (bracket >= 0) name = name.Left(bracket);
  int space = name.FindAnyOf(" \t\r\n");
  if (space >= 0) name = name.Left(space);
  return name;
}
