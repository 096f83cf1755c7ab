// Tests of the bisection and secant root finders.
#include "numerics/roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/failure.h"

namespace marvane {
namespace {

constexpr double kAcc = 0.0001;  // the tolerance the design aids use
constexpr double kEightDecimals = 5e-9;

// Every trial value handed to a function under search, in order.
std::vector<double> trials;

double tried(double v) {
  trials.push_back(v);
  return v;
}

double rising(double v) {
  return tried(v) - 1.3;
}
double falling(double v) {
  return 1.3 - tried(v);
}
double unit_root(double v) {
  return tried(v) - 1;
}
double below_five(double v) {
  return tried(v) - 5;
}
double slide_like(double v) {
  return tried(v) - 16.178;
}
double step(double v) {
  return tried(v) < 1.3 ? -1.0 : 1.0;
}
double line(double v) {
  return 2 * tried(v) - 3;
}
double square_two(double v) {
  return tried(v) * v - 2;
}
double cube(double v) {
  return tried(v) * v * v;
}
double parabola(double v) {
  return (tried(v) - 1) * (v - 1);
}

struct SearchCase {
  const char* what;
  double (*func)(double);
  double x1, x2, xacc;
  double root;       // the value returned
  double tolerance;  // on the root; 0 where the value is exact
  int steps;         // halvings or secant steps; the two starting values are evaluated besides
};

// The two finders as values that the tables below can be run through.
const auto kBisection = [](double (*func)(double), double x1, double x2, double xacc) {
  return rtbis(func, x1, x2, xacc);
};
const auto kSecant = [](double (*func)(double), double x1, double x2, double xacc) {
  return rtsec(func, x1, x2, xacc);
};

template <typename Finder>
void expect_search(Finder finder, const SearchCase& k) {
  SCOPED_TRACE(k.what);
  // Given a function and a starting interval
  trials.clear();
  // When its root is sought
  const double root = finder(k.func, k.x1, k.x2, k.xacc);
  // Then the root comes after the expected number of steps
  EXPECT_NEAR(root, k.root, k.tolerance);
  EXPECT_EQ(static_cast<int>(trials.size()) - 2, k.steps);
}

const SearchCase kBisections[] = {
    {"rising function", rising, 0, 4, kAcc, 1.29998779296875, 0, 16},
    {"ends in the other order", rising, 4, 0, kAcc, 1.29998779296875, 0, 16},
    {"falling function", falling, 0, 4, kAcc, 1.300048828125, 0, 16},
    {"exact zero at the second trial point", unit_root, 0, 4, kAcc, 1, 0, 2},
    {"interval of the slide radius for a valve rod of 20", slide_like, 10, 40, kAcc, 16.178, kAcc,
     19},
};

TEST(RtbisTest, HalvesUntilTheStepIsBelowTheTolerance) {
  for (const SearchCase& k : kBisections) {
    expect_search(kBisection, k);
    // The answer is never a trial point at which the function was positive
    EXPECT_LE(k.func(rtbis(k.func, k.x1, k.x2, k.xacc)), 0) << k.what;
  }
}

struct FailureCase {
  const char* what;
  double (*func)(double);
  double x1, x2, xacc;
  const char* message;
};

template <typename Finder>
void expect_failure(Finder finder, const FailureCase& k) {
  SCOPED_TRACE(k.what);
  // Given a search that cannot deliver a root, when it runs, then it fails with its message
  trials.clear();
  try {
    finder(k.func, k.x1, k.x2, k.xacc);
    FAIL() << "no failure";
  } catch (const MathFailure& failure) {
    EXPECT_STREQ(failure.what(), k.message);
  }
}

const FailureCase kBisectionFailures[] = {
    {"root at the first end", unit_root, 1, 4, kAcc,
     "Root must be bracketed for bisection in RTBIS"},
    {"root at the second end", unit_root, 0, 1, kAcc,
     "Root must be bracketed for bisection in RTBIS"},
    {"no sign change", below_five, 0, 4, kAcc, "Root must be bracketed for bisection in RTBIS"},
};

TEST(RtbisTest, FailsWithItsMessages) {
  for (const FailureCase& k : kBisectionFailures) expect_failure(kBisection, k);
}

TEST(RtbisTest, GivesUpAfterAHundredHalvings) {
  // Given a step function that is never zero, and a zero tolerance that no step gets below
  const FailureCase k = {
      "step function", step, 0, 4, 0, "Maximum number of iterations exceeded in RTBIS"};
  // When bisection runs, then it fails after both ends and 100 trial points
  expect_failure(kBisection, k);
  EXPECT_EQ(trials.size(), 102u);
}

const SearchCase kSecants[] = {
    {"straight line, exact zero after one step", line, 0, 4, kAcc, 1.5, 0, 1},
    {"square root of two", square_two, 1, 2, kAcc, 1.41421356, kEightDecimals, 5},
};

TEST(RtsecTest, StepsUntilTheStepIsBelowTheTolerance) {
  for (const SearchCase& k : kSecants) expect_search(kSecant, k);
}

TEST(RtsecTest, EqualEndValuesStartFromTheSecond) {
  // Given |f(0)| = |f(2)| for f(x) = x^2 - 2
  trials.clear();
  // When the secant search runs from 0 and 2
  rtsec(square_two, 0, 2, kAcc);
  // Then 2 was the newest estimate: the second secant runs from 2 and 1 to 4/3 (from 0 and 1 it
  // would reach 2)
  ASSERT_GE(trials.size(), 4u);
  EXPECT_DOUBLE_EQ(trials[2], 1);
  EXPECT_DOUBLE_EQ(trials[3], 4.0 / 3);
}

TEST(RtsecTest, GivesUpAfterAHundredStepsThoughCloseToTheRoot) {
  // Given x^3, whose triple root the secant approaches only slowly, and a tiny tolerance
  const FailureCase k = {
      "triple root", cube, 1, 2, 1e-30, "Maximum number of iterations exceeded in RTSEC"};
  // When the search runs, then it fails after both starting values and 100 steps
  expect_failure(kSecant, k);
  ASSERT_EQ(trials.size(), 102u);
  // even though the last estimate lies close to the root
  EXPECT_LT(std::fabs(trials.back()), 1e-6);
}

TEST(RtsecTest, LevelFunctionValuesFailInsteadOfDividingByZero) {
  // Given starting values level about the minimum of a parabola, so the secant has no slope
  const FailureCase k = {
      "level about a minimum", parabola, 0, 2, kAcc, "Zero divide in secant step in RTSEC"};
  // When the search runs, then it fails before any step
  expect_failure(kSecant, k);
  EXPECT_EQ(trials.size(), 2u);
}

}  // namespace
}  // namespace marvane
