// The demonstration gear and the record's title.
#include "gear/locodata.h"

#include <cstring>

namespace marvane {

locodata demonstration_gear() {
  locodata r{};
  set_title(&r, "Marvane_demo");
  r.slide = -1;
  r.ab = 4.25;
  r.cb = 40.0;
  r.fe = 10.056;
  r.lap = 0.43;
  r.pw = 0.56;
  r.aq = 8.5;
  r.de = 8.014;
  r.pn = 20.0;
  r.at = 7.585;
  r.dg1 = 8.014;
  r.gg1 = 2.0;
  r.gh = 10.056;
  r.mh = 1.136;
  r.mn = 0;
  r.rs = 20.0;
  r.cd = 10.0;
  r.as = 9.585;
  r.fs = 38.0;
  r.jt = 22.0;
  return r;
}

void set_title(locodata* record, std::string_view title) {
  std::memset(record->name, 0, sizeof record->name);
  title.substr(0, sizeof record->name - 1).copy(record->name, sizeof record->name - 1);
}

}  // namespace marvane
