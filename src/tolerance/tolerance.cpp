// Tolerance and wear: sensitivities by central differences, their first-order spread, and the
// Monte Carlo of perturbed gears.
#include "tolerance/tolerance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/trig.h"
#include "search/work_gang.h"

namespace marvane::tolerance {

namespace {

constexpr std::array<EventInfo, kEvents> kEventInfo = {{
    {"front_lead", "length"},
    {"front_port", "length"},
    {"front_cut", "%"},
    {"back_lead", "length"},
    {"back_port", "length"},
    {"back_cut", "%"},
    {"cut_imbalance", "%"},
    {"front_release", "%"},
    {"front_compression", "%"},
    {"back_release", "%"},
    {"back_compression", "%"},
}};

bool curved_slide(const locodata& gear) {
  return gear.slide == -1;
}

// The events of the gear at w, its port face following its own lap and port width.
EventValues events_at(const locodata& gear, const PortFace& face, double w) {
  PortFace own = face;
  own.lap = gear.lap;
  own.pw = gear.pw;
  return event_values(notch_row(gear, own, w));
}

// Every draw of one sample from a generator of its own: SplitMix64, whose every seed gives a
// full-period stream, so that neighbouring samples k and k + 1 draw unrelated numbers.
class SampleDraws {
 public:
  SampleDraws(std::uint64_t seed, int k)
      : state_(seed ^ (std::uint64_t(k) + 1) * 0xD1B54A32D192ED03ull) {}
  // Evenly in [0, 1).
  double uniform() { return double(next() >> 11) * 0x1.0p-53; }
  // Evenly in [-1, 1).
  double plus_minus() { return 2 * uniform() - 1; }
  // Standard normal, by the Box-Muller transform.
  double normal() {
    const double u = 1 - uniform();  // (0, 1]: the logarithm stays finite
    const double v = uniform();
    return std::sqrt(-2 * std::log(u)) * cr_cos(2 * std::numbers::pi * v);
  }

