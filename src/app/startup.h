// The start of a run: the fixed sequence from the title screen to the analysis.
#pragma once

namespace marvane {

// The start-up sequence, from the title screen to the end of the analysis.
void main_sequence();

}  // namespace marvane
