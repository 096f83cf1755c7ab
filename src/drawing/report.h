// The design report: a few A4 pages a designer can file or send. The gear's title and
// dimensions with the checks of the design and their verdicts, the gear drawing, the oval
// diagrams at a few notches, the notch table and the plots of the events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/checks.h"
#include "drawing/events_plot.h"
#include "drawing/sheet.h"
#include "gear/locodata.h"

namespace marvane::drawing {

struct ReportRequest {
  double w = 0;   // slide angle of the gear drawing
  int crank = 0;  // its crank angle
  LengthUnit unit = LengthUnit::Inch;
  std::optional<Scale> scale;  // of the gear drawing; the largest that fits when not given
  Thresholds limits;
};

struct Report {
  std::vector<Sheet> pages;
  std::vector<Check> checks;
  int failed = 0;  // notches at which the gear cannot turn a revolution
};

// The report of the gear with the rows of its notches. Throws DrawingError when the gear drawing
// at the scale asked for does not fit on the page.
Report design_report(const locodata& gear, const std::vector<NotchEvents>& rows,
                     const ReportRequest& request);

}  // namespace marvane::drawing