 private:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

template <class Task>
void share_out(WorkGang* gang, int count, Task&& task) {
  if (gang) {
    gang->run(count, task);
  } else {
    for (int i = 0; i < count; i++) task(i);
  }
}

}  // namespace

const EventInfo& info(Event event) {
  return kEventInfo[int(event)];
}

EventValues event_values(const NotchRow& row) {
  EventValues v;
  if (row.failure) return v;
  const FullValveEvents& e = row.events;
  v[int(Event::front_lead)] = e.row.front_lead;
  v[int(Event::front_port)] = e.row.front_port;
  v[int(Event::front_cut)] = e.row.front_cut;
  v[int(Event::back_lead)] = e.row.back_lead;
  v[int(Event::back_port)] = e.row.back_port;
  v[int(Event::back_cut)] = e.row.back_cut;
  v[int(Event::cut_imbalance)] = row.cut_imbalance;
  v[int(Event::front_release)] = e.front.release;
  v[int(Event::front_compression)] = e.front.compression;
  v[int(Event::back_release)] = e.back.release;
  v[int(Event::back_compression)] = e.back.compression;
  return v;
}

std::vector<int> made_dimensions(const locodata& gear) {
  std::vector<int> made;
  for (int f = 0; f < kFields; f++) {
    const std::string_view name = kDimensions[f].name;
    if (name == "lap" || name == "pw") continue;
    if (name == "rs" && !curved_slide(gear)) continue;
    if (name == "mn" && curved_slide(gear)) continue;
    made.push_back(f);
  }
  return made;
}

int pinned_ends(int field) {
  // The links with a pin at each end: crank, connecting rod (and the place of the drive beam's
  // pin d on it), anchor link, drive beam, valve rod, the two arms of the vibrating lever. The
  // offset gg1 and mn are rigid within their part; the rest are fixed points and the valve.
  static constexpr std::string_view kPinned[] = {"ab",  "cb", "fe", "de", "pn",
                                                 "dg1", "gh", "mh", "cd"};
  const std::string_view name = kDimensions[field].name;
  return std::find(std::begin(kPinned), std::end(kPinned), name) != std::end(kPinned) ? 2 : 0;
}

double field_sd(const Tolerances& tolerances, int field) {
  const double t = tolerances.field[field];
  const double own = tolerances.distribution == Distribution::Uniform ? t * t / 3 : t * t / 9;
  const double c = tolerances.pin_clearance;
  return std::sqrt(own + pinned_ends(field) * c * c / 3);
}

std::optional<std::string> refusal(const Tolerances& tolerances) {
  for (int f = 0; f < kFields; f++) {
    const double t = tolerances.field[f];
    if (!std::isfinite(t) || t < 0)
      return "the tolerance of " + std::string(kDimensions[f].name) + ", " + std::to_string(t) +
             ", must be a number of 0 or more";
  }
  const double c = tolerances.pin_clearance;
  if (!std::isfinite(c) || c < 0)
    return "the pin clearance " + std::to_string(c) + " must be a number of 0 or more";
  return std::nullopt;
}

double difference_step(double x) {
  return 1e-5 * std::max(1.0, std::fabs(x));
}

std::vector<NotchSensitivity> sensitivities(const locodata& gear, const PortFace& face,
                                            const std::vector<double>& angles,
                                            const Tolerances& tolerances, WorkGang* gang) {
  std::vector<NotchSensitivity> notches(angles.size());
  std::array<double, kFields> sd{};
  for (int f = 0; f < kFields; f++) sd[f] = field_sd(tolerances, f);
  share_out(gang, int(angles.size()), [&](int i) {
    NotchSensitivity& n = notches[i];
    n.w = angles[i];
    const NotchRow row = notch_row(gear, port_face(gear, face.exhaust_lap, face.admission), n.w);
    n.failure = row.failure;
    if (n.failure) return;
    n.nominal = event_values(row);
    std::array<double, kEvents> variance{};
    for (int f = 0; f < kFields; f++) {
      const double x = gear.*kDimensions[f].field;
      const double h = difference_step(x);
      locodata up = gear, down = gear;
      up.*kDimensions[f].field = x + h;
      down.*kDimensions[f].field = x - h;
      const EventValues above = events_at(up, face, n.w);
      const EventValues below = events_at(down, face, n.w);
      for (int e = 0; e < kEvents; e++) {
        if (!above[e] || !below[e]) continue;
        // Divided by the step as the doubles hold it, not as it was asked for.
        const double slope = (*above[e] - *below[e]) / ((x + h) - (x - h));
        n.slope[e][f] = slope;
        variance[e] += slope * sd[f] * slope * sd[f];
      }
    }
    for (int e = 0; e < kEvents; e++)
      if (n.nominal[e]) n.sd[e] = std::sqrt(variance[e]);
  });
  return notches;
}

std::vector<Ranked> ranked(const std::vector<NotchSensitivity>& notches,
                           const Tolerances& tolerances) {
  std::vector<Ranked> ranks(kFields);
  for (int f = 0; f < kFields; f++) {
    Ranked& r = ranks[f];
    r.field = f;
    const double sd_f = field_sd(tolerances, f);
    for (const NotchSensitivity& n : notches) {
      if (n.failure) continue;
      for (int e = 0; e < kEvents; e++) {
        const std::optional<double>& s = n.slope[e][f];
        if (!s) continue;
        std::optional<double>& steepest = r.slope[e];
        if (!steepest || std::fabs(*s) > std::fabs(*steepest)) steepest = *s;
        const double total = n.sd[e].value_or(0);
        if (total <= 0) continue;
        const double share = (*s * sd_f) * (*s * sd_f) / (total * total);
        if (share > r.share) r.share = share, r.event = e, r.w = n.w;
      }
    }
  }
  // The dimensions that carry most of some event's spread first; among those without
  // tolerance, the steepest lead first.
  const auto steepness = [](const Ranked& r) {
    return std::max(std::fabs(r.slope[int(Event::front_lead)].value_or(0)),
                    std::fabs(r.slope[int(Event::back_lead)].value_or(0)));
  };
  std::stable_sort(ranks.begin(), ranks.end(), [&](const Ranked& a, const Ranked& b) {
    if (a.share != b.share) return a.share > b.share;
    return steepness(a) > steepness(b);
  });
  return ranks;
}

locodata perturbed_gear(const locodata& gear, const Tolerances& tolerances, std::uint64_t seed,
                        int k) {
  SampleDraws draw(seed, k);
  locodata made = gear;
  for (int f = 0; f < kFields; f++) {
    double change = 0;
    const double t = tolerances.field[f];
    if (t > 0)
      change += tolerances.distribution == Distribution::Uniform ? t * draw.plus_minus()
                                                                 : t / 3 * draw.normal();
    const double c = tolerances.pin_clearance;
    if (c > 0)
      for (int end = 0; end < pinned_ends(f); end++) change += c * draw.plus_minus();
    made.*kDimensions[f].field += change;
  }
  return made;
}

namespace {

// Welford's running mean and sum of squared departures, fed in the order of the samples: gears
// all alike give their value itself as the mean, to the last bit, and 0 as the spread.
struct Running {
  Spread spread;
  double squares = 0;
  void add(double v) {
    Spread& s = spread;
    if (s.count == 0 || v < s.least) s.least = v;
    if (s.count == 0 || v > s.greatest) s.greatest = v;
    s.count++;
    const double before = v - s.mean;
    s.mean += before / s.count;
    squares += before * (v - s.mean);
  }
  Spread done() const {
    Spread s = spread;
    s.sd = s.count > 1 ? std::sqrt(squares / (s.count - 1)) : 0;
    return s;
  }
};

}  // namespace

MonteCarlo monte_carlo(const locodata& gear, const PortFace& face,
                       const std::vector<double>& angles, const Tolerances& tolerances, int samples,
                       std::uint64_t seed, WorkGang* gang, const GearCheck& breaks_check,
                       const Progress& progress) {
  const int notches = int(angles.size());
  MonteCarlo result;
  result.samples = samples;
  result.seed = seed;
  result.notch.resize(notches);
  for (int j = 0; j < notches; j++) result.notch[j].w = angles[j];
  std::vector<std::array<Running, kEvents>> running(notches);
  // A block of samples worked out over the gang, then taken in the order of the samples: the
  // same sums whichever thread worked out which sample.
  constexpr int kBlock = 256;
  std::vector<EventValues> values(std::size_t(kBlock) * notches);
  std::vector<char> unplaced(kBlock), broken(kBlock);
  for (int first = 0; first < samples; first += kBlock) {
    const int count = std::min(kBlock, samples - first);
    share_out(gang, count, [&](int i) {
      const locodata made = perturbed_gear(gear, tolerances, seed, first + i);
      const PortFace own = port_face(made, face.exhaust_lap, face.admission);
      std::vector<NotchRow> rows(notches);
      unplaced[i] = broken[i] = 0;
      for (int j = 0; j < notches; j++) {
        rows[j] = notch_row(made, own, angles[j]);
        values[std::size_t(i) * notches + j] = event_values(rows[j]);
        if (rows[j].failure) unplaced[i] = 1;
      }
      if (!unplaced[i] && breaks_check && breaks_check(made, rows)) broken[i] = 1;
    });
    for (int i = 0; i < count; i++) {
      result.unplaced += unplaced[i];
      result.broken += broken[i];
      for (int j = 0; j < notches; j++) {
        const EventValues& v = values[std::size_t(i) * notches + j];
        if (!v[int(Event::front_lead)]) result.notch[j].unplaced++;
        for (int e = 0; e < kEvents; e++)
          if (v[e]) running[j][e].add(*v[e]);
      }
    }
    if (progress) progress(first + count, samples);
  }
  for (int j = 0; j < notches; j++)
    for (int e = 0; e < kEvents; e++) result.notch[j].event[e] = running[j][e].done();
  return result;
}

}  // namespace marvane::tolerance
