// core/quoted_text.h
// Quoted texts at the start of a longer text, as the command line and the lists the installation saves
// for its uninstaller (fonts, shared files) write them: "a ""quoted"" word" stands for a "quoted" word.
#pragma once

#include "core/string.h"

// When text begins with a double quote: the content up to the next single quote ("" inside stands for one
// quote), removed from text together with its closing quote (without one, everything after the opening
// quote is taken and text becomes empty). Otherwise "" and text stays as it is.
String TakeQuotedText(String& text);
