// The dimension editor: the user reviews and changes the current gear before the analysis.
#pragma once

namespace marvane {

// Runs the editor in the prompt strip below the gear diagram; dimensions entered as 0 are worked
// out by the design aids, and the changed gear may be saved under a new title.
void data();

}  // namespace marvane
