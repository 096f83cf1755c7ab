// The analysis loop: the user picks oval diagrams or the moving picture and types slide angles;
// each angle turns the crank through a revolution with the mechanism solver.
#include "app/core.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/mechanism.h"
#include "app/movie.h"
#include "app/state.h"
#include "display/oval.h"
#include "display/summary.h"
#include "entry/choose.h"
#include "entry/fields.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

constexpr const char* kPrompt = "input slide angle +ve forwards, 99 to quit ";
constexpr int kRuns = 5;

// Below mid gear the engine runs backward, and so does the crank.
int crank_step(double w) { return w < w_mid ? -1 : 1; }

void oval_diagrams(double* valtrav, double mean_valve, const char* temp1) {
  double w = 0;
  grid(x->lap, x->pw);
  outtextxy(50, 450, kPrompt);
  outtextxy(50, 465, temp1);
  int run = 1;
  for (; run <= kRuns; ++run) {
    double maxdie = 0;
    gdouble(50, 320 + 15 * run, &w);
    if (w >= 90) break;
    const int step = crank_step(w);
    for (int crank = 0; std::abs(crank) < kRevolution; crank += step)
      valtrav[std::abs(crank)] = calculate(w, crank, &maxdie) - mean_valve;
    plot(posn_c, valtrav, x->ab, x->lap, x->pw);
    summary(posn_c, valtrav, maxdie, x->ab, x->lap, run);
  }
  setcolor(LIGHTGRAY);
  if (w == 99) outtextxy(50, 320 + 15 * run, "99");
}

void moving_picture(double* valtrav, double mean_valve, const char* temp1) {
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
    const int step = 2 * crank_step(w);
    double maxdie = 0;
    for (int crank = 0;;) {
      outtextxy(50, 465, "any key to stop");
      const double xp = calculate(w, crank, &maxdie);
      valtrav[std::abs(crank)] = xp - mean_valve;
      movie(w, valtrav, xp, crank);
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
  // Every valve travel is measured from the mean of the valve positions at the dead centres.
  double valtrav[kRevolution] = {};
  double maxdie = 0;
  valtrav[0] = calculate(0, 0, &maxdie);
  valtrav[180] = calculate(0, 180, &maxdie);
  const double mean_valve = (valtrav[0] + valtrav[180]) / 2;
  outtextxy(0, 200, "oval diagrams (O) or moving picture (M)");
  const char display = choose("OM");
  cleardevice();
  char temp1[80];
  std::snprintf(temp1, sizeof temp1, "slide angle measured from vertical, mid gear = %4.1f", w_mid);
  if (display == 'O')
    oval_diagrams(valtrav, mean_valve, temp1);
  else
    moving_picture(valtrav, mean_valve, temp1);
  setcolor(LIGHTGRAY);
  outtextxy(50, 450, kPrompt);
  outtextxy(50, 465, temp1);
  setcolor(BLUE);
  outtextxy(50, 450, "any key to quit");
  getch();
  closegraph();
}

}  // namespace marvane
