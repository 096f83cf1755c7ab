// The valve events of one revolution, read off the piston and valve travels of a sweep: how far
// each port is open at its dead centre, how far at its widest, where in the stroke it closes, and
// when steam is admitted, released and compressed.
#include "gear/valve_events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "gear/crank_table.h"
#include "gear/locodata.h"
#include "numerics/angles.h"

// A routine of plain comparisons and whole-number sums, exact on any instructions, also built for
// AVX2 on x86-64 and taken where the processor has it: four degrees to an instruction.
#if defined(__x86_64__)
#define MARVANE_ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#else
#define MARVANE_ALSO_FOR_AVX2
#endif

namespace marvane {

namespace {

constexpr int kLast = kRevolution - 1;  // entry 360, the same crank position as entry 0
constexpr int kTurn = kRevolution - 1;  // whole degrees in a revolution

struct PortEvents {
  double lead, port;
  std::optional<double> closing_x;  // piston position where the port closes
};

// True when the valve passed its middle position between two entries: on the way it came
// within the lap, so the port had closed even though neither entry shows it. Without lap, or
// with a lap smaller than a degree's travel, that is the only sign of the closing.
bool crossed_middle(double before, double after) {
  return (before > 0 && after < 0) || (before < 0 && after > 0);
}

// The screen reads only the size of the travel: a valve away from its middle either way opens
// a port.
struct SizeOfTravel {
  const double* v;
  double operator()(int k) const { return std::fabs(v[k]); }
  double fall(int k) const { return std::fabs(v[k - 1] - v[k]); }
  bool passed_middle(int k) const { return crossed_middle(v[k - 1], v[k]); }
};

// The events of one port from its dead centre at entry `start`.
template <class Travel>
PortEvents port_events(const double* p, const Travel& travel, int start, double lap) {
  PortEvents events;
  events.lead = travel(start) - lap;

  // The opening grows from dead centre until the travel stops growing.
  int k = start + 1;
  while (k <= kLast && travel(k) > travel(k - 1)) k++;
  events.port = travel(k - 1) - lap;

  // The port closes where the travel falls back to the lap.
  while (k <= kLast && travel(k) > lap && !travel.passed_middle(k)) k++;
  if (k > kLast) return events;  // still open at the end of the revolution

  // Straight between the two entries to where the travel was the lap; a travel that stood still
  // there closed the port at the first of them.
  const double fall = travel.fall(k);
  events.closing_x =
      fall > 0 ? p[k - 1] + (travel(k - 1) - lap) * (p[k] - p[k - 1]) / fall : p[k - 1];
  return events;
}

// Piston travel from front dead centre (x = -os), and from back dead centre (x = +os), as a
// percentage of the stroke.
double from_front(double x, double os) {
  return ((os + x) / os) / 2 * 100;
}
double from_back(double x, double os) {
  return 100 - from_front(x, os);
}

ValveEvents row_of(const PortEvents& front, const PortEvents& back, double os) {
  ValveEvents events;
  events.front_lead = front.lead;
  events.front_port = front.port;
  events.back_lead = back.lead;
  events.back_port = back.port;
  // Without a stroke there is no point of the stroke at which a port closes.
  if (os == 0) return events;
  if (front.closing_x) events.front_cut = from_front(*front.closing_x, os);
  if (back.closing_x) events.back_cut = from_back(*back.closing_x, os);
  return events;
}

// The sign of the travel that opens the front port to steam; the back port's is the other.
double front_steam_sign(Admission admission) {
  return admission == Admission::Outside ? 1 : -1;
}

// One edge of a port: open while the travel towards it, sign * v, is beyond its lap. Each of the
// four edges of the face has its own bit in the record of where they open and close.
struct Edge {
  double sign, lap;
  std::uint8_t bit;
};

// The places in the revolution where some edge opens or closes: the whole degrees a, ascending,
// such that an edge is open at a and shut at a + 1 or the other way round (degree 359 meeting
// degree 0), which edges change there, and which are open at a + 1. The edges open and close
// only there, so the walks round the revolution need look nowhere else.
struct EdgeChanges {
  std::array<std::int16_t, kTurn> at;
  std::array<std::uint8_t, kTurn> changed, open_after;
  int count = 0;
};

// Which edges are open, as the sum of their bits, for a travel t against the steam lap and the
// exhaust lap: an edge {sign, lap} is open where sign * t > lap, which is t > lap for sign +1 and
// t < -lap for sign -1, negation being exact.
constexpr std::uint8_t kBeyondLap = 1, kBelowLap = 2, kBeyondExhaustLap = 4, kBelowExhaustLap = 8;

Edge edge_of(double sign, double lap, std::uint8_t beyond, std::uint8_t below) {
  return {sign, lap, sign > 0 ? beyond : below};
}

// A double's bits and back (the browser's library has no std::bit_cast yet).
std::uint64_t bit_pattern(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
double number_of(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The bits of each whole degree, worked out in doubles (which the compiler takes several degrees
// at a time) and kept as their bit patterns.
MARVANE_ALSO_FOR_AVX2
void open_bits(const double* v, const PortFace& face, EventsRead read, std::uint64_t* open) {
  const double lap = face.lap, exhaust_lap = face.exhaust_lap;
  const double below_lap = -lap, below_exhaust_lap = -exhaust_lap;
  if (read == EventsRead::all) {
    for (int k = 0; k < kTurn; k++) {
      const double t = v[k];
      open[k] = bit_pattern((t > lap ? double(kBeyondLap) : 0.0) +
                            (t < below_lap ? double(kBelowLap) : 0.0) +
                            (t > exhaust_lap ? double(kBeyondExhaustLap) : 0.0) +
                            (t < below_exhaust_lap ? double(kBelowExhaustLap) : 0.0));
    }
  } else {
    for (int k = 0; k < kTurn; k++) {
      const double t = v[k];
      open[k] = bit_pattern((t > lap ? double(kBeyondLap) : 0.0) +
                            (t < below_lap ? double(kBelowLap) : 0.0));
    }
  }
}

EdgeChanges edge_changes(const double* v, const PortFace& face, EventsRead read) {
  // The last entry is degree 0 again, so that every degree has the one after it.
  std::array<std::uint64_t, kTurn + 1> open;
  open_bits(v, face, read, open.data());
  open[kTurn] = open[0];
  const auto bits = [&](int k) { return std::uint8_t(number_of(open[k])); };
  EdgeChanges changes;
  static_assert(kTurn % 8 == 0);
  for (int k = 0; k < kTurn; k += 8) {
    // Eight degrees at a time: most of the revolution changes nothing.
    std::uint64_t differ = 0;
    for (int j = 0; j < 8; j++) differ |= open[k + j] ^ open[k + j + 1];
    if (differ == 0) continue;
    for (int a = k; a < k + 8; a++) {
      if (open[a] == open[a + 1]) continue;
      changes.at[changes.count] = std::int16_t(a);
      changes.changed[changes.count] = bits(a) ^ bits(a + 1);
      changes.open_after[changes.count] = bits(a + 1);
      changes.count++;
    }
  }
  return changes;
}

// Where an edge opened or closed between two whole degrees: `degree` counted from front dead
// centre without wrapping (before it negative, after a turn beyond 360), `crank` the same place
// as a crank angle 0 to 360, the piston there, and the whole degree after it, unwrapped.
struct Crossing {
  double degree, crank, x;
  int after;
};

// Entry of a degree of the revolution taken round and round: degree 360 is entry 0 again.
int entry(int degree) {
  if (degree >= 0 && degree < kTurn) return degree;  // most are, and need no division
  return ((degree % kTurn) + kTurn) % kTurn;
}

bool is_open(const double* v, const Edge& edge, int degree) {
  return edge.sign * v[entry(degree)] > edge.lap;
}

// The crossing between the whole degrees a and a + 1, where the travel beyond the lap is ba and
// bb, found on the gear itself by regula falsi (the Illinois way, which keeps both ends moving):
// the part of the degree and the piston there. Empty where the gear cannot be placed between.
std::optional<std::pair<double, double>> crossing_between(const BetweenDegrees& between,
                                                          const Edge& edge, int a, double ba,
                                                          double bb) {
  constexpr int kSteps = 60;
  constexpr double kClose = 1e-10;  // of a degree
  double lo = 0, hi = 1, f_lo = ba, f_hi = bb;
  int kept = 0;  // which end stayed put last: -1 lo, +1 hi
  double part = f_lo / (f_lo - f_hi);
  for (int i = 0; i < kSteps && hi - lo > kClose; i++) {
    part = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
    if (!(part > lo && part < hi)) part = (lo + hi) / 2;
    const std::optional<TravelAndPiston> at = between(a + part);
    if (!at) return std::nullopt;
    const double f = edge.sign * at->travel - edge.lap;
    if (f == 0) break;
    if ((f > 0) == (f_lo > 0)) {
      lo = part, f_lo = f;
      if (kept == -1) f_hi /= 2;
      kept = -1;
    } else {
      hi = part, f_hi = f;
      if (kept == 1) f_lo /= 2;
      kept = 1;
    }
  }
  const std::optional<TravelAndPiston> at = between(a + part);
  if (!at) return std::nullopt;
  return std::pair(part, at->piston);
}

// Where the crossings are read on the gear itself: `between` the gear, and how close to its own
// crossing, in piston travel, the straight line between the whole degrees must come to stand.
struct Exact {
  const BetweenDegrees& between;
  double within_x = 0;
};

// How far the crossing is taken from the straight line between the whole degrees towards the
// gear's own, 0 to 1: 0 while the straight line could stand no further than exact.within_x from
// it, rising to 1 at twice that. How far it could stand is told by the travel's bend over the
// degrees either side (the straight line between two points of a curve strays from it by an
// eighth of the bend at most), in piston travel by the chord's slope. The bend changes little
// from one pair of degrees to the next, so the figures change smoothly with the gear; it is 0 on
// every well-set notch, whose figures are then the screen's to the last digit, and 1 where the
// travel barely reaches its lap or sweeps past it within a degree.
double towards_gear(const Exact& exact, const double* v, const Edge& edge, int a, double ta,
                    double tb, double pa, double pb) {
  const double before = edge.sign * v[entry(a - 1)], after = edge.sign * v[entry(a + 2)];
  const double bend = (std::fabs(tb - 2 * ta + before) + std::fabs(after - 2 * tb + ta)) / 2;
  const double strays = bend / 8 / std::fabs(tb - ta) * std::fabs(pb - pa);
  return std::clamp((strays - exact.within_x) / exact.within_x, 0.0, 1.0);
}

// The first place, walking from the degree `from` one degree at a time (step +1 forward, -1
// back) for at most `span` degrees, where the edge opens (or closes) in the direction the crank
// turns.
std::optional<Crossing> find_crossing(const double* p, const double* v, const EdgeChanges& changes,
                                      const Edge& edge, int from, int step, bool opening, int span,
                                      const Exact& exact) {
  // The walk's n-th pair of degrees is from + n - 1 and from + n forward, from - n and
  // from - n + 1 backward: of the places where the edge turns the right way, the one the walk
  // meets first, within its span.
  const int start = entry(from);
  int walked = span + 1, a = 0;
  for (int i = 0; i < changes.count; i++) {
    if (!(changes.changed[i] & edge.bit) || bool(changes.open_after[i] & edge.bit) != opening)
      continue;
    const int at = changes.at[i];
    const int n =
        step > 0 ? (at - start + kTurn) % kTurn + 1 : (start - at + kTurn - 1) % kTurn + 1;
    if (n < walked) walked = n, a = at;
  }
  if (walked > span) return std::nullopt;

  // The earlier and the later of the two degrees, a and b = a + 1.
  const int b = a + 1 == kTurn ? 0 : a + 1;
  const double ta = edge.sign * v[a], tb = edge.sign * v[b];
  double part = (edge.lap - ta) / (tb - ta);
  double x = p[a] + part * (p[b] - p[a]);
  const double weight = exact.between ? towards_gear(exact, v, edge, a, ta, tb, p[a], p[b]) : 0;
  if (weight > 0) {
    if (const auto found = crossing_between(exact.between, edge, a, ta - edge.lap, tb - edge.lap)) {
      part += weight * (found->first - part);
      x += weight * (found->second - x);
    }
  }
  const int after = step > 0 ? from + walked : from - walked + 1;
  // Read from the entry, so that one crossing found from two starts is the same number.
  const double crank = a + part < kTurn ? a + part : 0;
  return Crossing{after - 1 + part, crank, x, after};
}

// The furthest the travel goes towards the edge over the degrees first to last (at most a turn),
// less its lap, and 0 where it never passes it. The largest difference is the difference from
// the largest travel, rounding being monotone, and the four running maxima look at each degree
// as one would.
double widest_opening(const double* v, const Edge& edge, int first, int last) {
  std::array<double, 4> most;
  most.fill(-std::numeric_limits<double>::infinity());
  const auto over = [&](int from, int to) {  // entries from..to - 1
    int k = from;
    for (; k + 4 <= to; k += 4)
      for (int j = 0; j < 4; j++) most[j] = std::max(most[j], edge.sign * v[k + j]);
    for (; k < to; k++) most[0] = std::max(most[0], edge.sign * v[k]);
  };
  const int from = entry(first), count = last - first + 1;
  const int ahead = std::min(count, kTurn - from);
  over(from, from + ahead);
  over(0, count - ahead);
  const double largest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
  return std::max(0.0, largest - edge.lap);
}

constexpr int kHalfTurn = kTurn / 2;

// Where a crossing at `degree` (unwrapped) falls against the stroke that begins at the dead
// centre `begins`.
Falls falls_in(double degree, int begins) {
  if (degree < begins) return Falls::Early;
  if (degree > begins + kHalfTurn) return Falls::Late;
  return Falls::InStroke;
}

// The piston at x as a percentage of the stroke that begins at the dead centre `begins` (a whole
// turn: front, half a turn: back); within 0..100 for a place within that stroke.
double percent_of_stroke(double x, double os, int begins) {
  const double pct = entry(begins) == 0 ? from_front(x, os) : from_back(x, os);
  return std::clamp(pct, 0.0, 100.0);
}

// The events of one end, read in the strokes where they fall: `steam` its port's steam edge,
// `dead_centre` entry 0 for the front and 180 for the back, `widest` the travel furthest towards
// its steam edge.
struct EndReading {
  EndEvents events;
  double lead = 0, port = 0;
  std::optional<double> cut;
};

EndReading end_events(const double* p, const double* v, const EdgeChanges& changes, double os,
                      const PortFace& face, const Edge& steam, const Edge& exhaust, int dead_centre,
                      double widest, const BetweenDegrees& between, EventsRead read) {
  // Within 0.005 points of the stroke (2 os): half the closeness the table promises.
  const Exact exact{between, 2 * std::fabs(os) * 0.005 / 100};
  EndReading reading;
  EndEvents& events = reading.events;
  const int dc = dead_centre;
  reading.lead = steam.sign * v[dc] - steam.lap;

  // Admitted before dead centre when the port is open there (lead), else after it within the
  // working stroke, or not at all in this stroke.
  const bool open_at_dead_centre = is_open(v, steam, dc);
  const std::optional<Crossing> admitted =
      open_at_dead_centre ? find_crossing(p, v, changes, steam, dc, -1, true, kTurn, exact)
                          : find_crossing(p, v, changes, steam, dc, 1, true, kHalfTurn, exact);
  if (admitted) events.admission = dc - admitted->degree;
  const bool admits = open_at_dead_centre || admitted;

  // Cut off where the steam edge closes after that admission; the widest opening is that of the
  // whole degrees in between.
  std::optional<Crossing> cut;
  if (admits) {
    const int first_open = open_at_dead_centre ? dc : admitted->after;
    cut = find_crossing(p, v, changes, steam, first_open, 1, false, kTurn, exact);
    events.falls.cut_off = cut ? falls_in(cut->degree, dc) : Falls::Late;
    if (cut && events.falls.cut_off == Falls::InStroke && os != 0)
      reading.cut = percent_of_stroke(cut->x, os, dc);
    const int last_open = cut ? cut->after - 1 : first_open + kTurn - 1;
    reading.port = widest_opening(v, steam, first_open, last_open);
  }

  // Released when the exhaust edge opens after cut-off (or, without steam in this stroke, the
  // opening nearest dead centre); compressed when it closes again. A port that never shuts to
  // steam is never released.
  std::optional<Crossing> released;
  if (read == EventsRead::all && (!admits || cut)) {
    const int from = cut ? cut->after - 1 : dc;
    released = is_open(v, exhaust, from)
                   ? find_crossing(p, v, changes, exhaust, from, -1, true, kTurn, exact)
                   : find_crossing(p, v, changes, exhaust, from, 1, true, kTurn, exact);
  }
  const std::optional<Crossing> compressed =
      released ? find_crossing(p, v, changes, exhaust, released->after, 1, false, kTurn, exact)
               : std::nullopt;
  if (released) {
    events.falls.release = falls_in(released->degree, dc);
    events.release_crank = released->crank;
    if (events.falls.release == Falls::InStroke && os != 0)
      events.release = percent_of_stroke(released->x, os, dc);
  }
  if (compressed) {
    events.falls.compression = falls_in(compressed->degree, dc + kHalfTurn);
    events.compression_crank = compressed->crank;
    if (events.falls.compression == Falls::InStroke && os != 0)
      events.compression = percent_of_stroke(compressed->x, os, dc + kHalfTurn);
  }

  const double opening = widest - face.lap;
  events.opening = std::clamp(opening, 0.0, face.pw);
  events.over_travel = std::max(opening - face.pw, 0.0);
  return reading;
}

}  // namespace

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap) {
  const SizeOfTravel travel{valtrav};
  return row_of(port_events(pistrav, travel, 0, lap), port_events(pistrav, travel, 180, lap), os);
}

PortFace port_face(const locodata& gear, double exhaust_lap, Admission admission) {
  return {gear.lap, gear.pw, exhaust_lap, admission};
}

PortOpenings port_openings(const PortFace& face, double valtrav) {
  const double towards_front = front_steam_sign(face.admission) * valtrav;
  const auto opening = [&](double travel, double lap) {
    return std::min(std::max(travel - lap, 0.0), face.pw);
  };
  return {opening(towards_front, face.lap), opening(-towards_front, face.exhaust_lap),
          opening(-towards_front, face.lap), opening(towards_front, face.exhaust_lap)};
}

FullValveEvents full_valve_events(const double* pistrav, const double* valtrav, double os,
                                  const PortFace& face, const BetweenDegrees& between,
                                  EventsRead read) {
  const double sign = front_steam_sign(face.admission);
  FullValveEvents events;
  const auto [low, high] = std::minmax_element(valtrav, valtrav + kRevolution);
  events.valve_travel = *high - *low;
  // The travel furthest towards each port's steam edge.
  const double front_widest = sign > 0 ? *high : -*low, back_widest = sign > 0 ? -*low : *high;
  // Each end's steam edge, and its exhaust edge on the other side of the valve.
  const Edge front_steam = edge_of(sign, face.lap, kBeyondLap, kBelowLap);
  const Edge back_steam = edge_of(-sign, face.lap, kBeyondLap, kBelowLap);
  const Edge front_exhaust = edge_of(-sign, face.exhaust_lap, kBeyondExhaustLap, kBelowExhaustLap);
  const Edge back_exhaust = edge_of(sign, face.exhaust_lap, kBeyondExhaustLap, kBelowExhaustLap);
  const EdgeChanges changes = edge_changes(valtrav, face, read);
  const EndReading front = end_events(pistrav, valtrav, changes, os, face, front_steam,
                                      front_exhaust, 0, front_widest, between, read);
  const EndReading back = end_events(pistrav, valtrav, changes, os, face, back_steam, back_exhaust,
                                     kHalfTurn, back_widest, between, read);
  events.front = front.events;
  events.back = back.events;
  events.row = {front.lead, front.port, front.cut, back.lead, back.port, back.cut};
  return events;
}

bool opening_leads(const double* valtrav, Admission admission) {
  double quadrature = 0;
  for (int k = 0; k < kTurn; k++) quadrature += valtrav[k] * detail::crank_trig[k + 360].sin;
  return front_steam_sign(admission) * quadrature > 0;
}

}  // namespace marvane
