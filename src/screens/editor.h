// The dimension editor: the user reviews and changes the current gear before the analysis.
#pragma once

namespace marvane {

// Runs the editor in the prompt strip below the gear diagram; dimensions entered as 0 are worked
// out by the design aids, and the changed gear may be saved under a new title.
void data();

// Works out the mid-gear slide angle and shows the dimension table in the strip. A gear that the
// analysis could not place, or that holds a dimension no field could hold, is not an ending: its
// reason stands at the top of the strip, above the table, for the editor to mend.
void show_gear();

}  // namespace marvane
