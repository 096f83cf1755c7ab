// The studio's one question to the model: a gear, its valve options, the reverser and the crank
// where they stand and a range of notches in; everything the live view draws out, as plain
// values. Nothing is kept between calls, so every input of the page asks again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/checks.h"
#include "drawing/figure.h"
#include "gear/joints.h"
#include "gear/locodata.h"
#include "gear/notch.h"
#include "gear/valve_events.h"
#include "search/merit.h"

namespace marvane {

struct LiveRequest {
  locodata gear{};
  double exhaust_lap = 0;  // negative for exhaust clearance
  Admission admission = Admission::Outside;
  double w = 0;                   // slide angle, degrees
  int crank = 0;                  // whole degrees, -360..360
  std::vector<double> angles;     // the notches of the table and the plots
  std::optional<double> ghost_w;  // the notch whose oval is shown behind the current one
  double joint_radius = 0;        // of the joints' circles, in the gear's units; 0: a 20th of ab
  // Everything, or only what the reverser and the crank move (the gear's figure and joints, the
  // ovals and the notch's row): the table, the figures of merit and the checks depend on the gear,
  // its valve options and the angles alone.
  bool whole = true;
};

// Why the gear cannot be placed, and at which crank angle when that is known (a gear that cannot
// even find its mid gear fails before the crank turns).
struct PlaceFailure {
  std::string reason;
  std::optional<int> crank;
};

// One crank degree of the oval: piston position and valve travel, in the gear's units.
struct OvalPoint {
  double piston = 0, valve = 0;
};

struct FigureOfMerit {
  std::string name, heading;
  int decimals = 0;
  double value = 0;
};

struct LiveView {
  double w_mid = 0;
  std::optional<PlaceFailure> failure;  // at the slide angle asked for; nothing below it is valid
  drawing::Figure mechanism;            // the gear at w and crank, in its own plane and units
  Joints joints;
  std::vector<OvalPoint> oval;        // the revolution at w, in the order the crank turns
  std::vector<OvalPoint> ghost_oval;  // the revolution at ghost_w; empty when it fails or is none
  NotchRow row;                       // the events of the notch at w
  // When whole: a row for each of the angles; the figures of merit over the working range, as a
  // study gives them, or why not; the checks.
  std::vector<NotchRow> table;
  std::vector<FigureOfMerit> merit;
  std::optional<std::string> merit_failure;
  std::vector<drawing::Check> checks;  // over the table's notches, with the report's limits
};

LiveView live_view(const LiveRequest& request);

// The slide angles, forward and back from mid gear, up to the first at which the gear cannot turn
// a revolution (to the tenth of a degree, at most 80 degrees each way). Empty when it cannot turn
// one even in mid gear.
struct ReverserRange {
  double back = 0, forward = 0;
};
std::optional<ReverserRange> reverser_range(const locodata& gear);

}  // namespace marvane
