// tools/tolp/default_messages.cpp
// The English default of every message. "<product>" stands for the product name and "<os>" for the
// Windows folder; the runtime substitutes both when it first looks a text up.
#include "default_messages.h"

#include <cctype>
#include <cstring>

namespace {

// The position in the table is the message number; the numbers in the comments have no effect, so
// an entry inserted or dropped shifts all those after it. The first string lists the conversions
// supplied for the message, in order and without flags or widths, and the text beside it uses
// exactly those. CheckMessageOverride measures replacement texts against that list, so it has to
// change together with the arguments the runtime passes. An empty list marks a text that is shown
// without formatting.
const MessageDefault kDefaults[kMessageCount] = {
    /* 0 */ {"", "<product>"},
    /* 1 */ {"", "This will install <product> on your computer.\r\n\r\nDo you want to continue?"},
    /* 2 */ {"", "<product> Setup"},
    /* 3 */ {"", "A previous installation of <product> was found."},
    /* 4 */ {"", "The same version of <product> is already installed."},
    /* 5 */ {"", "An older version of <product> is installed."},
    /* 6 */ {"", "A newer version of <product> is already installed."},
    /* 7 */ {"", "Do you want to install <product> into this folder again?"},
    /* 8 */ {"", "Preparing the installation..."},
    /* 9 */ {"", "<product> is already installed on this computer.\r\n\r\n"
                 "Remove the installed copy before installing it again."},
    /* 10 */ {"%s", "<product> was removed, but some items could not be removed:\r\n\r\n%s"},
    /* 11 */ {"", "Choose the folder to install <product> into:"},
    /* 12 */ {"%s", "%s must be installed before this product can be installed."},
    /* 13 */ {"%d", "This installation program is corrupt.  This is usually caused by a faulty download, but it "
                    "can also be caused by a virus on your computer.  The installation cannot proceed.\r\n\r\n"
                    "Delete the corrupted installer (to prevent caching), then re-download it.  If the problem "
                    "persists, check your system for viruses.\r\n\r\nError code: %d"},
    /* 14 */ {"", "The folder name is not a valid full path:"},
    /* 15 */ {"", "<product> Uninstall"},
    /* 16 */ {"%c", "Drive %c: does not exist.  Please choose another folder."},
    /* 17 */ {"", "<product> cannot be installed into the root folder of a drive.  Please choose a folder."},
    /* 18 */ {"%s", "<product> cannot be installed into %s itself.  Please choose a folder inside it."},
    /* 19 */ {"%s%c%s", "There is not enough free disk space for <product>.\r\n\r\n"
                        "Space needed: %s\r\nSpace free on drive %c: %s\r\n\r\nDo you want to continue anyway?"},
    /* 20 */ {"", "<product> Setup"},
    /* 21 */ {"", "Error"},
    /* 22 */ {"%s", "<product> will be installed into the existing folder\r\n%s\r\n\r\nIs this correct?"},
    /* 23 */ {"%s", "The folder\r\n%s\r\ndoes not exist and will be created.\r\n\r\nIs this correct?"},
    /* 24 */ {"", "Installation Folder"},
    /* 25 */ {"", "Failed to create the folder"},
    /* 26 */ {"%d%c", "Please insert disk %d into drive %c: and press OK."},
    /* 27 */ {"", "Next Disk"},
    /* 28 */ {"", "Do you really want to cancel the installation of <product>?"},
    /* 29 */ {"", "Decompressing the installation data..."},
    /* 30 */ {"", "The disk in the drive is not the right one, or its file could not be read."},
    /* 31 */ {"", "Failed to create"},
    /* 32 */ {"", "Registering <product>..."},
    /* 33 */ {"", "Uninstall <product>"},
    /* 34 */ {"", "<product> was removed from your computer."},
    /* 35 */ {"", "Remove Shared File"},
    /* 36 */ {"", "The installation is complete."},
    /* 37 */ {"", "Windows must be restarted to complete the installation of <product>.\r\n\r\n"
                  "Do you want to restart now?"},
    /* 38 */ {"%s", "%s"},
    /* 39 */ {"", "Installing <product>..."},
    /* 40 */ {"%s", "The installation of <product> finished with errors.\r\n\r\n"
                    "The details are in the log file\r\n%s\r\n\r\nDo you want to view it now?"},
    /* 41 */ {"", "Installation Errors"},
    /* 42 */ {"", "<product> was installed successfully."},
    /* 43 */ {"", "Installation Complete"},
    /* 44 */ {"", "Licence Agreement"},
    /* 45 */ {"", "I &Agree"},
    /* 46 */ {"", "I &Decline"},
    /* 47 */ {"", "Please read the following licence agreement.  You must accept it to install <product>."},
    /* 48 */ {"", "OK"},
    /* 49 */ {"", "Cancel"},
    /* 50 */ {"", "Read Me"},
    /* 51 */ {"", "Please read the following information before installing <product>."},
    /* 52 */ {"", "&Browse..."},
    /* 53 */ {"", "Do you want to remove <product> and all of its components from your computer?"},
    /* 54 */ {"", "<product> Setup"},
    /* 55 */ {"", "<product> Uninstall"},
    /* 56 */ {"%s", "The font \"%s\" was installed with <product>.\r\n\r\nDo you want to remove it?"},
    /* 57 */ {"", "Remove Font"},
    /* 58 */ {"", "Failed to delete"},
    /* 59 */ {"%s", "The shared file\r\n%s\r\nis no longer used by any program.\r\n\r\n"
                    "Do you want to remove it?  If in doubt, choose No."},
    /* 60 */ {"", ""},
    /* 61 */ {"%s", "<product> cannot be installed on %s."},
    /* 62 */ {"", "Checking the installation data..."},
    /* 63 */ {"", ""},
    /* 64 */ {"", ""},
    /* 65 */ {"", "<product> Setup"},
    /* 66 */ {"", "<product> cannot be installed into a network folder.  Please choose a local folder."},
    /* 67 */ {"", "Removing files..."},
    /* 68 */ {"", "Removing the registration..."},
    /* 69 */ {"", "Finishing..."},
    /* 70 */ {"", "Preparing to remove <product>..."},
    /* 71 */ {"", "Removing <product>..."},
    /* 72 */ {"", "The installed version of <product> is too old for this update.\r\n\r\n"
                  "Press OK to install it anyway, or Cancel to stop."},
    /* 73 */ {"%s", "No files can be created in the folder\r\n%s\r\n\r\nPlease choose another folder."},
    /* 74 */ {"", "Windows must be restarted to finish removing <product>.\r\n\r\nDo you want to restart now?"},
    /* 75 */ {"", "Password"},
    /* 76 */ {"", "This installation is protected.  Please enter the password:"},
};

}  // namespace

