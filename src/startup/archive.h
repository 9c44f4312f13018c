// startup/archive.h
// The archive of the running installer: opened once at start-up, the stub read after the install script, the
// payload loaded at the start of extraction, then walked entry by entry. Every fault ends the run through
// ArchiveError (or the two unnumbered messages "Error code 1" and "Error code 2"); these calls return only
// on success.
#pragma once

#include "startup/archive_header.h"
#include "startup/file_entry.h"
#include "startup/memory_stream.h"

// Opens InstallSource, finds the ".tolp" section, tests the header and decodes the settings block into
// script. Shows the "no installation archive present" message for a program without the section.
void OpenArchive(MemoryStream& script);

// The header of the opened archive (its FileSizeList gives the sizes for the disk space estimate).
const ArchiveHeader& OpenedArchiveHeader();

// The size of the program's own file.
int64_t InstallerFileSize();

// After the install script: reads the file outside the section, tests the stub checksum (ProductFlags bit
// 32) and builds the UninstallerImage, with the UninstallerPatch applied when it fits.
void ReadStub();

// The program without its archive section: what is written as the uninstaller.
const MemoryStream& UninstallerImage();

// Starts the first pass over a payload the program file holds whole and that is read in pieces (compressed, or
// DataInFile) on a thread of its own, below normal priority, so that it runs while the questions are asked and
// the progress dialog opens. It shows nothing: LoadPayload takes its verdicts, in their usual order, where the
// pass would otherwise run; anything that would need a box at the start is left to LoadPayload.
void StartFirstPassEarly();

// Assembles the payload (section, or the file with DataInFile, then the volumes, asking for them), tests its
// checksum, decodes it when ProductFlags bit 5 is set; the cursor stands at the first file entry.
PayloadCursor LoadPayload();

// Reads the next file entry at the cursor.
void NextFileEntry(PayloadCursor& cursor, FileEntry& entry);
