// The box variants of the oval diagram's grid and curve and of the valve-event row.
#include "display/box_diagrams.h"

#include <initializer_list>
#include <string>

#include "display/summary.h"
#include "gear/locodata.h"
#include "gear/valve_events.h"
#include "platform/graphics.h"

namespace marvane {

namespace {

void line_in_box(const BOX* pbox, double x1, double y1, double x2, double y2) {
  bmov(pbox, x1, y1);
  bdraw(pbox, x2, y2);
}

}  // namespace

void bgrid(const BOX* gridbox, double lap, double pw) {
  // Full opening one way, zero travel, full opening the other way, then the two lap lines.
  for (double y : {0.1, 0.5, 0.9}) line_in_box(gridbox, 0.1, y, 0.9, y);
  // Without lap and port width the lap lines fall on the middle, as on the screen variant.
  const double lap_share = lap + pw == 0 ? 0 : 0.4 * lap / (lap + pw);
  line_in_box(gridbox, 0.1, 0.5 - lap_share, 0.9, 0.5 - lap_share);
  line_in_box(gridbox, 0.1, 0.5 + lap_share, 0.9, 0.5 + lap_share);
  // Eleven columns 0.08 apart; the sum's last step lands on 0.9 within its rounding.
  for (double x = 0.1; x <= 0.9; x += 0.08) line_in_box(gridbox, x, 0.1, x, 0.9);
}

void bplot(const BOX* gridbox, const double* posn_d, const double* valtrav, double ab, double lap,
           double pw) {
  if (ab == 0 || lap + pw == 0) return;
  double ptrav[kRevolution], vtrav[kRevolution];
  for (int k = 0; k < kRevolution; ++k) {
    ptrav[k] = posn_d[k] * 0.4 / ab + 0.5;
    vtrav[k] = valtrav[k] * 0.4 / (lap + pw) + 0.5;
  }
  bmov(gridbox, ptrav[0], vtrav[0]);
  // Entry 360 is the crank position of entry 0 again, so the oval closes.
  for (int k = 1; k < kRevolution; ++k) bdraw(gridbox, ptrav[k], vtrav[k]);
}

void bsumry(const BOX* sumrybox, const double* pistrav, const double* valve_trav, double maxdie,
            double os, double lap, int run) {
  if (sumrybox->h == 0) return;  // a box without height has no lines to write in
  const std::string row = valve_event_fields(valve_events(pistrav, valve_trav, os, lap), maxdie);
  const float ht = textheight("W");
  const float linespace = ht / (getmaxy() * sumrybox->h);  // one text line, in box heights
  // The three lines above row 1 are left for a heading.
  bprintf(sumrybox, 0.1, 0.95 - (run + 3) * linespace, "%s", row.c_str());
}

}  // namespace marvane
