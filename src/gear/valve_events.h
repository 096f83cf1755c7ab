// The valve events of one revolution: lead, greatest port opening and cut-off, front and back,
// and the full set that a designer tabulates: admission, release, compression and over-travel.
#pragma once

#include <cstddef>
#include <optional>

#include "gear/locodata.h"
#include "gear/sweep.h"

namespace marvane {

struct ValveEvents {
  double front_lead = 0, front_port = 0;
  std::optional<double> front_cut;  // percent of the stroke; empty when the port never closes
  double back_lead = 0, back_port = 0;
  std::optional<double> back_cut;
};

// Reads the events off the 361 piston positions and valve travels of a sweep; os is half the
// stroke. Never reads beyond entry 360.
ValveEvents valve_events(const double* pistrav, const double* valtrav, double os, double lap);

// The events of a sweep of the gear.
inline ValveEvents valve_events(const Sweep& s, const locodata& gear) {
  return valve_events(s.posn_c.data(), s.valtrav.data(), gear.ab, gear.lap);
}

// Where steam enters the ports: past the valve's outer edges (a slide valve), or past its inner
// edges (a piston valve), the exhaust then leaving past the outer ones.
enum class Admission { Outside, Inside };

// The port face as the valve meets it. A positive valve travel (towards the axle) opens the front
// port to steam under outside admission and the back port under inside admission.
struct PortFace {
  double lap = 0;          // steam lap
  double pw = 0;           // port width
  double exhaust_lap = 0;  // overlap of the exhaust edges; negative for exhaust clearance
  Admission admission = Admission::Outside;
};
PortFace port_face(const locodata& gear, double exhaust_lap, Admission admission);

// How far each port is open, to steam and to the exhaust, at one valve travel: 0 to pw.
struct PortOpenings {
  double front_steam = 0, front_exhaust = 0, back_steam = 0, back_exhaust = 0;
};
PortOpenings port_openings(const PortFace& face, double valtrav);

// Where an event falls against the stroke it belongs to: in it, not at all, before the stroke
// began, or after it ended (a port still open at the next dead centre).
enum class Falls { InStroke, Never, Early, Late };

// Where each event of an end falls: cut-off and release against the end's working stroke,
// compression against its return stroke.
struct EventTiming {
  Falls cut_off = Falls::Never, release = Falls::Never, compression = Falls::Never;
};

// What happens at one end of the cylinder besides lead, opening and cut-off.
struct EndEvents {
  // Crank degrees before the end's dead centre at which steam is admitted for its working
  // stroke; negative after it. Empty when the port does not open to steam in that stroke (or
  // never shuts).
  std::optional<double> admission;
  // The exhaust opening and closing, in percent of the stroke measured as cut-off is: from the
  // dead centre at which the stroke they belong to began (release in the end's working stroke,
  // compression in its return stroke). Empty unless they fall in that stroke.
  std::optional<double> release, compression;
  // The same two as crank degrees turned from front dead centre, 0 to 360, wherever they fall.
  std::optional<double> release_crank, compression_crank;
  EventTiming falls;
  double opening = 0;      // largest opening to steam, 0 to the port width
  double over_travel = 0;  // how far the valve runs on beyond the port's full opening
};

struct FullValveEvents {
  // Lead, opening and cut-off read by the sign of the travel towards each steam edge: the lead
  // negative where the port is shut at its dead centre; the opening the widest of the admission
  // in the end's working stroke (0 where the port does not open in it); the cut-off where the
  // steam edge closes after that admission, empty unless it closes within the stroke. For a valve
  // that stands on the steam side of its middle at each dead centre (any well-set notch), the
  // figures the screen reads from the size of the travel.
  ValveEvents row;
  EndEvents front, back;
  double valve_travel = 0;  // largest minus smallest valve position
};

// The gear between the whole degrees of a sweep: the valve travel and the piston position at
// `degrees` turned in the direction of running (0 to 360, any real number), or nothing where the
// linkage cannot be placed there.
struct TravelAndPiston {
  double travel, piston;
};
// A reference to the caller's routine for it, or to none. It owns nothing and allocates nothing,
// as the search reads thousands of notches a second: it is good while the routine lives, which
// for one passed to full_valve_events is the whole of that call.
class BetweenDegrees {
 public:
  BetweenDegrees(std::nullptr_t = nullptr) {}
  // Any routine of a double giving std::optional<TravelAndPiston>; a BetweenDegrees itself is
  // copied, the plain copy being the better match.
  template <class Routine>
  BetweenDegrees(const Routine& routine) : routine_(&routine), call_(&call<Routine>) {}
  explicit operator bool() const { return call_ != nullptr; }
  std::optional<TravelAndPiston> operator()(double degrees) const {
    return call_(routine_, degrees);
  }

 private:
  template <class Routine>
  static std::optional<TravelAndPiston> call(const void* routine, double degrees) {
    return (*static_cast<const Routine*>(routine))(degrees);
  }
  const void* routine_ = nullptr;
  std::optional<TravelAndPiston> (*call_)(const void*, double) = nullptr;
};

// Which events are read: every one, or those the figures of merit are made of (lead, opening,
// admission, cut-off and where it falls, valve travel), release and compression left unread
// (empty, falling never): half the crossings, for a search judging many gears.
enum class EventsRead { all, steam };

// Reads the full events off a sweep's 361 piston positions and valve travels (os half the
// stroke), turned the way the gear runs. Events are searched round the revolution, entry 360
// being entry 0 again: each is the crossing of the travel with its edge's lap, found between the
// whole degrees on either side of it, on the gear itself where `between` is given, else on the
// straight line between them.
FullValveEvents full_valve_events(const double* pistrav, const double* valtrav, double os,
                                  const PortFace& face, const BetweenDegrees& between = nullptr,
                                  EventsRead read = EventsRead::all);

// True when, turned the way the revolution was turned, the valve's opening to steam leads the
// piston: past front dead centre the valve moves on towards opening the front port's steam edge.
// Read from the travel's first harmonic in quadrature with the crank, so that a badly set notch
// still tells the way its gear runs.
bool opening_leads(const double* valtrav, Admission admission);

}  // namespace marvane
