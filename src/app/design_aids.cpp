// Design aids of the dimension editor: each works out one dimension the user entered as zero and
// asks its own questions in the prompt strip. Where the gear gives no value (a formula outside its
// domain), the aid says why in the strip and asks the user instead, so that nothing impossible is
// stored.
#include "app/design_aids.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state.h"
#include "app/trial_linkage.h"
#include "entry/choose.h"
#include "entry/fields.h"
#include "numerics/circles.h"
#include "numerics/roots.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

constexpr double kDefaultCutOff = 75.0;             // per cent of the stroke, in full gear
constexpr double kSwing25 = 0.4363323129985824;     // 25 degrees, the lever's design swing
constexpr double kCloseAt120 = 2.0943951023931953;  // 120 degrees: crank angle of port closing
constexpr double kSlideAt20 = 0.3490658503988659;   // 20 degrees: slide angle for sizing cd
constexpr double kBeamMagnification = 2.0;          // (de + dg1) / de with de equal to dg1
constexpr double kAnchorLinkAcc = 0.0001, kSlideRadiusAcc = 0.0001;

// Lines of the prompt strip and the column of every entry field.
constexpr int kTopLine = 0, kSecondLine = 15, kEntryX = 400;

const char* const kLeverShort = "gh is shorter than ab";

// A prompt on the top line, or, when it is asked again, under the message that says why.
void ask(const char* why, const char* nam, double* field) {
  if (why == nullptr) {
    swapd(nam, kEntryX, kTopLine, field);
  } else {
    outtextxy(0, kTopLine, why);
    swapd(nam, kEntryX, kSecondLine, field);
  }
}

std::string cannot_work_out(const char* cause, const char* nam) {
  return std::string(cause) + ": " + nam + " cannot be worked out, enter it";
}

// When the gear gives no value for a dimension, says why and lets the user type it, as often as
// 0 comes back: 0 would only ask for the same computation again.
void enter_instead(const char* cause, const char* nam, double* field) {
  const std::string why = cannot_work_out(cause, nam);
  do {
    ask(why.c_str(), nam, field);
  } while (*field == 0);
}

// The lead that the vibrating lever gives: leaning by ab over its length gh at dead centre, it
// puts the valve ab·mh/gh from mid travel, which is lap + lead.
double lever_lead() {
  return x->ab * x->mh / x->gh - x->lap;
}

// Whether the lever can lean by ab at dead centre with the die block at the slide centre, as the
// design position has it: g then hangs √(gh² − ab²) below j.
bool lever_spans_crank() {
  return x->gh * x->gh - x->ab * x->ab >= 0;
}

// Height of g in the design position: ab towards the cylinder from j and gh from it.
double design_yg() {
  return x->at - std::sqrt(x->gh * x->gh - x->ab * x->ab);
}

// Why the port opening W, the shared lead and the cut-off co (per cent) give no lap, or nullptr.
const char* lap_obstacle(double W, double co) {
  if (!(W > 0)) return "port opening must be above 0, try again";
  if (!(co > 0 && co <= 100)) return "cut-off must be above 0 and not above 100, try again";
  if (!(lead <= W)) return "lead must not be above the port opening, try again";
  return nullptr;
}

// Why offset() cannot work out mn with the offset old_mn standing before, or nullptr.
const char* offset_obstacle(double old_mn) {
  if (x->ab == 0) return "ab is 0";
  if (!lever_spans_crank()) return kLeverShort;
  if (x->cb == 0) return "cb is 0";
  if (x->de == 0) return "de is 0";
  const double sin_alpha = x->ab / x->gh;
  if (!(x->pn * x->pn - (sin_alpha * old_mn) * (sin_alpha * old_mn) >= 0))
    return "pn is too short for the offset";
  // A lever so long that it does not lean at dead centre shifts n by nothing.
  if (std::cos(std::asin(sin_alpha)) == 1) return "the lever does not lean at dead centre";
  return nullptr;
}

// Works out mn and pn for a straight slide, offering the distance pm from p to m first.
void work_out_offset(double old_mn) {
  // The lever leans by alpha at dead centre; pm closes the triangle p-m-n with m-n = old_mn and
  // n-p = pn at that angle (law of cosines).
  const double alpha = std::asin(x->ab / x->gh);
  const double across = std::sin(alpha) * old_mn;
  double pm = std::sqrt(x->pn * x->pn - across * across) + std::cos(alpha) * old_mn;
  swapd("pm", kEntryX, kSecondLine, &pm);
  while (pm == 0) ask("pm must not be 0, try again", "pm", &pm);
  // g1 rises and falls by v; mn·(1 − cos alpha), the shift of n against m between the lever
  // upright and leaning, then makes up v²/(2 pm), the reach that the rod loses to that rise.
  const double v = x->ab * x->cd / x->cb * (x->dg1 + x->de) / x->de;
  x->mn = v * v / (2 * pm * (1 - std::cos(alpha)));
  x->pn = std::sqrt((pm - x->mn) * (pm - x->mn) + v * v);
}

}  // namespace

