// The start of a run: the title screen and the fixed sequence from title to analysis.
#pragma once

namespace marvane {

void preface();

// The start-up sequence, from the title screen to the end of the analysis.
void main_sequence();

}  // namespace marvane
