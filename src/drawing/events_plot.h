// The valve events over the reverser's range: the curves a designer reads to see whether the
// gear is balanced, front against back, notch by notch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/plot.h"
#include "drawing/sheet.h"
#include "gear/locodata.h"
#include "gear/valve_events.h"

namespace marvane::drawing {

// The events of one notch, or why the gear cannot turn a revolution there. Release and
// compression (per cent of the stroke, measured as cut-off is) come from the full analysis of
// the valve events; where they are not at hand they are left out of the plots.
struct NotchEvents {
  double w = 0;
  std::optional<std::string> failure;
  ValveEvents events;
  double maxdie = 0;
  std::optional<double> front_release, back_release, front_compression, back_compression;
};

// The plots as data: the slide angles and, for each panel, its series.
struct EventsPlot {
  std::vector<double> w;
  std::vector<Panel> panels;
  std::vector<std::string> failures;  // "slide angle: reason" for each notch without a revolution
};
EventsPlot events_plot(const std::vector<NotchEvents>& rows, LengthUnit unit);

struct EventsSheet {
  Sheet sheet;
  std::vector<Axes> axes;  // where each panel stands on the sheet
};
// The panels one above the other on an A4 sheet, under `title`.
EventsSheet events_sheet(const EventsPlot& plot, const std::string& title);

}  // namespace marvane::drawing
