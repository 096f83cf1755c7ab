// The design report: a few A4 pages a designer can file or send. The gear's title and
// dimensions with the checks of the design and their verdicts, the gear drawing, the oval
// diagrams at a few notches, the notch table and the plots of the events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/events_plot.h"
#include "drawing/oval_drawing.h"
#include "drawing/sheet.h"
#include "gear/locodata.h"

namespace marvane::drawing {

// What the checks hold the design to. Lengths are in the gear's units.
struct Thresholds {
  double max_swing_deg = 25;     // the vibrating lever's swing either side at dead centre
  double max_cut_imbalance = 5;  // front cut-off against back, points of the stroke
  double lead_min = 0;
  std::optional<double> lead_max;         // default: a quarter of the port width
  std::optional<double> max_over_travel;  // default: half the port width
};

struct Check {
  std::string name, measured, limit;
  bool pass = false;
};
// The checks of the design over the notches given.
std::vector<Check> design_checks(const locodata& gear, const std::vector<NotchRow>& rows,
                                 const Thresholds& limits);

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
