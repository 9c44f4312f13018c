// tools/tolp/product_flags.cpp
#include "product_flags.h"

#include <cstring>

// Translates between ProductFlags bit numbers and the words a manifest uses for them, with one
// table serving both directions. Both lookups walk the rows from the top and stop at the row whose
// name is null, so that row must stay last and no earlier row may have a null name. Bits 3, 13,
// 30, 34 and 39 have no row, so a bit number cannot serve as an index into the table. The settings
// printer takes its [flags] keys from here, so renaming a flag also changes the printed manifest.
const ProductFlagName kProductFlagNames[] = {
    {0, "refuse_reinstall", "refuse to install over a previous installation (message 9)"},
    {1, "uninstaller_start_menu_shortcut", "Start-menu shortcut to the uninstaller (with register_uninstall)"},
    {2, "register_uninstall", "register for uninstallation: shared folder, uninstaller, record, Uninstall.DAT"},
    {4, "uninstall_asks_fonts", "the uninstaller asks before removing each font"},
    {5, "compress_payload", "the file data is one compressed block"},
    {6, "always_save_log", "always save Install.LOG, not only after errors"},
    {7, "directory_dialog", "let the user choose the installation folder"},
    {8, "automatic", "no questions and no dialogs except the password"},
    {9, "uninstall_automatic", "the uninstaller asks no questions"},
    {10, "uninstall_removes_folder", "the uninstaller removes the whole installation folder"},
    {11, "replace_at_restart", "a file that cannot be written is replaced at the next restart"},
    {12, "add_to_path", "add the installation folder to the PATH"},
    {14, "restart_required", "a restart is required after the installation"},
    {15, "save_background_bitmap", "keep the background bitmap for the uninstaller's window"},
    {16, "update", "the product is an update of master_product, which must be installed"},
    {17, "confirm_shared_removal", "the uninstaller asks before deleting an unused shared file"},
    {18, "verify_written_files", "verify each written file and retry when it differs"},
    {19, "clear_attributes_on_retry", "clear read-only, hidden and system before the second write attempt"},
    {20, "detailed_log", "one log line per copied file and per shortcut"},
    {21, "disable_cancel", "the progress dialog's Cancel button is disabled"},
    {22, "no_completion_message", "no message box at the end of a successful installation"},
    {23, "quiet_pre_install_batch", "run the pre-installation batch hidden, without PAUSE lines"},
    {24, "quiet_post_install_batch", "run the post-installation batch hidden, without PAUSE lines"},
    {25, "quiet_exit_batch", "run the exit batch hidden, without PAUSE lines"},
    {26, "quiet_uninstall_batch1", "run the first uninstall batch hidden, without PAUSE lines"},
    {27, "quiet_uninstall_batch2", "run the second uninstall batch hidden, without PAUSE lines"},
    {28, "no_reinstall_question", "do not ask before reinstalling over a previous installation"},
    {29, "no_installer_window", "no background window"},
    {31, "confirm_install_dir", "ask for confirmation of the folder chosen in the directory dialog"},
    {32, "verify_stub_checksum", "refuse to run when the program bytes before the archive changed"},
    {33, "uninstaller_desktop_shortcut", "desktop shortcut to the uninstaller (with register_uninstall)"},
    {35, "error_boxes_in_automatic_mode", "show error boxes also in automatic mode"},
    {36, "compare_versions_on_reinstall", "on reinstall, compare versions to choose the question"},
    {37, "refuse_network_folder", "refuse an installation folder beginning with two backslashes"},
    {38, "uninstaller_shortcut_in_uninstall_dir", "shortcut to the uninstaller beside it (with register_uninstall)"},
    {40, "whole_screen_window", "the background window covers the whole screen, not the work area"},
    {41, "ask_restart_in_automatic_mode", "in automatic mode, still ask before restarting"},
    {42, "fixed_window_title", "the window title does not follow a change of language"},
    {43, "no_opening_prompt", "no opening question"},
    {44, "warn_old_previous_version", "on reinstall, warn when the installed version is below minimum_previous_version"},
    {45, "uninstaller_offers_restart", "the uninstaller offers a restart at its end"},
    {46, "save_readme_files", "save the readme texts as files in the installation folder"},
    {47, "save_license_files", "save the licence texts as files in the installation folder"},
    {-1, nullptr, nullptr},
};

// The name must not be null, since strcmp reads it. The match is exact, case included: "update"
// gives 16, "Update" gives -1. The result is a bit position, not a mask.
int ProductFlagBit(const char* name) {
  for (const ProductFlagName* f = kProductFlagNames; f->name; ++f)
    if (std::strcmp(f->name, name) == 0) return f->bit;
  // Bit 0 is a valid answer (refuse_reinstall), so a caller must test for a negative result, not
  // for zero.
  return -1;
}

// Returns the table's own string literal, which lives as long as the program and must not be
// freed.
const char* ProductFlagNameOf(int bit) {
  // The loop leaves at the end row before comparing its bit, so asking for -1 also gives nullptr.
  for (const ProductFlagName* f = kProductFlagNames; f->name; ++f)
    if (f->bit == bit) return f->name;
  // Reached for the gaps in the table and for bits above 47. PrintFlags then lists the bare number
  // under extra_bits, so bit 13 is kept as 13 instead of being dropped.
  return nullptr;
}
