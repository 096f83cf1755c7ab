// How good a gear is over the working range of its reverser: the valve events at a set of notches
// (slide angles) and the figures of merit a designer judges a gear by.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gear/locodata.h"
#include "gear/notch.h"

namespace marvane {

class WorkGang;

// The slide angles at which a gear is judged, and which of them are full gear: the largest
// forward and the largest backward.
struct Notches {
  std::vector<double> w;       // degrees, in the order given
  std::vector<int> full_gear;  // indices into w
};
Notches notches(std::vector<double> angles);

// The most notch readings a search or a study may make (gears judged times the slide angles each
// is judged at): a minute or so of work on one core.
inline constexpr double kMostNotchReadings = 5e7;

// The default working range: 10 to 25 degrees forward and back in steps of 2.5.
std::vector<double> working_range();

// Why the search cannot judge a gear by the notch: the linkage cannot be placed all round, a port
// does not open or does not close in its stroke, or a figure is not a number. Empty when it can.
std::optional<std::string> why_not_judged(const NotchRow& notch);

// Whether a notch that cannot be placed says why: a search judging many gears needs only that it
// cannot, and finding out why takes the slower solver.
enum class Why { told, untold };
constexpr const char* kUnplaced = "the linkage cannot be placed";  // the reason, untold

// A gear read at every notch; the notches shared out over the gang when one is given. Read with
// EventsRead::steam, the notches hold what the figures of merit are made of: no release,
// compression or die slip.
struct MeritReading {
  std::vector<NotchRow> notch;  // read for outside admission, the screens' way
  std::vector<int> full_gear;
  double swing = 0;  // the vibrating lever's swing either side at dead centre, degrees
  int failed = 0;    // notches it cannot be judged by
  bool placed() const { return failed == 0; }
  const NotchRow* first_failure() const;
};
MeritReading read_gear(const locodata& gear, const Notches& over, WorkGang* gang = nullptr,
                       Why why = Why::told, EventsRead read = EventsRead::all);

// What a reading comes to: the figures of merit and the first notch that failed, without the
// notches themselves, so that a study of many rows at many notches keeps a few numbers a row.
struct MeritSummary {
  bool placed = false;
  double imbalance = 0, leadspread = 0, diedisp = 0, travel = 0, fullcut = 0;
  double lead_least = 0, lead_most = 0, swing = 0;
  double failed_w = 0;  // the first notch not placed, when the gear is not placed at every one
  std::string why;      // why it is not
};

// What the search can aim at or keep within. The first five are the figures of merit.
enum class Quantity {
  imbalance,   // worst cut-off imbalance, front minus back, points of stroke
  leadspread,  // largest lead minus smallest, both ends of every notch
  diedisp,     // largest die displacement
  travel,      // largest valve travel at full gear
  fullcut,     // smallest cut-off at full gear, front or back, per cent of the stroke
  lead,        // the lead at both ends of every notch
  swing,       // the lever's swing, degrees
};
struct QuantityInfo {
  Quantity quantity;
  std::string_view name;   // as the command line names it
  std::string_view title;  // column heading
  bool higher_is_better;   // the sense in which a figure of merit improves
  int decimals;            // shown in a table
};
const QuantityInfo& info(Quantity quantity);
std::optional<Quantity> quantity_named(std::string_view name);
// The names, for messages: "imbalance, leadspread, ...".
std::string quantity_names(bool figures_only);

// Every value of the quantity on a placed gear: one a notch, or both ends of every notch, or the
// full-gear notches only, or one for the whole gear. Imbalances are sizes, front minus back
// either way round.
std::vector<double> values(Quantity quantity, const MeritReading& reading);

// The figure: the worst of the values (the smallest where higher is better); for the lead, which
// has no better side, the smallest.
double figure(Quantity quantity, const MeritReading& reading);
double least(Quantity quantity, const MeritReading& reading);
double greatest(Quantity quantity, const MeritReading& reading);

MeritSummary summarise(const MeritReading& reading);

// A figure of a gear's reading as a study shows it, in a column of its own.
struct ShownFigure {
  const char* name;     // CSV heading and JSON key
  const char* heading;  // in a table
  int decimals;         // in a table
  double MeritSummary::*value;
};
// The figures a study shows: the five figures of merit, the least and most lead, the swing.
const std::array<ShownFigure, 8>& shown_figures();

}  // namespace marvane
