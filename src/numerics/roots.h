// Root finders for the searching design aids: bisection and the secant method on an error
// function of one length. The function is any callable, so that an error function can carry the
// gear it searches for.
#pragma once

#include <cmath>

#include "numerics/failure.h"

namespace marvane {

// Bisection between x1 and x2 (either order), whose function values must be of opposite sign.
// Returns the end of the last interval at which func was not positive, once the step is below
// xacc or func is exactly 0 there. Throws MathFailure when the ends do not bracket a root or
// after 100 halvings.
template <class Func>
double rtbis(Func&& func, double x1, double x2, double xacc) {
  const int MAXIT = 100;
  const double f = func(x1);
  double fmid = func(x2);
  if (!(f * fmid < 0)) throw MathFailure("Root must be bracketed for bisection in RTBIS");

  // Keep rtb at the end where the function is negative, so the answer never lies on the
  // positive side of the root.
  double rtb;
  double dx;
  if (f < 0) {
    rtb = x1;
    dx = x2 - x1;
  } else {
    rtb = x2;
    dx = x1 - x2;
  }
  for (int j = 1; j <= MAXIT; j++) {
    dx *= 0.5;
    const double xmid = rtb + dx;
    fmid = func(xmid);
    if (fmid <= 0) rtb = xmid;
    if (std::fabs(dx) < xacc || fmid == 0) return rtb;
  }
  throw MathFailure("Maximum number of iterations exceeded in RTBIS");
}

// Secant method from the two starting values x1 and x2; no bracketing needed. Returns the newest
// estimate once the step is below xacc or func is exactly 0 there. Throws MathFailure after 100
// steps, or when the last two function values are equal so that no secant can be drawn.
template <class Func>
double rtsec(Func&& func, double x1, double x2, double xacc) {
  const int MAXIT = 100;
  double fl = func(x1);
  double f = func(x2);

  // Start from the value whose function is nearer zero.
  double rts;
  double xl;
  if (std::fabs(fl) < std::fabs(f)) {
    rts = x1;
    xl = x2;
    const double swap = fl;
    fl = f;
    f = swap;
  } else {
    xl = x1;
    rts = x2;
  }
  for (int j = 1; j <= MAXIT; j++) {
    // Equal values give a secant parallel to the axis: it meets no root.
    if (f == fl) throw MathFailure("Zero divide in secant step in RTSEC");
    const double dx = (xl - rts) * f / (f - fl);
    xl = rts;
    fl = f;
    rts += dx;
    f = func(rts);
    if (std::fabs(dx) < xacc || f == 0) return rts;
  }
  throw MathFailure("Maximum number of iterations exceeded in RTSEC");
}

}  // namespace marvane
