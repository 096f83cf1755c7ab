// The equivalent eccentric of a valve motion: the simple eccentric whose harmonic motion comes
// nearest the gear's valve travel over the crank (its first harmonic), how far the gear departs
// from it (the higher harmonics), and the valve events the harmonic motion would give.
#pragma once

#include <array>
#include <optional>

#include "gear/valve_events.h"

namespace marvane::engine {

// Valve travel v(theta) ~ mean + radius sin(theta + advance), theta the crank degrees turned in
// the direction of running from front dead centre.
struct EquivalentEccentric {
  double radius = 0;       // half the travel of the harmonic motion, the gear's units
  double advance_deg = 0;  // angle of advance, degrees
  double mean = 0;         // the travel's own mean about the valve's middle
  // The eccentric's centre in the crank's frame: (radius sin advance, radius cos advance).
  double x = 0, y = 0;
  std::array<double, 6> higher{};  // amplitudes of harmonics 2 to 7, the gear's units
  double residual_rms = 0;         // root mean square of what the first harmonic leaves
};

// The eccentric of 361 valve travels (entry 360 is entry 0 again, one crank degree apart).
EquivalentEccentric equivalent_eccentric(const double* valtrav);

// What one end gets from the harmonic motion. Crank degrees from the end's dead centre; stroke
// fractions as the gear's events are measured (release in the working stroke, compression in the
// return stroke), per cent.
struct HarmonicEnd {
  std::optional<double> admission_deg;  // before dead centre
  std::optional<double> cut_off_deg, release_deg, compression_deg;
  std::optional<double> cut_off, release, compression;  // per cent of the stroke
  double lead = 0, opening = 0, over_travel = 0;
};
struct HarmonicEvents {
  HarmonicEnd front, back;
};

// The events of the eccentric's motion over the port face, the piston on a connecting rod of
// rod_length driven by a crank of crank_radius (the gear's units).
HarmonicEvents harmonic_events(const EquivalentEccentric& eccentric, const PortFace& face,
                               double crank_radius, double rod_length);

// The fraction of the stroke travelled from front dead centre at crank angle theta_rad.
double piston_fraction(double theta_rad, double crank_radius, double rod_length);

}  // namespace marvane::engine
