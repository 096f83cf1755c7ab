// The design report: a few A4 pages a designer can file or send. The gear's title and
// dimensions with the checks of the design and their verdicts, the gear drawing, the oval
// diagrams at a few notches, the notch table and the plots of the events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/checks.h"
#include "drawing/events_plot.h"
#include "drawing/oval_drawing.h"
#include "drawing/sheet.h"
#include "gear/locodata.h"

namespace marvane::drawing {

struct ReportRequest {
  double w_mid = 0;  // the gear's mid gear
  double w = 0;      // slide angle of the gear drawing
  int crank = 0;     // its crank angle
  LengthUnit unit = LengthUnit::Inch;
  std::optional<Scale> scale;  // of the gear drawing; the largest that fits when not given
  Thresholds limits;
};

struct Report {
  std::vector<Sheet> pages;
  std::vector<Check> checks;
  int failed = 0;  // notches at which the gear cannot turn a revolution
};

// The few notches of the range whose ovals the report draws: its ends, mid gear and halfway
// between, each the nearest angle of the range.
std::vector<double> oval_notches(const std::vector<double>& angles, double w_mid);

// The report of the gear with the rows of its notches and the revolutions of oval_notches'
// angles. Throws DrawingError when the gear drawing at the scale asked for does not fit on the
// page.
Report design_report(const locodata& gear, const std::vector<NotchRow>& rows,
                     const std::vector<OvalRevolution>& ovals, const ReportRequest& request);

}  // namespace marvane::drawing
