// The state of the interactive program's run: the current gear record and what the editor and
// the analysis share about it.
#pragma once

#include "gear/joints.h"
#include "gear/locodata.h"

namespace marvane {

struct ProgramState {
  ProgramState() = default;
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  locodata record{};
  locodata* const x = &record;  // the current gear record, one for the whole run
  double lead = 0;              // required lead; not part of the record
  double w_mid = 0;             // slide angle at mid gear, degrees
  Joints joints{};              // the last position the moving picture drew
};

// The one state of this run.
extern ProgramState program;

// Fills the current record with the demonstration gear; `lead` is left alone.
void defaults();

// Puts the state back as it is when the program starts (for tests and new runs).
void reset_state();

}  // namespace marvane
