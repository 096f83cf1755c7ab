// The figures of merit of a gear over a set of notches.
#include "search/merit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "gear/design.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/notch.h"
#include "gear/sweep_batch.h"
#include "gear/valve_events.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

constexpr std::array<QuantityInfo, 7> kQuantities = {{
    {Quantity::imbalance, "imbalance", "imbalance", false, 2},
    {Quantity::leadspread, "leadspread", "lead spread", false, 4},
    {Quantity::diedisp, "diedisp", "die disp", false, 3},
    {Quantity::travel, "travel", "travel", false, 3},
    {Quantity::fullcut, "fullcut", "full cut", true, 2},
    {Quantity::lead, "lead", "lead", false, 4},
    {Quantity::swing, "swing", "swing", false, 3},
}};

// The cut-offs of a notch the search judges by; 0 in the neutral notches of a gear it cannot.
double front_cut(const NotchRow& n) {
  return n.events.row.front_cut.value_or(0);
}
double back_cut(const NotchRow& n) {
  return n.events.row.back_cut.value_or(0);
}

// The row of a notch turned by the gear's rule. Untold, a notch that cannot be placed is only
// marked so, without the slower solver's message, and what the lanes worked out once for all the
// gear's notches is taken. `s` is room for the sweep, whatever it held before: a sweep that
// places the gear fills it all.
NotchRow read_notch(const locodata& gear, const PortFace& face,
                    const std::optional<RunningRule>& rule, const detail::GearInLanes& shared,
                    double w, Why why, EventsRead read, Sweep& s) {
  if (!rule) return notch_row(gear, face, w);
  if (why == Why::told) return notch_row(gear, face, *rule, w);
  if (detail::sweep_batched_if_placed(gear, shared, w, detail::fastest_path(),
                                      running_step(*rule, w), &s))
    return notch_row(gear, face, s, read);
  NotchRow row;
  row.w = w;
  row.step = running_step(*rule, w);
  row.failure = kUnplaced;
  return row;
}

}  // namespace

Notches notches(std::vector<double> angles) {
  Notches n;
  n.w = std::move(angles);
  int forward = -1, backward = -1;
  for (int i = 0; i < int(n.w.size()); i++) {
    if (n.w[i] > 0 && (forward < 0 || n.w[i] > n.w[forward])) forward = i;
    if (n.w[i] < 0 && (backward < 0 || n.w[i] < n.w[backward])) backward = i;
  }
  if (forward >= 0) n.full_gear.push_back(forward);
  if (backward >= 0) n.full_gear.push_back(backward);
  // Only the slide upright: that is as far as this reverser goes.
  if (n.full_gear.empty() && !n.w.empty()) n.full_gear.push_back(0);
  return n;
}

std::vector<double> working_range() {
  std::vector<double> angles;
  for (int sign : {1, -1})
    for (int k = 0; k <= 6; k++) angles.push_back(sign * (10 + 2.5 * k));
  return angles;
}

std::optional<std::string> why_not_judged(const NotchRow& n) {
  if (n.failure) return *n.failure;
  const ValveEvents& e = n.events.row;
  // A port held open past its stroke says more of the gear than the other port shut in it.
  for (const bool open : {true, false}) {
    for (const auto& [cut, falls, port] :
         {std::tuple(e.front_cut, n.events.front.falls.cut_off, "front"),
          std::tuple(e.back_cut, n.events.back.falls.cut_off, "back")}) {
      if (cut || (falls == Falls::Never) == open) continue;
      return std::string("the ") + port +
             (open ? " port never closes in its stroke" : " port never opens in its stroke");
    }
  }
  for (double v :
       {e.front_lead, e.back_lead, *e.front_cut, *e.back_cut, n.maxdie, n.events.valve_travel})
    if (!std::isfinite(v)) return "the events are not numbers";
  return std::nullopt;
}

const NotchRow* MeritReading::first_failure() const {
  for (const NotchRow& n : notch)
    if (why_not_judged(n)) return &n;
  return nullptr;
}

