// Tolerance and wear: how far the valve events of a gear wander when its dimensions are made
// and erected to tolerances and its pins have play. Values in and out: the sensitivities of
// every event to every dimension, the first-order spread they give, and a Monte Carlo of
// perturbed gears.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gear/locodata.h"
#include "gear/notch.h"
#include "gear/valve_events.h"

namespace marvane {

class WorkGang;

namespace tolerance {

// The events of a notch that a tolerance moves, in the order of every table.
enum class Event {
  front_lead,
  front_port,
  front_cut,
  back_lead,
  back_port,
  back_cut,
  cut_imbalance,
  front_release,
  front_compression,
  back_release,
  back_compression,
};
inline constexpr int kEvents = 11;
inline constexpr int kFields = int(kDimensions.size());

struct EventInfo {
  std::string_view name;  // as CSV and JSON name it: "front_lead"
  std::string_view unit;  // "length" (the gear's units) or "%" (points of the stroke)
};
const EventInfo& info(Event event);

// The events of one notch; empty where an event does not happen or the gear cannot be placed.
using EventValues = std::array<std::optional<double>, kEvents>;
EventValues event_values(const NotchRow& row);

// How the made size of a dimension falls within its tolerance: evenly anywhere within +-T, or
// normally about the drawing's size with T as three standard deviations (not cut off at T).
enum class Distribution { Uniform, Normal };

struct Tolerances {
  std::array<double, kFields> field{};  // +-T of each dimension, in kDimensions' order
  Distribution distribution = Distribution::Uniform;
  // The play of every pin joint: each link a joint joins is made longer or shorter by up to C,
  // evenly, and by each of its pinned ends independently.
  double pin_clearance = 0;
};

// The dimensions that `--tol T` puts a tolerance on: the link lengths and the fixed points. Not
// the lap and port width, which belong to the valve and its face, not to the erecting; not the
// slide radius of a straight slide (10000 stands for straight), nor the offset mn of a curved
// slide, where n sits on m by construction.
std::vector<int> made_dimensions(const locodata& gear);

// The pinned ends of the link that dimension `field` measures (0, 1 or 2): those whose play
// changes its effective length.
int pinned_ends(int field);

// The standard deviation of a dimension's made size from the drawing's: its own tolerance and
// the play of its pins together.
double field_sd(const Tolerances& tolerances, int field);

// The slopes and the first-order bands read the port face's lap and port width from the gear, so
// that a tolerance on either moves the face with it; its exhaust lap and admission are the face's.

// Why a set of tolerances cannot be used, naming the value; empty when it can.
std::optional<std::string> refusal(const Tolerances& tolerances);

// The step of the central differences for a dimension of size x: 1e-5 of it, and at least 1e-5
// of the gear's unit. Small beside any tolerance a shop holds (a thousandth of an inch), so the
// difference is the slope at the drawing's size; large beside the rounding of the solver's
// doubles (1e-16 of the gear's size), so the difference keeps nine figures or more.
double difference_step(double x);

// One notch: the events of the drawing's gear, their slopes to every dimension, and the
// first-order spread the tolerances give them.
struct NotchSensitivity {
  double w = 0;
  std::optional<std::string> failure;  // the drawing's gear cannot be placed here
  EventValues nominal;
  // slope[e][f]: change of event e per unit of dimension f; empty where the event does not
  // happen at both sides of the step.
  std::array<std::array<std::optional<double>, kFields>, kEvents> slope{};
  // Standard deviation of each event to first order: the root sum of squares of slope times the
  // dimension's standard deviation. Three of them make the 3-sigma band.
  std::array<std::optional<double>, kEvents> sd{};
};

// The sensitivities at every slide angle, the notches shared out over the gang when one is given.
std::vector<NotchSensitivity> sensitivities(const locodata& gear, const PortFace& face,
                                            const std::vector<double>& angles,
                                            const Tolerances& tolerances, WorkGang* gang = nullptr);

// A dimension's rank: the largest share of the first-order variance of any event at any notch
// that it carries, and where. Ranked, the dimensions that matter most come first.
struct Ranked {
  int field = 0;
  double share = 0;  // 0..1; 0 for a dimension without tolerance
  int event = 0;     // the event and notch of that share
  double w = 0;
  // Largest |slope| of each event over the notches, signed as at that notch.
  std::array<std::optional<double>, kEvents> slope{};
};
std::vector<Ranked> ranked(const std::vector<NotchSensitivity>& notches,
                           const Tolerances& tolerances);

// The figures of one event at one notch over the perturbed gears that have it.
struct Spread {
  int count = 0;  // gears in which it happens
  double mean = 0, sd = 0, least = 0, greatest = 0;
};

struct NotchSpread {
  double w = 0;
  std::array<Spread, kEvents> event{};
  int unplaced = 0;  // gears that cannot be placed at this notch
};

struct MonteCarlo {
  int samples = 0;
  std::uint64_t seed = 0;
  std::vector<NotchSpread> notch;
  int unplaced = 0;  // gears that cannot be placed at some notch
  int broken = 0;    // gears placed at every notch that break a check
};

// Whether a perturbed gear, placed at every notch, breaks a check of the design.
using GearCheck = std::function<bool(const locodata& gear, const std::vector<NotchRow>& rows)>;
// Told of the gears done so far, from the calling thread.
using Progress = std::function<void(int done, int samples)>;

// The gear of sample k: each dimension drawn within its tolerance and pin play from a generator
// of its own, seeded by the seed and k alone, so that any number of threads gives the same gears.
locodata perturbed_gear(const locodata& gear, const Tolerances& tolerances, std::uint64_t seed,
                        int k);

// N perturbed gears read at every slide angle. The figures depend on the seed only, not on the
// gang. A check is asked only when one is given.
MonteCarlo monte_carlo(const locodata& gear, const PortFace& face,
                       const std::vector<double>& angles, const Tolerances& tolerances, int samples,
                       std::uint64_t seed, WorkGang* gang = nullptr,
                       const GearCheck& breaks_check = {}, const Progress& progress = {});

}  // namespace tolerance
}  // namespace marvane
