// uninstall/undo_actions.h
// The uninstaller's undo actions, each undoing one thing the installation did from what the uninstall
// record and Uninstall.DAT saved. None of them stops the uninstallation; the two kinds of error lines go
// to the uninstaller's error report.
#pragma once

#include "core/array.h"
#include "core/registry_key.h"
#include "core/string.h"

// One line of Uninstall.DAT's [Associations] section: keys under HKEY_CLASSES_ROOT and the verb.
struct AssociationTriple {
  String extension;
  String file_class;
  String verb;
};

// Puts back the default values the associations replaced (from the backup values named after the display
// name) and removes the keys and verbs the installation made.
void RestoreAssociations(const Array<AssociationTriple>& triples, const String& display_name);

// Removes the fonts of ProductFonts (asking for each with ProductFlags bit 4 unless AutomaticMode), then
// deletes the value ProductFonts from the open record key.
void RemoveFonts(RegistryKey& record, const String& product_fonts);

// Removes the files, class keys and folders of Uninstall.DAT's file list, moving the progress bar from 10 to
// 90 percent; a present file that cannot be deleted is recorded again and reported in error_report.
void RemoveListedItems(const String& file_list, String& error_report);

// Removes the product's Start-menu folder and its parents while they are empty, stopping at the Programs
// folder; a blank or climbing ProductStartMenu removes nothing.
void RemoveStartMenuFolder(int shortcut_mode, const String& product_start_menu);

// Lowers the SharedDLLs counts of SharedFiles and deletes the files whose count reaches zero; false when
// the SharedDLLs key cannot be opened.
bool ReleaseSharedFiles(const String& shared_files);

// Removes the product's own key under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER Software with its empty
// parents, then deletes the value ProductRegistry from the open record key.
void RemoveProductKeys(RegistryKey& record, const String& product_registry);

// Removes the whole installation folder (ProductFlags bit 10).
void RemoveInstallFolder(const String& install_dir);
