/*
 * Joins the composed error text to the fatal error box, which ends the run.
 */
#include "startup/archive_errors.h"

#include "startup/process.h"
#include "ui/text_table.h"

void ArchiveError(int code) { ShowFatalError(ArchiveErrorText(code, GetMessageText(13)).c_str()); }
