// The valve events of one revolution, read off the piston and valve travels of a sweep: how far
// each port is open at its dead centre, how far at its widest, and where in the stroke it closes.
#include "gear/valve_events.h"

#include <cmath>

#include "gear/locodata.h"

namespace marvane {

namespace {

constexpr int kLast = kRevolution - 1;  // entry 360, the same crank position as entry 0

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

// The events of one port from its dead centre at entry `start`.
PortEvents port_events(const double* p, const double* v, int start, double lap) {
  PortEvents events;
  events.lead = std::fabs(v[start]) - lap;

  // The opening grows from dead centre until the travel stops growing.
  int k = start + 1;
  while (k <= kLast && std::fabs(v[k]) > std::fabs(v[k - 1])) k++;
  events.port = std::fabs(v[k - 1]) - lap;

  // The port closes where the travel falls back to the lap.
  while (k <= kLast && std::fabs(v[k]) > lap && !crossed_middle(v[k - 1], v[k])) k++;
  if (k > kLast) return events;  // still open at the end of the revolution

  // Straight between the two entries to where the travel was the lap; a travel that stood still
  // there closed the port at the first of them.
  const double fall = std::fabs(v[k - 1] - v[k]);
  events.closing_x =
      fall > 0 ? p[k - 1] + (std::fabs(v[k - 1]) - lap) * (p[k] - p[k - 1]) / fall : p[k - 1];
  return events;
}

}  // namespace

ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap) {
  ValveEvents events;
  const PortEvents front = port_events(pistrav, valtrav, 0, lap);
  const PortEvents back = port_events(pistrav, valtrav, 180, lap);
  events.front_lead = front.lead;
  events.front_port = front.port;
  events.back_lead = back.lead;
  events.back_port = back.port;
  // Without a stroke there is no point of the stroke at which a port closes.
  if (os == 0) return events;
  // Piston travel from front dead centre (x = -os), and from back dead centre (x = +os), as a
  // percentage of the stroke.
  if (front.closing_x) events.front_cut = ((os + *front.closing_x) / os) / 2 * 100;
  if (back.closing_x) events.back_cut = 100 - ((os + *back.closing_x) / os) / 2 * 100;
  return events;
}

}  // namespace marvane
