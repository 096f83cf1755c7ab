// The dimension editor: one pass through every field of the record in a fixed order, each asked
// with its name and value in the prompt strip; a 0 asks the design aids for the dimension.
#include "screens/editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "entry/choose.h"
#include "entry/fields.h"
#include "gear/design.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "screens/design_aids.h"
#include "screens/file_menu.h"
#include "screens/gear_diagram.h"
#include "screens/program_state.h"

namespace marvane {

namespace {

constexpr const char* kComputed = "enter zero for computer calculation";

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
  int slide = program.x->slide;
  swapi("slide straight (+1) or curved (-1)", 400, 0, &slide);
  while (std::abs(slide) != 1) {
    outtext("must be +- 1, try again");
    swapi("slide straight (+1) or curved (-1)", 400, 15, &slide);
  }
  program.x->slide = short(slide);
}

// The vibrating lever should not swing more than 25 degrees either side at dead centre.
void swing_check() {
  if (!design::swing_exceeds_25(*program.x)) return;
  char temp[64];
  std::snprintf(temp, sizeof temp, "swing of vibrating lever will be %8.3f",
                design::swing(*program.x));
  outtext(temp);
  outtextxy(0, 15, "this exceeds recommended max of 25 degrees");
  outtextxy(0, 30, "do you wish to continue y/n?");
  if (choose("YN") == 'N') throw ProgramEnd(ProgramEnd::Screen::Quiet, "declined to go on", 0);
  clearviewport();
}

void slide_fields() {
  if (program.x->slide == -1) {
    program.x->mn = 0;
    outtext("mn=0");
    swapd("pn", 400, 15, &program.x->pn);
    while (program.x->pn == 0) {
      outtext("must not be 0, try again");
      swapd("pn", 400, 15, &program.x->pn);
    }
    ask_below(kComputed, "slide radius", &program.x->rs);
    if (program.x->rs == 0) slide_radius();
  } else {
    program.x->rs = kStraightSlideRadius;
    ask_nonzero("pn", &program.x->pn);
    outtext("offset top joint y/n ");
    if (choose("YN") == 'Y')
      offset();
    else
      program.x->mn = 0;
  }
}

void one_pass() {
  ask_slide();
  ask_nonzero("ab", &program.x->ab);
  ask_nonzero("cb", &program.x->cb);
  swapd("height of valve above cylinder", 400, 0, &program.x->aq);
  ask_below(kComputed, "lap", &program.x->lap);
  if (program.x->lap == 0) lap();
  ask_nonzero("port width", &program.x->pw);
  ask_below(kComputed, "gh", &program.x->gh);
  if (program.x->gh == 0) program.x->gh = design::swing_lever(program.x->ab);
  ask_below(kComputed, "mh", &program.x->mh);
  if (program.x->mh == 0) {
    if (program.lead == 0) swapd("Required lead ", 400, 0, &program.lead);
    program.x->mh = design::top_joint(*program.x, program.lead);
  }
  swing_check();
  ask_below(kComputed, "at", &program.x->at);
  if (program.x->at == 0) slide_height();
  ask_below(kComputed, "cd", &program.x->cd);
  if (program.x->cd == 0) cd();
  swapd("gg1", 400, 0, &program.x->gg1);
  swapd("jt", 400, 0, &program.x->jt);
  ask_below(kComputed, "dg1", &program.x->dg1);
  if (program.x->dg1 == 0) cor_lever();
  ask_below(kComputed, "de", &program.x->de);
  if (program.x->de == 0) program.x->de = program.x->dg1;
  ask_below(kComputed, "fe", &program.x->fe);
  if (program.x->fe == 0) {
    anchor_link();
  } else {
    ask_below(kComputed, "fs", &program.x->fs);
    if (program.x->fs == 0)
      anchor_point(program.x->fe);
    else
      ask_below(nullptr, "as", &program.x->as);
  }
  slide_fields();
  show_gear();
}

// A question at (50, 110) is wiped by drawing it again in the background colour.
void wipe(const char* question) {
  const int color = getcolor();
  setcolor(getbkcolor());
  outtextxy(50, 110, question);
  setcolor(color);
}

}  // namespace

void show_gear() {
  const GearCheck check = check_gear(*program.x);
  if (check.w_mid) program.w_mid = *check.w_mid;
  table();
  if (const GearReason* fault = check.refusal()) outtext(fault->text.c_str());
}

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
  gtext(19, 50, 120, program.x->name);
  append("MARDATA");
}

}  // namespace marvane
