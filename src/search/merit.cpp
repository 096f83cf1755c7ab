// The figures of merit of a gear over a set of notches.
#include "search/merit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "gear/design.h"
#include "gear/gear_error.h"
#include "gear/sweep.h"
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

NotchReading read_notch(const locodata& gear, double w, Why why) {
  NotchReading notch;
  notch.w = w;
  try {
    Sweep s;
    if (why == Why::told) {
      s = sweep(gear, w);
    } else if (!sweep_if_placed(gear, w, &s)) {
      notch.why = kUnplaced;
      return notch;
    }
    const ValveEvents events = valve_events(s, gear);
    if (!events.front_cut || !events.back_cut) {
      notch.why = events.front_cut ? "the back port never closes" : "the front port never closes";
      return notch;
    }
    const auto [low, high] = std::minmax_element(s.valtrav.begin(), s.valtrav.end());
    notch.front_lead = events.front_lead;
    notch.back_lead = events.back_lead;
    notch.front_cut = *events.front_cut;
    notch.back_cut = *events.back_cut;
    notch.maxdie = s.maxdie;
    notch.travel = *high - *low;
  } catch (const GearError& error) {
    // The model's messages are written for the text screen, some with a line break at the end.
    notch.why = error.what();
    while (!notch.why.empty() && std::isspace(static_cast<unsigned char>(notch.why.back())))
      notch.why.pop_back();
    return notch;
  }
  for (double v : {notch.front_lead, notch.back_lead, notch.front_cut, notch.back_cut, notch.maxdie,
                   notch.travel}) {
    if (!std::isfinite(v)) {
      notch.why = "the events are not numbers";
      return notch;
    }
  }
  notch.placed = true;
  return notch;
}

const NotchReading* MeritReading::first_failure() const {
  for (const NotchReading& n : notch)
    if (!n.placed) return &n;
  return nullptr;
}

MeritReading read_gear(const locodata& gear, const Notches& over, WorkGang* gang, Why why) {
  MeritReading reading;
  reading.notch.resize(over.w.size());
  reading.full_gear = over.full_gear;
  const auto read = [&](int i) { reading.notch[i] = read_notch(gear, over.w[i], why); };
  if (gang) {
    gang->run(int(over.w.size()), read);
  } else {
    for (int i = 0; i < int(over.w.size()); i++) read(i);
  }
  for (const NotchReading& n : reading.notch) reading.failed += n.placed ? 0 : 1;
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
      for (const NotchReading& n : r.notch) v.push_back(std::fabs(n.front_cut - n.back_cut));
      break;
    case Quantity::leadspread:
      v.push_back(greatest(Quantity::lead, r) - least(Quantity::lead, r));
      break;
    case Quantity::diedisp:
      for (const NotchReading& n : r.notch) v.push_back(n.maxdie);
      break;
    case Quantity::travel:
      for (int i : r.full_gear) v.push_back(r.notch[i].travel);
      break;
    case Quantity::fullcut:
      for (int i : r.full_gear) {
        v.push_back(r.notch[i].front_cut);
        v.push_back(r.notch[i].back_cut);
      }
      break;
    case Quantity::lead:
      for (const NotchReading& n : r.notch) {
        v.push_back(n.front_lead);
        v.push_back(n.back_lead);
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

const std::array<ShownFigure, 8>& shown_figures() {
  static const std::array<ShownFigure, 8> shown = {{
      {"imbalance", "imbalance", 3,
       [](const MeritReading& r) { return figure(Quantity::imbalance, r); }},
      {"leadspread", "lead spread", 4,
       [](const MeritReading& r) { return figure(Quantity::leadspread, r); }},
      {"diedisp", "die disp", 3,
       [](const MeritReading& r) { return figure(Quantity::diedisp, r); }},
      {"travel", "travel", 3, [](const MeritReading& r) { return figure(Quantity::travel, r); }},
      {"fullcut", "full cut", 2,
       [](const MeritReading& r) { return figure(Quantity::fullcut, r); }},
      {"lead_least", "least lead", 4,
       [](const MeritReading& r) { return least(Quantity::lead, r); }},
      {"lead_most", "most lead", 4,
       [](const MeritReading& r) { return greatest(Quantity::lead, r); }},
      {"swing", "swing", 3, [](const MeritReading& r) { return r.swing; }},
  }};
  return shown;
}

}  // namespace marvane
