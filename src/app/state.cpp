// The program-wide state and the demonstration gear.
#include "app/state.h"

#include <cstring>

namespace marvane {

namespace {
// Owns the single gear record and the shared results of the solver. Other code reaches the record
// through x, which points here from the start.
locodata current_record{};
}

locodata* x = &current_record;
double lead = 0;
double w_mid = 0;
double xb = 0, yb = 0, xd = 0, yd = 0, xe = 0, ye = 0, xg1 = 0, yg1 = 0, xg = 0, yg = 0, xh = 0,
       yh = 0, xn = 0, yn = 0;
double posn_c[kRevolution] = {};

void defaults() {
  // Clears all 20 bytes, so nothing of a longer earlier title remains after the new one.
  std::memset(x->name, 0, sizeof x->name);
  std::strcpy(x->name, "Marvane_demo");
  x->slide = -1;
  x->ab = 4.25;
  x->cb = 40.0;
  x->fe = 10.056;
  x->lap = 0.43;
  x->pw = 0.56;
  x->aq = 8.5;
  x->de = 8.014;
  x->pn = 20.0;
  x->at = 7.585;
  x->dg1 = 8.014;
  x->gg1 = 2.0;
  x->gh = 10.056;
  x->mh = 1.136;
  x->mn = 0;
  x->rs = 20.0;
  x->cd = 10.0;
  x->as = 9.585;
  x->fs = 38.0;
  x->jt = 22.0;
}

void reset_state() {
  current_record = locodata{};
  // Aimed at the record again in case x was moved elsewhere.
  x = &current_record;
  lead = 0;
  w_mid = 0;
  xb = yb = xd = yd = xe = ye = xg1 = yg1 = xg = yg = xh = yh = xn = yn = 0;
  for (double& p : posn_c) p = 0;
}

}  // namespace marvane