void lap() {
  double W = 0;
  double co = kDefaultCutOff;
  const char* why = nullptr;
  do {
    ask(why, "Maximum port opening in full gear", &W);
    ask(why, "Required lead ", &lead);
    ask(why, "Percentage cut-off in full gear", &co);
    why = lap_obstacle(W, co);
  } while (why != nullptr);
  const double c = co / 100.0;
  // A valve moving harmonically with the crank, the piston at (1 − cos θ)/2 of its stroke: it
  // stands lap + lead from mid travel at dead centre, opens the port by W and closes at c.
  x->lap = (1 + std::sqrt((1 - lead / W) * (1 - c))) * W / c - W - lead / (2 * c);
}

void slide_height() {
  if (lead == 0 && x->gh != 0) lead = lever_lead();  // a lever of no length gives no lead
  const char* const question = "Drive beam edg (a) or valve rod pn (b) horizontal?";
  outtext(question);
  for (;;) {
    const signed char rule = choose("AB");
    if (rule == 'A') {
      // g midway between hanging gh and gh·cos 25° below j lies on the line of stroke.
      x->at = (std::cos(kSwing25) + 1) * x->gh / 2;
      break;
    }
    // m stands lap + lead from j horizontally at dead centre and mh from it along the lever; j
    // is set so that m is at the valve's height aq.
    const double lean = x->lap + lead;
    const double rise = x->mh * x->mh - lean * lean;
    if (rise >= 0) {
      x->at = x->aq - std::sqrt(rise);
      break;
    }
    clearviewport();
    outtextxy(0, kTopLine, "mh must be at least lap + lead for (b), try again");
    outtextxy(0, kSecondLine, question);
  }
  clearviewport();
}

double out_phase(double valve_lap, double valve_lead) {
  return (valve_lap - std::cos(kCloseAt120) * (valve_lap + valve_lead)) / std::sin(kCloseAt120);
}

void cd() {
  if (x->ab == 0 || x->gh == 0 || x->mh + x->gh == 0) {
    enter_instead("ab, gh or gh + mh is 0", "cd", &x->cd);
    return;
  }
  lead = lever_lead();
  // d rises and falls by ab·cd/cb, the beam doubles that at g1, and a slide at 20 degrees with
  // the lever's ratio (gh + mh)/gh turns it into the out-of-phase valve travel.
  x->cd = x->cb * out_phase(x->lap, lead) * x->gh /
          (std::tan(kSlideAt20) * (x->mh + x->gh) * kBeamMagnification * x->ab);
  swapd("minimum recommended value is", kEntryX, kTopLine, &x->cd);
}

void cor_lever() {
  if (!lever_spans_crank()) {
    enter_instead(kLeverShort, "dg1", &x->dg1);
    return;
  }
  const double yg = design_yg();
  const double a = x->cb - x->cd - x->jt;  // from d (at cd − ab) to g (at cb − jt − ab)
  const double dg = std::sqrt(yg * yg + a * a);
  // The beam line d-g1 meets the arm g1-g square at g1 (Pythagoras).
  const double beam = dg * dg - x->gg1 * x->gg1;
  if (!(beam > 0)) {
    enter_instead("gg1 is not shorter than d to g", "dg1", &x->dg1);
    return;
  }
  x->dg1 = std::sqrt(beam);
}

void anchor_point(double fe) {
  if (!lever_spans_crank()) {
    enter_instead(kLeverShort, "fs", &x->fs);
    enter_instead(kLeverShort, "as", &x->as);
    return;
  }
  xg = x->cb - x->jt - x->ab;
  yg = design_yg();
  xd = x->cd - x->ab;
  seeker(0, xd, 0, x->dg1, xg, yg, x->gg1, &xg1, &yg1);
  // e on the line g1->d produced beyond d by de.
  ye = -yg1 * x->de / x->dg1;
  // The beam line from e to g1, de + dg1 long, spans horiz; f stands that far from j.
  // With g1 straight above d the square comes out a rounding error below zero.
  const double horiz =
      std::sqrt(std::max(0.0, (x->de + x->dg1) * (x->de + x->dg1) - (ye - yg1) * (ye - yg1)));
  x->fs = x->jt + horiz;
  // f stands below e by what the link leaves of its length when it leans by ab, as the lever does.
  const double link_drop = fe * fe - x->ab * x->ab;
  if (!(link_drop >= 0)) {
    enter_instead("fe is shorter than ab", "as", &x->as);
    return;
  }
  x->as = std::sqrt(link_drop) - ye;
}

void anchor_link() {
  if (!lever_spans_crank()) {
    enter_instead(kLeverShort, "fe", &x->fe);
    anchor_point(x->fe);
    return;
  }
  // sub1 places the anchor point for every trial, the last of which rtsec returns.
  x->fe = rtsec(sub1, 1.2 * x->gh, 0.8 * x->gh, kAnchorLinkAcc);
}

void slide_radius() {
  x->rs = rtbis(sub2, 0.5 * x->pn, 2.0 * x->pn, kSlideRadiusAcc);
}

void offset() {
  clearviewport();
  const double old_mn = x->mn;
  outtext("enter zero for computer calculation");
  swapd("mn", kEntryX, kSecondLine, &x->mn);
  while (x->mn == 0) {
    const char* cause = offset_obstacle(old_mn);
    if (cause == nullptr) {
      work_out_offset(old_mn);
      return;
    }
    x->mn = old_mn;
    ask(cannot_work_out(cause, "mn").c_str(), "mn", &x->mn);
  }
  swapd("pn", kEntryX, kTopLine, &x->pn);
}

}  // namespace marvane
