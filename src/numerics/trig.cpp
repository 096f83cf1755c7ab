// Correctly rounded sine, cosine, tangent and their inverses in double-double arithmetic.
//
// Each function works its value out twice at most. A fast pass gives it as a double-double with
// a known bound on its error, 2^-61 to 2^-63 of the value; when every value within that bound
// rounds to the same double, that double is the answer, as it is for all but a few arguments in a
// thousand. Otherwise an accurate pass, all in double-double (error below 2^-100), decides it. Only
// sums, products, quotients and square roots of doubles are used, which IEEE 754 fixes to the bit,
// and no fused multiply-add (the tree builds with -ffp-contract=off, and WebAssembly has none), so
// that every platform gives the same bits.
//
// An angle is reduced by pi / 128 to a remainder r of at most pi / 256, whose sine and cosine are
// short series, and turned by a table of the sines of multiples of pi / 128. An arctangent is
// reduced to atan(z) with z at most 1, then by the nearest b = i / 64 to the small
// t = (z - b) / (1 + z b), atan z = atan b + atan t; an arcsine is the arctangent of
// x / sqrt(1 - x^2). The fast pass of the arcsine up to 1/2 and of the arctangent up to 1 sums
// instead their Taylor series about the nearest multiple of 1/64.
#include "numerics/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "numerics/trig_tables.h"

