// The labelled diagram of the radial valve gear in the upper screen, and the table of the current
// gear's dimensions in the prompt strip below it.
#pragma once

#include <array>
#include <string>

namespace marvane {

// The strip below the diagram where the table stands and every question is asked.
inline constexpr int kStripTop = 325;

// Longest line of the table; a longer one is cut to this.
inline constexpr int kTableLineLength = 80;

// The table's texts for the current record and the mid-gear slide angle: the title, then the five
// lines of dimensions. They stand 15 pixels apart from y = 20 of the strip.
std::array<std::string, 6> table_lines();

// Draws the diagram on the full screen once, then leaves the strip as the viewport (clipped), the
// colour blue on light grey and the line style dashed.
void picture();

// Clears the strip and writes the table in it.
void table();

}  // namespace marvane
