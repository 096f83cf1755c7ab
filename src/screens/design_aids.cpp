// Design aids of the dimension editor: each works out one dimension the user entered as zero and
// asks its own questions in the prompt strip. Where the gear gives no value (a formula outside its
// domain), the aid says why in the strip and asks the user instead, so that nothing impossible is
// stored.
#include "screens/design_aids.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entry/choose.h"
#include "entry/fields.h"
#include "gear/design.h"
#include "platform/graphics.h"
#include "screens/program_state.h"

namespace marvane {

namespace {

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

// Why the port opening W, the shared lead and the cut-off co (per cent) give no lap, or nullptr.
const char* lap_obstacle(double W, double co) {
  if (!(W > 0)) return "port opening must be above 0, try again";
  if (!(co > 0 && co <= 100)) return "cut-off must be above 0 and not above 100, try again";
  if (!(program.lead <= W)) return "lead must not be above the port opening, try again";
  return nullptr;
}

// Why offset() cannot work out mn with the offset old_mn standing before, or nullptr.
const char* offset_obstacle(double old_mn) {
  if (program.x->ab == 0) return "ab is 0";
  if (!design::lever_spans_crank(*program.x)) return kLeverShort;
  if (program.x->cb == 0) return "cb is 0";
  if (program.x->de == 0) return "de is 0";
  const double sin_alpha = program.x->ab / program.x->gh;
  if (!(program.x->pn * program.x->pn - (sin_alpha * old_mn) * (sin_alpha * old_mn) >= 0))
    return "pn is too short for the offset";
  // A lever so long that it does not lean at dead centre shifts n by nothing.
  if (std::cos(std::asin(sin_alpha)) == 1) return "the lever does not lean at dead centre";
  return nullptr;
}

// Works out mn and pn for a straight slide, offering the distance pm from p to m first.
void work_out_offset(double old_mn) {
  double pm = design::offset_pm(*program.x, old_mn);
  swapd("pm", kEntryX, kSecondLine, &pm);
  while (pm == 0) ask("pm must not be 0, try again", "pm", &pm);
  const design::Offset found = design::offset(*program.x, pm);
  program.x->mn = found.mn;
  program.x->pn = found.pn;
}

}  // namespace

void lap() {
  double W = 0;
  double co = design::kDefaultCutOff;
  const char* why = nullptr;
  do {
    ask(why, "Maximum port opening in full gear", &W);
    ask(why, "Required lead ", &program.lead);
    ask(why, "Percentage cut-off in full gear", &co);
    why = lap_obstacle(W, co);
  } while (why != nullptr);
  program.x->lap = design::lap(W, program.lead, co);
}

void slide_height() {
  // A lever of no length gives no lead.
  if (program.lead == 0 && program.x->gh != 0) program.lead = design::lever_lead(*program.x);
  const char* const question = "Drive beam edg (a) or valve rod pn (b) horizontal?";
  outtext(question);
  for (;;) {
    const signed char rule = choose("AB");
    if (rule == 'A') {
      program.x->at = design::slide_height_beam(*program.x);
      break;
    }
    if (const std::optional<double> at = design::slide_height_rod(*program.x, program.lead)) {
      program.x->at = *at;
      break;
    }
    clearviewport();
    outtextxy(0, kTopLine, "mh must be at least lap + lead for (b), try again");
    outtextxy(0, kSecondLine, question);
  }
  clearviewport();
}

void cd() {
  if (program.x->ab == 0 || program.x->gh == 0 || program.x->mh + program.x->gh == 0) {
    enter_instead("ab, gh or gh + mh is 0", "cd", &program.x->cd);
    return;
  }
  program.lead = design::lever_lead(*program.x);
  program.x->cd = design::cd(*program.x, program.lead);
  swapd("minimum recommended value is", kEntryX, kTopLine, &program.x->cd);
}

void cor_lever() {
  if (!design::lever_spans_crank(*program.x)) {
    enter_instead(kLeverShort, "dg1", &program.x->dg1);
    return;
  }
  if (const std::optional<double> dg1 = design::cor_lever(*program.x))
    program.x->dg1 = *dg1;
  else
    enter_instead("gg1 is not shorter than d to g", "dg1", &program.x->dg1);
}

void anchor_point(double fe) {
  if (!design::lever_spans_crank(*program.x)) {
    enter_instead(kLeverShort, "fs", &program.x->fs);
    enter_instead(kLeverShort, "as", &program.x->as);
    return;
  }
  const design::AnchorPlace place = design::anchor_point(*program.x, fe);
  program.x->fs = place.fs;
  if (place.as)
    program.x->as = *place.as;
  else
    enter_instead("fe is shorter than ab", "as", &program.x->as);
}

void anchor_link() {
  if (!design::lever_spans_crank(*program.x)) {
    enter_instead(kLeverShort, "fe", &program.x->fe);
    anchor_point(program.x->fe);
    return;
  }
  // The search places the anchor point for every trial; the last trial is the length found.
  program.x->fe = design::anchor_link(*program.x);
  anchor_point(program.x->fe);
}

void slide_radius() {
  program.x->rs = design::slide_radius(*program.x);
}

void offset() {
  clearviewport();
  const double old_mn = program.x->mn;
  outtext("enter zero for computer calculation");
  swapd("mn", kEntryX, kSecondLine, &program.x->mn);
  while (program.x->mn == 0) {
    const char* cause = offset_obstacle(old_mn);
    if (cause == nullptr) {
      work_out_offset(old_mn);
      return;
    }
    program.x->mn = old_mn;
    ask(cannot_work_out(cause, "mn").c_str(), "mn", &program.x->mn);
  }
  swapd("pn", kEntryX, kTopLine, &program.x->pn);
}

}  // namespace marvane
