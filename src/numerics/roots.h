// Root finders for the searching design aids: bisection and the secant method on an error
// function of one length.
#pragma once

namespace marvane {

// Bisection between x1 and x2 (either order), whose function values must be of opposite sign.
// Returns the end of the last interval at which func was not positive, once the step is below
// xacc or func is exactly 0 there. Throws MathFailure when the ends do not bracket a root or
// after 100 halvings.
double rtbis(double (*func)(double), double x1, double x2, double xacc);

// Secant method from the two starting values x1 and x2; no bracketing needed. Returns the newest
// estimate once the step is below xacc or func is exactly 0 there. Throws MathFailure after 100
// steps, or when the last two function values are equal so that no secant can be drawn.
double rtsec(double (*func)(double), double x1, double x2, double xacc);

}  // namespace marvane
