/*
 * Holds the process's one OpenedArchive, constructed on the first Archive() call.
 */
#include "startup/archive_state_win.h"

OpenedArchive& Archive() {
  static OpenedArchive archive;
  return archive;
}
