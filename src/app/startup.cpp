// The start of a run: the title screen, then one fixed sequence that never returns to a step.
#include "app/startup.h"

#include "entry/choose.h"
#include "gear/solver.h"
#include "platform/graphics.h"
#include "screens/analysis.h"
#include "screens/editor.h"
#include "screens/file_menu.h"
#include "screens/gear_diagram.h"
#include "screens/program_state.h"
#include "screens/title.h"

namespace marvane {

void main_sequence() {
  preface();
  input("mardata");
  set_graph();
  picture();
  program.w_mid = mid_gear(*program.x);
  table();
  data();
  // The analysis draws on the whole screen again, not in the editor's strip.
  cleardevice();
  graphdefaults();
  core();
}

}  // namespace marvane
