// The start of a run: the title screen, then one fixed sequence that never returns to a step.
#include "app/startup.h"

#include <optional>
#include <string>

#include "entry/choose.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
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
  // A stored gear that cannot be placed is shown with its reason, for the editor to mend.
  show_gear();
  data();
  // The analysis draws on the whole screen again, not in the editor's strip.
  cleardevice();
  graphdefaults();
  // A gear left unmended ends here with its reason, before a number that is not one can reach
  // the analysis.
  const GearCheck check = check_gear(*program.x);
  if (const GearReason* fault = check.value_fault())
    throw GearError(GearError::Kind::Linkage, fault->text);
  program.w_mid = mid_gear(*program.x);
  core();
}

}  // namespace marvane
