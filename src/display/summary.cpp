// The row of valve events under the oval diagram.
#include "display/summary.h"

#include <cstdio>

#include "platform/graphics.h"

namespace marvane {

namespace {

// One value right-aligned in 9 characters; a value too large for them widens its column
// rather than being cut short, with a blank before it so that it stays apart from the figure
// before it ("0.500-1000..." would read as one number).
std::string column(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%9.*f", decimals, value);
  std::string text(length, '\0');
  std::snprintf(text.data(), text.size() + 1, "%9.*f", decimals, value);
  return text.front() == ' ' ? text : " " + text;
}

std::string cut_column(const std::optional<double>& cut) {
  return cut ? column(*cut, 1) : std::string(kNeverCut);
}

}  // namespace

std::string valve_event_fields(const ValveEvents& events, double maxdie) {
  return column(events.front_lead, 3) + column(events.front_port, 3) +
         cut_column(events.front_cut) + column(events.back_lead, 3) + column(events.back_port, 3) +
         cut_column(events.back_cut) + column(maxdie, 3);
}

void summary(const double* pistrav, const double* valtrav, double maxdie, double os, double lap,
             int run) {
  summary(valve_events(pistrav, valtrav, os, lap), maxdie, run);
}

void summary(const ValveEvents& events, double maxdie, int run) {
  // Five blanks leave the slide angle column to the number the user typed.
  const std::string row = "     " + valve_event_fields(events, maxdie);
  outtextxy(50, 320 + 15 * run, row.c_str());
}

}  // namespace marvane
