// startup/page_files.h
// The licence and readme texts saved as files in the installation folder: "readme.txt" for a single text,
// else "readme1.txt", "readme2.txt", ... by position among the texts that are not empty.
#pragma once

#include "core/array.h"
#include "core/string.h"

// One name per text, "" for an empty text. A text gets stem + ".txt" when it is the first non-empty text
// and also the list's last element; otherwise stem + its position among the non-empty texts + ".txt".
Array<String> PageFileNames(const Array<String>& texts, const char* stem);