// n must be between 0 and kMessageCount - 1; it is used as an index directly.
const MessageDefault& DefaultMessage(int n) { return kDefaults[n]; }

// Reduces a printf text to its bare conversions, so that two texts can be compared by the
// arguments they take. "%-5s of %u, 100%%" gives "%s%d": flags, width and precision are dropped,
// and the doubled percent sign takes no argument. On false, conversions holds only what was found
// before the part that could not be accepted.
bool FormatConversions(const std::string& text, std::string& conversions) {
  conversions.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    ++i;
    // i already stands on the second percent sign and the loop steps past it; otherwise that sign
    // would begin a conversion of its own.
    if (i < text.size() && text[i] == '%') continue;
    while (i < text.size() && std::strchr("-+ #0", text[i])) ++i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
    // The text ended inside a conversion, as in "Save 50%".
    if (i >= text.size()) return false;
    const char c = text[i];
    // Length modifiers and a width given as * end here too, so "%ld" and "%*d" are refused: they
    // would take arguments of another size or number than the table lists. A space counts as a
    // flag, so "100% sure" is read as a %s conversion, just as printf reads it.
    if (!std::strchr("dicsuxX", c)) return false;
    conversions += '%';
    // The integer conversions all take one argument of int size and differ only in how it is
    // shown, so a translation may write %u or %x where the table has %d. c and s stay distinct.
    conversions += (c == 'i') ? 'd' : (c == 'u' || c == 'x' || c == 'X') ? 'd' : c;
  }
  return true;
}

// Returns an empty string when the text can replace message n, otherwise the end of a sentence for
// the caller to complete. The text's conversions must be a beginning of the supplied list. For
// message 19, with "%s%c%s", a text using "%s%c" passes, while "%c%s" is refused because the first
// argument would be read as the wrong type, and so is a text with a fourth conversion.
std::string CheckMessageOverride(int n, const std::string& text) {
  const MessageDefault& d = DefaultMessage(n);
  std::string found;
  if (!FormatConversions(text, found)) {
    // Without arguments the text is not used as a format, so a stray percent sign does no harm,
    // and the same goes for conversions that were recognised.
    if (!*d.arguments) return "";  // shown as it stands
    return "contains a % conversion the installer cannot supply; write %% for a percent sign";
  }
  // Fewer conversions than supplied is safe: printf ignores the arguments left over.
  if (!*d.arguments || std::string(d.arguments).compare(0, found.size(), found) == 0) return "";
  // Both lists are shown in reduced form, so %5u in the text is reported as %d.
  return std::string("may use only the conversions \"") + d.arguments + "\" in this order, but uses \"" + found +
         "\"";
}
