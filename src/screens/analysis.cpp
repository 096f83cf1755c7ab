// The analysis loop: the user picks oval diagrams or the moving picture and types slide angles;
// each angle turns the crank through a revolution of the gear.
#include "screens/analysis.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "display/oval.h"
#include "display/summary.h"
#include "entry/choose.h"
#include "entry/fields.h"
#include "gear/gear_error.h"
#include "gear/solver.h"
#include "gear/sweep.h"
#include "gear/valve_events.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/movie.h"
#include "screens/program_state.h"

namespace marvane {

namespace {

constexpr const char* kPrompt = "input slide angle +ve forwards, 99 to quit ";
constexpr int kRuns = 5;

// A sweep whose numbers overflowed gives no oval and no row of valve events: "nan" and "inf" are
// never shown.
void refuse_overflow(const Sweep& s, const ValveEvents& events) {
  bool finite = std::isfinite(s.maxdie);
  for (int k = 0; k < kRevolution; ++k)
    finite = finite && std::isfinite(s.posn_c[k]) && std::isfinite(s.valtrav[k]);
  for (const double value :
       {events.front_lead, events.front_port, events.back_lead, events.back_port,
        events.front_cut.value_or(0), events.back_cut.value_or(0)})
    finite = finite && std::isfinite(value);
  if (!finite) throw GearError(GearError::Kind::Math, "valve travel out of range");
}

void oval_diagrams(const char* temp1) {
  const locodata& r = *program.x;
  double w = 0;
  grid(r.lap, r.pw);
  outtextxy(50, 450, kPrompt);
  outtextxy(50, 465, temp1);
  int run = 1;
  for (; run <= kRuns; ++run) {
    gdouble(50, 320 + 15 * run, &w);
    if (w >= 90) break;
    const Sweep s = sweep(r, w);
    // The row is read once: checked for numbers the screen can show, then written.
    const ValveEvents events = valve_events(s, r);
    refuse_overflow(s, events);
    plot(s.posn_c.data(), s.valtrav.data(), r.ab, r.lap, r.pw);
    summary(events, s.maxdie, run);
  }
  setcolor(LIGHTGRAY);
  if (w == 99) outtextxy(50, 320 + 15 * run, "99");
}

void moving_picture(const FixedPoints& fixed, double mean, const char* temp1) {
  const locodata& r = *program.x;
  double valtrav[kRevolution] = {};
  double w = 0;
  for (int run = 1; run <= kRuns; ++run) {
    setcolor(BLUE);
    outtextxy(50, 450, kPrompt);
    outtextxy(50, 465, temp1);
    gdouble(500, 450, &w);
    // The prompt and the typed number are wiped before the gear moves.
    char temp[64];
    std::snprintf(temp, sizeof temp, "%f", w);
    setcolor(LIGHTGRAY);
    outtextxy(50, 450, kPrompt);
    outtextxy(50, 465, temp1);
    outtextxy(500, 450, temp);
    setcolor(BLUE);
    if (w >= 99) break;
    while (kbhit()) getch();
    const int step = 2 * crank_step(w, program.w_mid);
    const SlideSetting slide = slide_setting(w);
    for (int crank = 0;;) {
      outtextxy(50, 465, "any key to stop");
      program.joints = calculate(r, fixed, slide, crank).joints;
      valtrav[std::abs(crank)] = program.joints.p.x - mean;
      movie(w, valtrav, program.joints, crank);
      crank += step;
      // The key that stops the picture stays waiting; the next slide-angle field throws it away.
      if (kbhit()) {
        setcolor(LIGHTGRAY);
        outtextxy(50, 465, "any key to stop");
        setcolor(BLUE);
        break;
      }
      if (std::abs(crank) == kRevolution + 1) crank = 0;
    }
  }
}

}  // namespace

void core() {
  setcolor(BLUE);
  setbkcolor(LIGHTGRAY);
  const FixedPoints fixed = fixed_points(*program.x);
  const double mean = mean_valve(*program.x, fixed);
  outtextxy(0, 200, "oval diagrams (O) or moving picture (M)");
  const char display = choose("OM");
  cleardevice();
  char temp1[80];
  std::snprintf(temp1, sizeof temp1, "slide angle measured from vertical, mid gear = %4.1f",
                program.w_mid);
  if (display == 'O')
    oval_diagrams(temp1);
  else
    moving_picture(fixed, mean, temp1);
  setcolor(LIGHTGRAY);
  outtextxy(50, 450, kPrompt);
  outtextxy(50, 465, temp1);
  setcolor(BLUE);
  outtextxy(50, 450, "any key to quit");
  getch();
  closegraph();
}

}  // namespace marvane
