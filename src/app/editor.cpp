// The dimension editor: one pass through every field of the record in a fixed order, each asked
// with its name and value in the prompt strip; a 0 asks the design aids for the dimension.
#include "app/editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/data_file.h"
#include "app/design_aids.h"
#include "app/gear_diagram.h"
#include "app/mechanism.h"
#include "app/state.h"
#include "numerics/angles.h"
#include "entry/choose.h"
#include "entry/fields.h"
#include "platform/graphics.h"
#include "platform/program_end.h"

namespace marvane {

namespace {

constexpr const char* kComputed = "enter zero for computer calculation";
constexpr double kSin25 = 0.42261826174069944;  // sin 25 degrees, the largest swing recommended
constexpr double kRad25 = 0.4363323129985824;

// A dimension that the gear divides by and that no rule works out: 0 is refused and asked again,
// as a slide that is neither straight nor curved is.
void ask_nonzero(const char* label, double* field) {
  swapd(label, 400, 0, field);
  while (*field == 0) {
    outtext("must not be 0, try again");
    swapd(label, 400, 15, field);
  }
}

// A dimension with a line above its prompt: "enter zero for computer calculation" or none.
void ask_below(const char* message, const char* label, double* field) {
  if (message) outtext(message);
  swapd(label, 400, 15, field);
}

void ask_slide() {
  int slide = x->slide;
  swapi("slide straight (+1) or curved (-1)", 400, 0, &slide);
  while (std::abs(slide) != 1) {
    outtext("must be +- 1, try again");
    swapi("slide straight (+1) or curved (-1)", 400, 15, &slide);
  }
  x->slide = short(slide);
}

// The vibrating lever should not swing more than 25 degrees either side at dead centre. A lever
// whose length was worked out for exactly 25 degrees can come out a rounding error over it, which
// is no reason to warn.
void swing_check() {
  if (x->ab / x->gh <= kSin25 * (1 + 1e-12)) return;
  char temp[64];
  std::snprintf(temp, sizeof temp, "swing of vibrating lever will be %8.3f",
                std::asin(std::fmin(1.0, x->ab / x->gh)) * kDegreesPerRadian);
  outtext(temp);
  outtextxy(0, 15, "this exceeds recommended max of 25 degrees");
  outtextxy(0, 30, "do you wish to continue y/n?");
  if (choose("YN") == 'N') throw ProgramEnd(ProgramEnd::Screen::Quiet, "declined to go on", 0);
  clearviewport();
}

void slide_fields() {
  if (x->slide == -1) {
    x->mn = 0;
    outtext("mn=0");
    swapd("pn", 400, 15, &x->pn);
    while (x->pn == 0) {
      outtext("must not be 0, try again");
      swapd("pn", 400, 15, &x->pn);
    }
    ask_below(kComputed, "slide radius", &x->rs);
    if (x->rs == 0) slide_radius();
  } else {
    x->rs = 10000;  // the radius that stands for a straight slide
    ask_nonzero("pn", &x->pn);
    outtext("offset top joint y/n ");
    if (choose("YN") == 'Y')
      offset();
    else
      x->mn = 0;
  }
}

void one_pass() {
  ask_slide();
  ask_nonzero("ab", &x->ab);
  ask_nonzero("cb", &x->cb);
  swapd("height of valve above cylinder", 400, 0, &x->aq);
  ask_below(kComputed, "lap", &x->lap);
  if (x->lap == 0) lap();
  ask_nonzero("port width", &x->pw);
  ask_below(kComputed, "gh", &x->gh);
  // The lever's length that gives a swing of exactly 25 degrees.
  if (x->gh == 0) x->gh = x->ab / std::sin(kRad25);
  ask_below(kComputed, "mh", &x->mh);
  if (x->mh == 0) {
    if (lead == 0) swapd("Required lead ", 400, 0, &lead);
    // At dead centre the lever leans by ab over gh, which must put the valve lap + lead over.
    x->mh = x->gh * (x->lap + lead) / x->ab;
  }
  swing_check();
  ask_below(kComputed, "at", &x->at);
  if (x->at == 0) slide_height();
  ask_below(kComputed, "cd", &x->cd);
  if (x->cd == 0) cd();
  swapd("gg1", 400, 0, &x->gg1);
  swapd("jt", 400, 0, &x->jt);
  ask_below(kComputed, "dg1", &x->dg1);
  if (x->dg1 == 0) cor_lever();
  ask_below(kComputed, "de", &x->de);
  if (x->de == 0) x->de = x->dg1;
  ask_below(kComputed, "fe", &x->fe);
  if (x->fe == 0) {
    anchor_link();
  } else {
    ask_below(kComputed, "fs", &x->fs);
    if (x->fs == 0)
      anchor_point(x->fe);
    else
      ask_below(nullptr, "as", &x->as);
  }
  slide_fields();
  mid_gear();
  table();
}

// A question at (50, 110) is wiped by drawing it again in the background colour.
void wipe(const char* question) {
  const int color = getcolor();
  setcolor(getbkcolor());
  outtextxy(50, 110, question);
  setcolor(color);
}

}  // namespace

void data() {
  int change = 0;
  outtextxy(50, 120, "Any changes?");
  while (choose("YN") == 'Y') {
    change = 1;
    clearviewport();
    one_pass();
    outtextxy(50, 110, "Any more changes?");
  }
  if (change == 0) return;
  wipe("Any more changes?");
  outtextxy(50, 110, "do you want to save this new data?");
  if (choose("YN") == 'N') return;
  wipe("do you want to save this new data?");
  outtextxy(50, 110, "enter new title");
  gtext(19, 50, 120, x->name);
  append("MARDATA");
}

}  // namespace marvane
