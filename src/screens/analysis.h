// The analysis loop: oval diagrams or the moving picture for up to five slide angles.
#pragma once

namespace marvane {

// Runs the analysis on the current gear and closes the graphics screen at its end.
void core();

}  // namespace marvane
