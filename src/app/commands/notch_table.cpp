// The valve events notch by notch.
#include "app/commands/notch_table.h"

#include <algorithm>

#include "gear/gear_error.h"
#include "search/work_gang.h"

namespace marvane {

// Works out valve events for a list of slide angles, sharing the rows among threads through
// gang_map, which returns them in the order of the angles. The running rule is found once and
// shared by the rows. If it cannot be found here, each row is worked without it, so one bad mid
// gear does not lose the table.
std::vector<NotchRow> notch_table(const locodata& gear, const PortFace& face,
                                  const std::vector<double>& angles, std::optional<double> w_mid) {
  // Mid gear and the way the gear runs, once for the whole range.
  RunningRule rule;
  try {
    rule = w_mid ? running_rule(gear, face, *w_mid) : running_rule(gear, face);
  } catch (const GearError&) {
    return gang_map<NotchRow>(angles.size(),
                              [&](std::size_t i) { return notch_row(gear, face, angles[i]); });
  }
  return gang_map<NotchRow>(angles.size(),
                            [&](std::size_t i) { return notch_row(gear, face, rule, angles[i]); });
}

NotchesAndOvals notch_table(const locodata& gear, const PortFace& face,
                            const std::vector<double>& angles, const std::vector<double>& ovals,
                            double w_mid) {
  struct Notch {
    NotchRow row;
    std::optional<drawing::OvalRevolution> oval;
  };
  // Outside the try below, so a GearError from here reaches the caller.
  const RunningRule rule = running_rule(gear, face, w_mid);
  const std::vector<Notch> notches = gang_map<Notch>(angles.size(), [&](std::size_t i) {
    const double w = angles[i];
    Notch notch;
    // Compared exactly: an oval angle must be the same double as one in angles, or it gets no
    // oval.
    const bool drawn = std::find(ovals.begin(), ovals.end(), w) != ovals.end();
    try {
      const Sweep s = sweep(gear, w, running_step(rule, w));
      notch.row = notch_row(gear, face, s);
      // The row's sweep serves for the oval only if its step is the one crank_step gives;
      // otherwise the gear is swept again below.
      if (drawn && s.step == crank_step(w, w_mid)) notch.oval = {w, s, ""};
    } catch (const GearError& error) {
      notch.row.w = w;
      notch.row.step = running_step(rule, w);
      notch.row.failure = error.what();
    }
    if (drawn && !notch.oval) notch.oval = drawing::oval_revolutions(gear, {w}, w_mid).front();
    return notch;
  });
  NotchesAndOvals table;
  for (const Notch& notch : notches) table.rows.push_back(notch.row);
  // In the order the ovals were asked for, each once.
  for (double w : ovals) {
    for (const Notch& notch : notches) {
      if (notch.oval && notch.oval->w == w) {
        table.ovals.push_back(*notch.oval);
        break;
      }
    }
  }
  return table;
}

}  // namespace marvane
