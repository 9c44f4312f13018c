/*
 * Creates the one shared state on first use and returns it by reference.
 */
#include "startup/process_state.h"

ProcessState& Process() {
  static ProcessState state;
  return state;
}
