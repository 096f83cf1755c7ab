// The valve events over the reverser's range: the curves a designer reads to see whether the
// gear is balanced, front against back, notch by notch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/plot.h"
#include "drawing/sheet.h"
#include "gear/locodata.h"
#include "gear/notch.h"

namespace marvane::drawing {

// The plots as data: the slide angles and, for each panel, its series.
struct EventsPlot {
  std::vector<double> w;
  std::vector<Panel> panels;
  std::vector<std::string> failures;  // "slide angle: reason" for each notch without a revolution
};
// The plots of the notches' rows; a row that failed leaves a gap and its reason under the plots.
EventsPlot events_plot(const std::vector<NotchRow>& rows, LengthUnit unit);

struct EventsSheet {
  Sheet sheet;
  std::vector<Axes> axes;  // where each panel stands on the sheet
};
// The panels one above the other on an A4 sheet, under `title`.
EventsSheet events_sheet(const EventsPlot& plot, const std::string& title);

}  // namespace marvane::drawing