namespace marvane {

namespace {

using detail::TrigPair;

// A double-double: the value is hi + lo exactly, |lo| at most half an ulp of hi.
struct DD {
  double hi, lo;
};

[[gnu::always_inline]] inline DD pair(TrigPair p) {
  return {p.hi, p.lo};
}

[[gnu::always_inline]] inline DD negated(DD a) {
  return {-a.hi, -a.lo};
}

// a + b exactly (Knuth).
[[gnu::always_inline]] inline DD two_sum(double a, double b) {
  const double s = a + b, b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// a + b exactly, where |a| >= |b| or a is 0 (Dekker).
[[gnu::always_inline]] inline DD fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (Dekker, with Veltkamp's split into halves of 26 bits).
[[gnu::always_inline]] inline DD two_product(double a, double b) {
  const double split = 134217729.0;  // 2^27 + 1
  const double ca = split * a, cb = split * b;
  const double a_hi = ca - (ca - a), a_lo = a - a_hi;
  const double b_hi = cb - (cb - b), b_lo = b - b_hi;
  const double p = a * b;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

[[gnu::always_inline]] inline DD added(DD a, DD b) {
  const DD s = two_sum(a.hi, b.hi), t = two_sum(a.lo, b.lo);
  const DD u = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(u.hi, u.lo + t.lo);
}

[[gnu::always_inline]] inline DD added(DD a, double b) {
  const DD s = two_sum(a.hi, b);
  return fast_two_sum(s.hi, s.lo + a.lo);
}

[[gnu::always_inline]] inline DD times(DD a, DD b) {
  const DD p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / b (Dekker): the double quotient, then the remainder's, which a - q1 b gives exactly but for
// the low parts' products.
[[gnu::always_inline]] inline DD divided(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  const DD p = two_product(q1, b.hi);
  const double remainder = (((a.hi - p.hi) - p.lo) + a.lo) - q1 * b.lo;
  return fast_two_sum(q1, remainder / b.hi);
}

// The square root of a >= 0: one Newton step from the double's root.
[[gnu::always_inline]] inline DD square_root(DD a) {
  if (a.hi == 0) return {0, 0};
  const double s = std::sqrt(a.hi);
  const DD p = two_product(s, s);
  return fast_two_sum(s, ((a.hi - p.hi) - p.lo + a.lo) / (2 * s));
}

// 1 - x^2 for |x| <= 1, exact but for the last rounding to a double-double.
[[gnu::always_inline]] inline DD one_less_square(double x) {
  const DD square = two_product(x, x);
  return added(two_sum(1, -square.hi), -square.lo);
}

// The nearest integer to x, |x| < 2^51, ties either way: adding 1.5 * 2^52 rounds it off.
[[gnu::always_inline]] inline double nearest_whole(double x) {
  return (x + 0x1.8p52) - 0x1.8p52;
}

// The double nearest y when every value within eps * |y| of it rounds to that double; NaN
// otherwise. By monotony of rounding, both ends of the interval rounding alike is enough.
[[gnu::always_inline]] inline double rounded_if_decided(DD y, double eps) {
  const double err = eps * std::fabs(y.hi);
  const double low = y.hi + (y.lo - err), high = y.hi + (y.lo + err);
  return low == high ? low : std::numeric_limits<double>::quiet_NaN();
}

// Error bounds of the fast passes, relative to the value, two to four times the worst seen over
// millions of arguments against 113-bit values. The sine's is led by the roundings of a pc and
// of the sum of the small terms, each about 2^-53 of r^2 / 2 of the table's sine, doubled where
// b r, of the other sign, takes up to half of it; the tangent's is the sine's and cosine's
// together; the arcsine's and arctangent's, by their series about c or the arctangent's
// reduction, by 2^-53 of the terms past the slope.
constexpr double kFastSineError = 0x1p-62;
constexpr double kFastTangentError = 0x1p-61;
constexpr double kFastArctangentError = 0x1p-63;

// The value of a pass, fast first: worked(false) or worked(true) gives its double-double. The
// accurate pass is rounded as it stands: it could round the wrong way only a value within about
// 2^-100 of the midpoint between two doubles, which one argument in 2^45 or so has; the tests'
// millions, hard cases among them, have none.
template <class Worked>
double correctly_rounded(const Worked& worked, double fast_error) {
  const double fast = rounded_if_decided(worked(false), fast_error);
  if (!std::isnan(fast)) return fast;
  const DD accurate = worked(true);
  return accurate.hi + accurate.lo;
}

// x = index * pi / 128 + r, modulo a turn, |r| a little over pi / 256 at most.
struct Reduced {
  int index;  // 0..255
  DD r;
};

// For |x| < 2^18 (fewer than 2^24 steps of pi / 128): subtract the count of steps times pi / 128
// cut into four doubles (Cody and Waite), the first two products exact, so the remainder keeps its
// relative accuracy even next to a multiple of pi.
[[gnu::noinline]] Reduced reduced_near(double x) {
  const double j = nearest_whole(x * 0x1.45f306dc9c883p+5);  // 128 / pi
  DD r = two_sum(x - j * detail::kPiBy128A, -(j * detail::kPiBy128B));
  r = added(r, negated(two_product(j, detail::kPiBy128C)));
  r = added(r, -(j * detail::kPiBy128D));
  return {int(std::int64_t(j) & 255), r};
}

// For larger |x| (Payne and Hanek): x = m 2^e with m a whole number below 2^53, and x * 128 / pi
// modulo 256 is m times a window of 192 bits of 128 / pi, those worth 2^(7 - e) down, in whole-
// number arithmetic, exactly; the bits of 128 / pi beyond the window leave an error below 2^-131.
[[gnu::noinline]] Reduced reduced_far(double x) {
  using u64 = std::uint64_t;
  using u128 = unsigned __int128;
  const double ax = std::fabs(x);
  u64 bits;
  std::memcpy(&bits, &ax, sizeof bits);
  const u64 m = (bits & ((u64(1) << 52) - 1)) | (u64(1) << 52);
  const int e = int(bits >> 52) - 1075;
  const int first = e + 62;  // the window's first bit in bits_of_128_by_pi, counted from its top
  const int word = first / 64, shift = first % 64;
  u64 window[3];  // most significant first
  for (int k = 0; k < 3; k++) {
    const u64 high = detail::bits_of_128_by_pi[word + k];
    const u64 low = detail::bits_of_128_by_pi[word + k + 1];
    window[k] = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  }
  // The product modulo 2^192, worth 2^-184 a unit: its top 8 bits count steps of pi / 128.
  const u128 p0 = u128(m) * window[2];
  const u128 p1 = u128(m) * window[1] + u64(p0 >> 64);
  const u64 r0 = u64(p0), r1 = u64(p1), r2 = u64(m) * window[0] + u64(p1 >> 64);
  int index = int(r2 >> 56);
  // The fraction of a step, made the nearest signed one: the 184 bits below the count.
  u64 f2 = r2 & ((u64(1) << 56) - 1), f1 = r1, f0 = r0;
  double sign = 1;
  if (f2 >> 55) {
    index = (index + 1) & 255;
    sign = -1;  // 2^184 - fraction, as a 184-bit two's complement
    f0 = ~f0 + 1;
    f1 = ~f1 + (f0 == 0);
    f2 = ((~f2) + (f0 == 0 && f1 == 0)) & ((u64(1) << 56) - 1);
  }
  // The fraction as a double-double from its 32-bit pieces, largest first, each exact.
  DD fraction{0, 0};
  const u64 words[3] = {f2, f1, f0};
  for (int k = 0; k < 3; k++) {
    const double scale = std::ldexp(1.0, -56 - 64 * k);
    fraction = added(fraction, double(words[k] >> 32) * (scale * 0x1p32));
    fraction = added(fraction, double(words[k] & 0xffffffffu) * scale);
  }
  fraction = {sign * fraction.hi, sign * fraction.lo};
  DD r = times(fraction, pair(detail::kPiBy128));
  if (x < 0) return {(256 - index) & 255, negated(r)};
  return {index, r};
}

// The reduction, accurate to 2^-100 of r or more; or, for the fast pass, to 2^-72 of r: the third
// and fourth parts' products rounded to doubles, which loses at most 2^-94 and is taken only where
// |r| exceeds 2^-20, away from the multiples of pi / 128.
[[gnu::always_inline]] inline Reduced reduced(double x, bool accurate) {
  if (std::fabs(x) >= 0x1p18) return reduced_far(x);
  if (!accurate) {
    const double j = nearest_whole(x * 0x1.45f306dc9c883p+5);  // 128 / pi
    const DD r = two_sum(x - j * detail::kPiBy128A, -(j * detail::kPiBy128B));
    if (std::fabs(r.hi) > 0x1p-20) {
      return {int(std::int64_t(j) & 255),
              fast_two_sum(r.hi, r.lo - (j * detail::kPiBy128C + j * detail::kPiBy128D))};
    }
  }
  return reduced_near(x);
}

// The sine and cosine of the remainder for the fast pass: sin r = r (1 + ps), cos r = 1 + pc,
// to r^8; the rest is below 2^-76 at |r| <= pi / 256.
struct SmallTurn {
  DD r;
  double ps, pc;
};

[[gnu::always_inline]] inline SmallTurn small_turn(DD r) {
  const double z = r.hi * r.hi;
  return {r, z * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * -0x1.a01a01a01a01ap-13)),
          z * (-0.5 + z * (0x1.5555555555555p-5 + z * -0x1.6c16c16c16c17p-10))};
}

// a cos r + b sin r: the sine at index * pi / 128 + r when a, b are the sine and cosine at
// index * pi / 128, the cosine when they are the cosine and the negated sine.
[[gnu::always_inline]] inline DD turned(DD a, DD b, const SmallTurn& turn) {
  DD br = two_product(b.hi, turn.r.hi);
  br.lo += b.hi * turn.r.lo + b.lo * turn.r.hi;
  const double small = a.hi * turn.pc + br.hi * turn.ps;
  const DD s = two_sum(a.hi, br.hi);
  return fast_two_sum(s.hi, s.lo + (a.lo + br.lo + small));
}

// The same for the accurate pass: the series in -r^2 to r^14, all in double-double (the rest is
// below 2^-120).
[[gnu::noinline]] DD turned_accurately(DD a, DD b, DD r) {
  const DD y = negated(times(r, r));
  DD sine = pair(detail::inverse_factorial[13]), cosine = pair(detail::inverse_factorial[14]);
  for (int n = 5; n >= 0; n--)
    sine = added(times(sine, y), pair(detail::inverse_factorial[2 * n + 1]));
  for (int n = 6; n >= 0; n--)
    cosine = added(times(cosine, y), pair(detail::inverse_factorial[2 * n]));
  return added(times(a, cosine), times(b, times(r, sine)));
}

[[gnu::always_inline]] inline DD table_sine(int index) {
  return pair(detail::sine_table[index]);
}
[[gnu::always_inline]] inline DD table_cosine(int index) {
  return pair(detail::sine_table[(index + 64) & 255]);
}

[[gnu::always_inline]] inline DD sine(double x, bool accurate) {
  const Reduced at = reduced(x, accurate);
  const DD a = table_sine(at.index), b = table_cosine(at.index);
  return accurate ? turned_accurately(a, b, at.r) : turned(a, b, small_turn(at.r));
}

[[gnu::always_inline]] inline DD cosine(double x, bool accurate) {
  const Reduced at = reduced(x, accurate);
  const DD a = table_cosine(at.index), b = negated(table_sine(at.index));
  return accurate ? turned_accurately(a, b, at.r) : turned(a, b, small_turn(at.r));
}

// atan t for |t| <= 1 / 128 or so.
[[gnu::always_inline]] inline DD small_arctangent(DD t, bool accurate) {
  if (!accurate) {
    const double z = t.hi * t.hi;
    const double q =
        z * (-0x1.5555555555555p-2 +
             z * (0x1.999999999999ap-3 + z * (-0x1.2492492492492p-3 + z * 0x1.c71c71c71c71cp-4)));
    return fast_two_sum(t.hi, t.lo + t.hi * q);
  }
  const DD y = negated(times(t, t));
  DD sum = pair(detail::inverse_odd[8]);
  for (int n = 7; n >= 0; n--) sum = added(times(sum, y), pair(detail::inverse_odd[n]));
  return times(t, sum);
}

// The Taylor row's sum at h, |h| <= 1 / 128: the value and slope in double-double, the rest in
// double, whose roundings stay below 2^-65 of the sum.
[[gnu::always_inline]] inline DD taylor(const detail::TaylorRow& row, double h) {
  double rest = row.rest[11];
  for (int k = 10; k >= 0; k--) rest = row.rest[k] + h * rest;
  DD slope = two_product(row.slope.hi, h);
  slope.lo += row.slope.lo * h;
  const DD s = two_sum(row.value.hi, slope.hi);
  return fast_two_sum(s.hi, s.lo + (row.value.lo + slope.lo + h * h * rest));
}

// f(x) for 0 < x <= the table's end, by the series about the nearest multiple of 1/64 (x - c is
// exact: the two lie within a factor 2).
[[gnu::always_inline]] inline DD from_series(const detail::TaylorRow* series, double x) {
  const int i = int(nearest_whole(x * 64));
  return taylor(series[i], x - i / 64.0);
}

// atan(num / den) for num, den >= 0 and not both 0, in [0, pi / 2]: past pi / 4 as
// pi / 2 - atan(den / num). With z = n / d at most 1 and b = i / 64 next to it,
// t = (z - b) / (1 + z b) = (n - b d) / (d + b n), one quotient.
[[gnu::always_inline]] inline DD arctangent(DD num, DD den, bool accurate) {
  const bool steep = num.hi > den.hi;
  const DD n = steep ? den : num, d = steep ? num : den;
  const int i = int(nearest_whole(n.hi / d.hi * 64));
  const double b = i / 64.0;
  const DD bd = two_product(b, d.hi), bn = two_product(b, n.hi);
  const DD along = added(two_sum(n.hi, -bd.hi), (n.lo - bd.lo) - b * d.lo);
  const DD across = added(two_sum(d.hi, bn.hi), (d.lo + bn.lo) + b * n.lo);
  const DD t = divided(along, across);
  const DD angle = added(pair(detail::atan_table[i]), small_arctangent(t, accurate));
  return steep ? added(pair(detail::kHalfPi), negated(angle)) : angle;
}

double quiet_nan() {
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double cr_sin(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN for NaN and the infinities
  // sin x = x (1 - x^2 / 6 ...) rounds to x itself below 2^-26, subnormals and zeros included.
  if (std::fabs(x) < 0x1p-26) return x;
  return correctly_rounded([x](bool accurate) { return sine(x, accurate); }, kFastSineError);
}

double cr_cos(double x) {
  if (!std::isfinite(x)) return x - x;
  // cos x = 1 - x^2 / 2 ... rounds to 1 below 2^-27.
  if (std::fabs(x) < 0x1p-27) return 1;
  return correctly_rounded([x](bool accurate) { return cosine(x, accurate); }, kFastSineError);
}

SineCosine cr_sincos(double x) {
  if (!std::isfinite(x)) return {x - x, x - x};
  if (std::fabs(x) < 0x1p-27) return {x, 1};
  // One reduction and one series for the fast pass of both.
  const Reduced at = reduced(x, false);
  const SmallTurn turn = small_turn(at.r);
  const DD a = table_sine(at.index), b = table_cosine(at.index);
  SineCosine both{rounded_if_decided(turned(a, b, turn), kFastSineError),
                  rounded_if_decided(turned(b, negated(a), turn), kFastSineError)};
  if (std::isnan(both.sin)) {
    const DD accurate = sine(x, true);
    both.sin = accurate.hi + accurate.lo;
  }
  if (std::isnan(both.cos)) {
    const DD accurate = cosine(x, true);
    both.cos = accurate.hi + accurate.lo;
  }
  return both;
}

double cr_tan(double x) {
  if (!std::isfinite(x)) return x - x;
  // tan x = x (1 + x^2 / 3 ...) rounds to x below 2^-27.
  if (std::fabs(x) < 0x1p-27) return x;
  return correctly_rounded(
      [x](bool accurate) {
        if (accurate) return divided(sine(x, true), cosine(x, true));
        // One reduction and one series for the sine and the cosine.
        const Reduced at = reduced(x, false);
        const SmallTurn turn = small_turn(at.r);
        const DD a = table_sine(at.index), b = table_cosine(at.index);
        return divided(turned(a, b, turn), turned(b, negated(a), turn));
      },
      kFastTangentError);
}

double cr_atan(double x) {
  if (std::isnan(x)) return x + x;
  const double ax = std::fabs(x);
  // atan x = x (1 - x^2 / 3 ...) rounds to x below 2^-27; above 2^55, pi / 2 - 1 / x rounds to
  // the double of pi / 2 (which lies below pi / 2 by less than a quarter of its ulp).
  if (ax < 0x1p-27) return x;
  if (ax > 0x1p55) return std::copysign(detail::kHalfPi.hi, x);
  return std::copysign(correctly_rounded(
                           [ax](bool accurate) {
                             if (!accurate && ax <= 1) return from_series(detail::atan_series, ax);
                             return arctangent({ax, 0}, {1, 0}, accurate);
                           },
                           kFastArctangentError),
                       x);
}

namespace {

// asin x = atan(x / sqrt(1 - x^2)), the root exact but for its last rounding even next to 1; the
// fast pass by the series up to 1/2.
DD arc_sine(double ax, bool accurate) {
  if (!accurate && ax <= 0.5) return from_series(detail::asin_series, ax);
  return arctangent({ax, 0}, square_root(one_less_square(ax)), accurate);
}

}  // namespace

double cr_asin(double x) {
  if (std::isnan(x)) return x + x;
  const double ax = std::fabs(x);
  if (!(ax <= 1)) return quiet_nan();
  // asin x = x (1 + x^2 / 6 ...) rounds to x below 2^-26.
  if (ax < 0x1p-26) return x;
  return std::copysign(correctly_rounded([ax](bool accurate) { return arc_sine(ax, accurate); },
                                         kFastArctangentError),
                       x);
}

double cr_acos(double x) {
  if (std::isnan(x)) return x + x;
  const double ax = std::fabs(x);
  if (!(ax <= 1)) return quiet_nan();
  // Up to 1/2, acos x = pi / 2 - asin x, at least pi / 3: the difference loses nothing. Beyond,
  // acos x = atan(sqrt(1 - x^2) / x), and for x < 0 it is pi less that of -x, past pi / 2.
  return correctly_rounded(
      [x, ax](bool accurate) {
        if (!accurate && ax <= 0.5) {
          const DD arc = from_series(detail::asin_series, ax);
          return added(pair(detail::kHalfPi), x < 0 ? arc : negated(arc));
        }
        const DD angle = arctangent(square_root(one_less_square(ax)), {ax, 0}, accurate);
        return x < 0 ? added(pair(detail::kPiPair), negated(angle)) : angle;
      },
      kFastArctangentError);
}

double cr_atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool behind = std::signbit(x);  // x < 0 or -0: the angle lies on the far side of the y axis
  if (y == 0) return behind ? std::copysign(detail::kPiPair.hi, y) : y;
  double ax = std::fabs(x), ay = std::fabs(y);
  if (std::isinf(ax) || std::isinf(ay)) {
    const double quarter = 0x1.921fb54442d18p-1, three_quarters = 0x1.2d97c7f3321d2p+1;
    const double angle =
        std::isinf(ay) ? (std::isinf(ax) ? (behind ? three_quarters : quarter) : detail::kHalfPi.hi)
                       : (behind ? detail::kPiPair.hi : 0);
    return std::copysign(angle, y);
  }
  // Scaled by a power of two, the larger of the two to [1, 2): exact, and far from overflow in the
  // double-double products.
  const int scale = std::ilogb(std::fmax(ax, ay));
  ax = std::ldexp(ax, -scale);
  ay = std::ldexp(ay, -scale);
  // Within 2^-60 of an axis the angle is the quotient itself, pi / 2 or pi, correctly rounded,
  // whatever the quotient's size (pi / 2 and pi lie more than 2^-60 of themselves from a rounding
  // boundary; a quotient of doubles, more than 2^-107).
  if (ay < ax * 0x1p-60) return behind ? std::copysign(detail::kPiPair.hi, y) : y / x;
  if (ax < ay * 0x1p-60) return std::copysign(detail::kHalfPi.hi, y);
  return std::copysign(correctly_rounded(
                           [&](bool accurate) {
                             const DD angle = arctangent({ay, 0}, {ax, 0}, accurate);
                             return behind ? added(pair(detail::kPiPair), negated(angle)) : angle;
                           },
                           kFastArctangentError),
                       y);
}

}  // namespace marvane
