// actions/record_display_name.h
// The product's display name as its uninstall record ends up holding it: the display name of the run (/n:
// included), replaced by an UninstallData entry of that name, which the record writes after it. The
// uninstaller shows that name, and the association backups are named after it, so the installation and the
// uninstaller must agree on it.
#pragma once

#include "core/array.h"
#include "core/string.h"
#include "startup/install_script.h"

// The record's DisplayName value; "" when it ends with none. The last entry named DisplayName (ignoring
// case, as registry names do) decides: its value after `expand`, a REG_DWORD entry (type 4) as the decimal
// text the number reads back as; an empty text or a zero number deletes the value.
String RecordDisplayNameOf(const String& display_name, const Array<UninstallData>& entries,
                           bool (*expand)(String&));

// Windows: RecordDisplayNameOf for this run (its display name, the settings' entries, the folder variables).
String RecordDisplayName();
// The name the uninstaller works under: RecordDisplayName, or the uninstall key name when that is blank.
String UninstallerDisplayName();
