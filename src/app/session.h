// Running the program under a front end: the headless run and the terminal run.
#pragma once

#include "app/options.h"

namespace marvane {

// A headless run as the options give it; returns the exit status. Bad options, an unreadable or
// faulty key script, an unwritable shot folder or trace file are refused with status 2.
int run_headless(const Options& options);

// The program in the terminal it was started from (no graphics screen).
int run_in_terminal();

}  // namespace marvane
