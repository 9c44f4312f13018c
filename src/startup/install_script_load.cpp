// startup/install_script_load.cpp
#include "startup/install_script_load.h"

// Constructed on the first call; every caller shares this one object.
InstallScript& Settings() {
  static InstallScript settings;
  return settings;
}
