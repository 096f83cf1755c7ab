// The design formulas that work out a dimension left at 0: each a function of the gear and of
// what the designer wants, free of any question to the user. The editor's design aids ask the
// questions and decide what to do where a formula has no value.
#pragma once

#include <optional>

#include "gear/joints.h"
#include "gear/locodata.h"

namespace marvane::design {

inline constexpr double kDefaultCutOff = 75.0;          // per cent of the stroke, in full gear
inline constexpr double kSwing25 = 0.4363323129985824;  // 25 degrees, the lever's design swing
inline constexpr double kSin25 = 0.42261826174069944;   // its sine

// The lap for the port opening W, lead and cut-off co (per cent) wanted in full gear: a valve
// moving harmonically with the crank, the piston at (1 - cos theta)/2 of its stroke, stands
// lap + lead from mid travel at dead centre, opens the port by W and closes at co.
double lap(double W, double lead, double co);

// The lead that the vibrating lever gives: leaning by ab over its length gh at dead centre, it
// puts the valve ab·mh/gh from mid travel, which is lap + lead.
double lever_lead(const locodata& gear);

// Whether the lever can lean by ab at dead centre with the die block at the slide centre, as the
// design position has it.
bool lever_spans_crank(const locodata& gear);

// Height of g in the design position: ab towards the cylinder from j and gh from it, so
// √(gh² − ab²) below j. The lever must span the crank.
double design_yg(const locodata& gear);

// Height of the slide centre with the drive beam horizontal: g midway between hanging gh and
// gh·cos 25° below j lies on the line of stroke.
double slide_height_beam(const locodata& gear);

// Height of the slide centre with the valve rod horizontal at dead centre: m stands lap + lead
// from j horizontally and mh from it along the lever, at the valve's height aq. Nothing when mh
// is shorter than lap + lead.
std::optional<double> slide_height_rod(const locodata& gear, double lead);

// The part of the valve's motion a quarter turn out of phase with the crank that, with the part
// valve_lap + valve_lead in phase with it, brings the valve back to the lap at 120 degrees from
// dead centre.
double out_phase(double valve_lap, double valve_lead);

// The minimum recommended place of the drive point d on the connecting rod: d rises and falls by
// ab·cd/cb, the beam doubles that at g1, and a slide at 20 degrees with the lever's ratio
// (gh + mh)/gh turns it into the out-of-phase valve travel. ab, gh and gh + mh must not be 0.
double cd(const locodata& gear, double lead);

// The drive beam's length from d to g1, square to the arm g1-g at front dead centre. Nothing when
// gg1 is not shorter than d to g. The lever must span the crank.
std::optional<double> cor_lever(const locodata& gear);

// The anchor point for the anchor link length fe, and the front-dead-centre design position that
// places it. The lever must span the crank.
struct AnchorPlace {
  Point g, d, g1;  // the design position
  double ye = 0;   // height of e, on the line g1->d produced beyond d by de
  double fs = 0;
  std::optional<double> as;  // nothing when fe is shorter than ab
};
AnchorPlace anchor_point(const locodata& gear, double fe);

// The anchor link length, by a secant search on the trial linkage from 1.2 gh and 0.8 gh; the
// anchor point belongs to it (anchor_point of the result). Throws GearError when a trial cannot
// be built or the search does not settle. The lever must span the crank.
double anchor_link(const locodata& gear);

// The radius of a curved slide, by bisection between half and twice the valve rod length.
// Throws GearError when a trial cannot be built or the interval holds no root.
double slide_radius(const locodata& gear);

// The lever's length that gives a swing of exactly 25 degrees.
double swing_lever(double ab);

// The lever's top part that, leaning by ab over gh at dead centre, puts the valve lap + lead over.
double top_joint(const locodata& gear, double lead);

// Whether the lever swings more than 25 degrees either side at dead centre. A lever worked out for
// exactly 25 degrees can come out a rounding error over it, which does not count.
bool swing_exceeds_25(const locodata& gear);

// The lever's swing either side of the vertical at dead centre, degrees.
double swing(const locodata& gear);

// The distance pm from p to m offered when the offset mn is worked out, with old_mn the offset
// standing before: it closes the triangle p-m-n with m-n = old_mn and n-p = pn with the lever
// leaning at dead centre (law of cosines).
double offset_pm(const locodata& gear, double old_mn);

// The offset mn and the valve rod pn for a straight slide, for the distance pm: g1 rises and falls
// by v; mn·(1 − cos alpha), the shift of n against m between the lever upright and leaning, then
// makes up v²/(2 pm), the reach that the rod loses to that rise.
struct Offset {
  double mn = 0, pn = 0;
};
Offset offset(const locodata& gear, double pm);

}  // namespace marvane::design
