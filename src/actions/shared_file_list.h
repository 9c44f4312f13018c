// actions/shared_file_list.h
// The SharedFiles text of the uninstall record: the shared files whose SharedDLLs reference count an
// installation raised, each entry "\"" + full path + marker + "\"", the entries joined by ";". The marker is
// at most one character: none (a plain shared file, deleted when its count reaches zero), " " (the file is
// kept: its count is still lowered, but it is never unregistered or deleted), "^" (a COM server,
// unregistered before it is deleted) or the byte 0xA9 (a type library, unregistered before it is deleted).
// Entries are not escaped: a path never holds a quote. The installer and the uninstaller both read the
// text with these functions.
#pragma once

#include "core/array.h"
#include "core/string.h"

constexpr char kSharedKeepMarker = ' ';
constexpr char kSharedComServerMarker = '^';
constexpr char kSharedTypeLibraryMarker = '\xA9';

// One entry with its markers taken off.
struct SharedFileEntry {
  String path;
  bool com_server = false;
  bool keep = false;
  bool type_library = false;
};

// Removes the markers from the end of an entry: a final "^", then a final space, then a final byte 0xA9,
// each only when it is the last character at that moment; what remains is the path.
SharedFileEntry SplitSharedFileEntry(const String& entry);

// Takes the first entry of a SharedFiles text: the quoted text at its start (TakeQuotedText), split from its
// markers, then one ";" after it. False when no path remains, which ends the list: the text then holds
// whatever followed that empty entry.
bool TakeSharedFileEntry(String& text, SharedFileEntry& entry);

// Every entry of a SharedFiles text, up to the first one without a path.
Array<SharedFileEntry> ReadSharedFileEntries(const String& text);

// Appends an entry (a path followed by its marker) to a SharedFiles text, after a ";" when the text is not
// empty.
void AppendSharedFileEntry(String& text, const String& entry);

// The entry with its marker replaced by the keep marker.
String KeptSharedFileEntry(const String& entry);

// A queued shared file that was on disk before this run, that no product counts (its SharedDLLs count,
// after the previous installation's references were released, is 0 or missing) and that the previous
// installation of this product did not list as its own (without the keep marker) belongs to the system or
// to another program: the installation stores it with the keep marker, so that uninstalling never deletes
// a file it did not bring.
bool IsForeignSharedFile(const String& path, bool existed_before, int64_t count,
                         const Array<SharedFileEntry>& previous);
