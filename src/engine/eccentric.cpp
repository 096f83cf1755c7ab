// The first harmonic of the valve travel by a Fourier sum over the crank degrees, and the events
// of a simple eccentric in closed form.
#include "engine/eccentric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/trig.h"

namespace marvane::engine {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegPerRad = 180 / kPi;
constexpr int kDegrees = 360;

// The angle brought into [lo, lo + 2 pi).
double wrapped(double angle, double lo) {
  const double turns = std::floor((angle - lo) / (2 * kPi));
  return angle - turns * 2 * kPi;
}

}  // namespace

EquivalentEccentric equivalent_eccentric(const double* valtrav) {
  EquivalentEccentric e;
  double a[8] = {}, b[8] = {};
  for (int j = 0; j < kDegrees; j++) {
    const double theta = j / kDegPerRad;
    e.mean += valtrav[j] / kDegrees;
    for (int k = 1; k < 8; k++) {
      a[k] += 2.0 / kDegrees * valtrav[j] * cr_cos(k * theta);
      b[k] += 2.0 / kDegrees * valtrav[j] * cr_sin(k * theta);
    }
  }
  // a1 cos + b1 sin = radius sin(theta + advance): a1 = radius sin advance, b1 = radius cos
  // advance.
  e.radius = std::hypot(a[1], b[1]);
  e.advance_deg = cr_atan2(a[1], b[1]) * kDegPerRad;
  e.x = a[1];
  e.y = b[1];
  for (int k = 2; k < 8; k++) e.higher[k - 2] = std::hypot(a[k], b[k]);
  double squares = 0;
  for (int j = 0; j < kDegrees; j++) {
    const double theta = j / kDegPerRad;
    const double left = valtrav[j] - e.mean - a[1] * cr_cos(theta) - b[1] * cr_sin(theta);
    squares += left * left;
  }
  e.residual_rms = std::sqrt(squares / kDegrees);
  return e;
}

double piston_fraction(double theta_rad, double crank_radius, double rod_length) {
  const double r = crank_radius, l = rod_length, s = cr_sin(theta_rad);
  return (r * (1 - cr_cos(theta_rad)) + l - std::sqrt(l * l - r * r * s * s)) / (2 * r);
}

namespace {

// One end: its steam edge opens when sign * travel exceeds the lap, its exhaust edge when
// sign * travel falls below minus the exhaust lap; its working stroke begins at crank angle start.
HarmonicEnd end_events(const EquivalentEccentric& e, const PortFace& face, double sign,
                       double start, double crank_radius, double rod_length) {
  HarmonicEnd end;
  const double advance = e.advance_deg / kDegPerRad + start + (sign < 0 ? kPi : 0);
  const double mean = sign * e.mean, r = e.radius;
  // The stroke travelled from this end's dead centre, psi radians of crank after it.
  const auto stroke = [&](double psi) {
    const double f = piston_fraction(start + psi, crank_radius, rod_length);
    return start == 0 ? f : 1 - f;
  };
  end.lead = mean + r * cr_sin(advance) - face.lap;
  const double widest = mean + r - face.lap;
  end.opening = std::clamp(widest, 0.0, face.pw);
  end.over_travel = std::max(0.0, widest - face.pw);
  if (r <= 0) return end;

  const double s = (face.lap - mean) / r;
  if (std::abs(s) < 1) {
    const double opens = wrapped(cr_asin(s) - advance, -kPi);
    const double closes = opens + kPi - 2 * cr_asin(s);
    end.admission_deg = -opens * kDegPerRad;
    end.cut_off_deg = closes * kDegPerRad;
    if (closes >= 0 && closes <= kPi) end.cut_off = 100 * stroke(closes);
  }
  const double q = (-face.exhaust_lap - mean) / r;
  if (std::abs(q) < 1) {
    const double release = wrapped(kPi - cr_asin(q) - advance, 0);
    const double compression = release + kPi + 2 * cr_asin(q);
    end.release_deg = release * kDegPerRad;
    end.compression_deg = compression * kDegPerRad;
    if (release <= kPi) end.release = 100 * stroke(release);
    if (compression >= kPi && compression <= 2 * kPi)
      end.compression = 100 * (1 - stroke(compression));
  }
  return end;
}

}  // namespace

HarmonicEvents harmonic_events(const EquivalentEccentric& eccentric, const PortFace& face,
                               double crank_radius, double rod_length) {
  // Outside admission: travel towards the axle (positive) opens the front port to steam.
  const double front = face.admission == Admission::Outside ? 1 : -1;
  return {end_events(eccentric, face, front, 0, crank_radius, rod_length),
          end_events(eccentric, face, -front, kPi, crank_radius, rod_length)};
}

}  // namespace marvane::engine
