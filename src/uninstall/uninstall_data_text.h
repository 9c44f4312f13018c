// uninstall/uninstall_data_text.h
// The content of Uninstall.DAT, an ANSI text file in up to three parts, with no header and nothing after:
//
//   the file list     one line per item, each ended by CR LF: a file path, "~" + a folder, "!" + a class key
//   CR LF CR LF "[Strings]" CR LF
//                     "~n" CR LF + text CR LF for each saved message, in kSavedMessages order; a text may hold
//                     line breaks, an empty text gives an empty line
//   CR LF CR LF "[Associations]" CR LF + lines "extension~!~class~!~verb" CR LF
//                     only when there is at least one association
//
// The messages are those the uninstaller shows, in the language the installation ran in, with "<product>"
// and "<os>" already replaced.
#pragma once

#include "core/string.h"

constexpr int kSavedMessages[] = {10, 15, 20, 30, 34, 35, 39, 49, 53, 55, 56, 57, 58, 59, 67, 68, 69, 70, 71, 74};

// The whole file; message_text gives the text of a message number. Built by appending, so no part is limited
// in length.
String UninstallDataText(const String& file_list, const char* (*message_text)(int), const String& associations);
