// The valve events of one revolution, read off the piston and valve travels of a sweep: how far
// each port is open at its dead centre, how far at its widest, where in the stroke it closes, and
// when steam is admitted, released and compressed.
#include "gear/valve_events.h"

#include <algorithm>
#include <cmath>

#include "gear/locodata.h"

namespace marvane {

namespace {

constexpr int kLast = kRevolution - 1;  // entry 360, the same crank position as entry 0
constexpr int kTurn = kRevolution - 1;  // whole degrees in a revolution

struct PortEvents {
  double lead, port;
  int peak;                         // entry of the greatest opening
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

// The travel towards opening one port's steam edge (sign +1 or -1): passing the middle only
// takes the valve further from opening it.
struct TravelTowards {
  const double* v;
  double sign;
  double operator()(int k) const { return sign * v[k]; }
  double fall(int k) const { return sign * (v[k - 1] - v[k]); }
  bool passed_middle(int) const { return false; }
};

// The events of one port from its dead centre at entry `start`.
template <class Travel>
PortEvents port_events(const double* p, const Travel& travel, int start, double lap) {
  PortEvents events;
  events.lead = travel(start) - lap;

  // The opening grows from dead centre until the travel stops growing.
  int k = start + 1;
  while (k <= kLast && travel(k) > travel(k - 1)) k++;
  events.peak = k - 1;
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

// One edge of a port: open while the travel towards it, sign * v, is beyond its lap.
struct Edge {
  double sign, lap;
};

// Where an edge opened or closed between two whole degrees: `degree` counted from front dead
// centre without wrapping (before it negative, after a turn beyond 360), `crank` the same place
// as a crank angle 0 to 360, the piston there, and the whole degree after it, unwrapped.
struct Crossing {
  double degree, crank, x;
  int after;
};

// Entry of a degree of the revolution taken round and round: degree 360 is entry 0 again.
int entry(int degree) {
  return ((degree % kTurn) + kTurn) % kTurn;
}

bool is_open(const double* v, const Edge& edge, int degree) {
  return edge.sign * v[entry(degree)] > edge.lap;
}

// The first place, walking from the degree `from` one degree at a time (step +1 forward, -1
// back) for at most a turn, where the edge opens (or closes) in the direction the crank turns.
std::optional<Crossing> find_crossing(const double* p, const double* v, const Edge& edge, int from,
                                      int step, bool opening) {
  int k = entry(from);
  double travel = edge.sign * v[k];
  for (int n = 1; n <= kTurn; n++) {
    const int next = k + step == kTurn ? 0 : k + step < 0 ? kTurn - 1 : k + step;
    const double next_travel = edge.sign * v[next];
    if ((travel > edge.lap) != (next_travel > edge.lap)) {
      // The earlier and the later of the two degrees, a and b = a + 1.
      const int a = step > 0 ? k : next, b = step > 0 ? next : k;
      const double ta = step > 0 ? travel : next_travel, tb = step > 0 ? next_travel : travel;
      if ((tb > edge.lap) == opening) {
        const double part = (edge.lap - ta) / (tb - ta);
        const int after = step > 0 ? from + n : from - n + 1;
        // Read from the entry, so that one crossing found from two starts is the same number.
        const double crank = a + part < kTurn ? a + part : 0;
        return Crossing{after - 1 + part, crank, p[a] + part * (p[b] - p[a]), after};
      }
    }
    k = next;
    travel = next_travel;
  }
  return std::nullopt;
}

// One end of the cylinder as the revolution meets it.
struct End {
  Edge steam;       // its port's steam edge; the exhaust edge opens the other way
  int dead_centre;  // entry 0 for the front, 180 for the back
  int peak;         // entry of its widest opening after dead centre
  double widest;    // the travel furthest towards its steam edge
};

// The events of an end beyond the screen's three.
EndEvents end_events(const double* p, const double* v, double os, const PortFace& face,
                     const End& end) {
  const Edge& steam = end.steam;
  const int dead_centre = end.dead_centre;
  const bool front = dead_centre == 0;
  EndEvents events;
  // Steam is admitted before dead centre when the port is open there (lead), else after it.
  const bool lead = is_open(v, steam, dead_centre);
  const auto admitted = find_crossing(p, v, steam, dead_centre, lead ? -1 : 1, true);
  if (admitted) events.admission = dead_centre - admitted->degree;

  // Released on the way back from the widest opening; compressed when the exhaust closes again.
  const Edge exhaust{-steam.sign, face.exhaust_lap};
  const auto released = find_crossing(p, v, exhaust, end.peak, 1, true);
  const auto compressed =
      released ? find_crossing(p, v, exhaust, released->after, 1, false) : std::nullopt;
  if (os != 0) {
    if (released) events.release = front ? from_front(released->x, os) : from_back(released->x, os);
    if (compressed)
      events.compression = front ? from_back(compressed->x, os) : from_front(compressed->x, os);
  }
  if (released) events.release_crank = released->crank;
  if (compressed) events.compression_crank = compressed->crank;

  const double opening = end.widest - face.lap;
  events.opening = std::min(opening, face.pw);
  events.over_travel = std::max(opening - face.pw, 0.0);
  return events;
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
                                  const PortFace& face) {
  const double sign = front_steam_sign(face.admission);
  const PortEvents front = port_events(pistrav, TravelTowards{valtrav, sign}, 0, face.lap);
  const PortEvents back = port_events(pistrav, TravelTowards{valtrav, -sign}, 180, face.lap);
  FullValveEvents events;
  events.row = row_of(front, back, os);
  const auto [low, high] = std::minmax_element(valtrav, valtrav + kRevolution);
  events.valve_travel = *high - *low;
  // The travel furthest towards each port's steam edge.
  const double front_widest = sign > 0 ? *high : -*low, back_widest = sign > 0 ? -*low : *high;
  events.front =
      end_events(pistrav, valtrav, os, face, {{sign, face.lap}, 0, front.peak, front_widest});
  events.back =
      end_events(pistrav, valtrav, os, face, {{-sign, face.lap}, 180, back.peak, back_widest});
  return events;
}

}  // namespace marvane
