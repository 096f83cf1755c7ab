// The title screen, on the text screen at the start of a run.
#pragma once

namespace marvane {

void preface();

}  // namespace marvane