MeritReading read_gear(const locodata& gear, const Notches& over, WorkGang* gang, Why why,
                       EventsRead events) {
  MeritReading reading;
  reading.notch.resize(over.w.size());
  reading.full_gear = over.full_gear;
  // A gear with a value the analysis cannot take is read nowhere: it fails at every notch.
  const GearCheck check = check_gear(gear, Placing::Left);
  if (const GearReason* fault = check.value_fault()) {
    for (std::size_t i = 0; i < over.w.size(); i++) {
      reading.notch[i].w = over.w[i];
      reading.notch[i].failure = fault->text;
    }
    reading.failed = int(over.w.size());
    return reading;
  }
  const PortFace face = port_face(gear, 0, Admission::Outside);
  // Mid gear and the way the gear runs, once for all the notches. Untold, the lanes work out the
  // mean valve position and the beam's half of the revolution once, for the rule's sweep (turned
  // forward) and the notches turned each way.
  std::optional<RunningRule> rule;
  detail::GearInLanes shared;
  const detail::SweepPath path = detail::fastest_path();
  try {
    if (why == Why::untold) {
      shared.mean = detail::mean_valve_in_lanes(gear, path);
      shared.forward = detail::beam_in_lanes(gear, path, 1);
      rule = running_rule(gear, face, shared);
      if (std::any_of(over.w.begin(), over.w.end(),
                      [&](double w) { return running_step(*rule, w) < 0; }))
        shared.backward = detail::beam_in_lanes(gear, path, -1);
    } else {
      rule = running_rule(gear, face);
    }
  } catch (const GearError&) {
    // Every notch then says why.
  }
  if (gang) {
    gang->run(int(over.w.size()), [&](int i) {
      Sweep s;
      reading.notch[i] = read_notch(gear, face, rule, shared, over.w[i], why, events, s);
    });
  } else {
    // One room for the sweeps of all the notches, rather than a fresh one cleared for each.
    Sweep s;
    for (int i = 0; i < int(over.w.size()); i++)
      reading.notch[i] = read_notch(gear, face, rule, shared, over.w[i], why, events, s);
  }
  for (const NotchRow& n : reading.notch) reading.failed += why_not_judged(n) ? 1 : 0;
  reading.swing = design::swing(gear);
  return reading;
}

const QuantityInfo& info(Quantity quantity) {
  return kQuantities[int(quantity)];
}

std::optional<Quantity> quantity_named(std::string_view name) {
  for (const QuantityInfo& q : kQuantities)
    if (q.name == name) return q.quantity;
  return std::nullopt;
}

std::string quantity_names(bool figures_only) {
  std::string names;
  for (const QuantityInfo& q : kQuantities) {
    if (figures_only && q.quantity > Quantity::fullcut) break;
    if (!names.empty()) names += ", ";
    names += q.name;
  }
  return names;
}

std::vector<double> values(Quantity quantity, const MeritReading& r) {
  std::vector<double> v;
  switch (quantity) {
    case Quantity::imbalance:
      for (const NotchRow& n : r.notch) v.push_back(std::fabs(front_cut(n) - back_cut(n)));
      break;
    case Quantity::leadspread:
      v.push_back(greatest(Quantity::lead, r) - least(Quantity::lead, r));
      break;
    case Quantity::diedisp:
      for (const NotchRow& n : r.notch) v.push_back(n.maxdie);
      break;
    case Quantity::travel:
      for (int i : r.full_gear) v.push_back(r.notch[i].events.valve_travel);
      break;
    case Quantity::fullcut:
      for (int i : r.full_gear) {
        v.push_back(front_cut(r.notch[i]));
        v.push_back(back_cut(r.notch[i]));
      }
      break;
    case Quantity::lead:
      for (const NotchRow& n : r.notch) {
        v.push_back(n.events.row.front_lead);
        v.push_back(n.events.row.back_lead);
      }
      break;
    case Quantity::swing:
      v.push_back(r.swing);
      break;
  }
  return v;
}

double least(Quantity quantity, const MeritReading& r) {
  const std::vector<double> v = values(quantity, r);
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double greatest(Quantity quantity, const MeritReading& r) {
  const std::vector<double> v = values(quantity, r);
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double figure(Quantity quantity, const MeritReading& r) {
  return info(quantity).higher_is_better || quantity == Quantity::lead ? least(quantity, r)
                                                                       : greatest(quantity, r);
}

MeritSummary summarise(const MeritReading& reading) {
  MeritSummary summary;
  summary.placed = reading.placed();
  if (const NotchRow* failure = reading.first_failure()) {
    summary.failed_w = failure->w;
    summary.why = why_not_judged(*failure).value_or("");
    return summary;
  }
  summary.imbalance = figure(Quantity::imbalance, reading);
  summary.leadspread = figure(Quantity::leadspread, reading);
  summary.diedisp = figure(Quantity::diedisp, reading);
  summary.travel = figure(Quantity::travel, reading);
  summary.fullcut = figure(Quantity::fullcut, reading);
  summary.lead_least = least(Quantity::lead, reading);
  summary.lead_most = greatest(Quantity::lead, reading);
  summary.swing = reading.swing;
  return summary;
}

const std::array<ShownFigure, 8>& shown_figures() {
  static const std::array<ShownFigure, 8> shown = {{
      {"imbalance", "imbalance", 3, &MeritSummary::imbalance},
      {"leadspread", "lead spread", 4, &MeritSummary::leadspread},
      {"diedisp", "die disp", 3, &MeritSummary::diedisp},
      {"travel", "travel", 3, &MeritSummary::travel},
      {"fullcut", "full cut", 2, &MeritSummary::fullcut},
      {"lead_least", "least lead", 4, &MeritSummary::lead_least},
      {"lead_most", "most lead", 4, &MeritSummary::lead_most},
      {"swing", "swing", 3, &MeritSummary::swing},
  }};
  return shown;
}

}  // namespace marvane
