// The start of a run: the title screen, then one fixed sequence that never returns to a step.
#include "app/startup.h"

#include "app/data_file.h"
#include "app/core.h"
#include "app/editor.h"
#include "app/gear_diagram.h"
#include "app/mechanism.h"
#include "app/state.h"
#include "entry/choose.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace marvane {

void preface() {
  textcolor(BLUE);
  textbackground(LIGHTGRAY);
  clrscr();
  con_printf("Marvane valve gear\n");
  con_printf("programmed for PC Oct 96\n");
  con_printf("doesn't cope with piston valves at all\n\n");
  con_printf("any key to continue");
  // A function or cursor key comes as two bytes; both are taken, so none reaches the next prompt.
  if (getch() == 0) getch();
  clrscr();
}

void main_sequence() {
  preface();
  input("mardata");
  set_graph();
  picture();
  mid_gear();
  table();
  data();
  // The analysis draws on the whole screen again, not in the editor's strip.
  cleardevice();
  graphdefaults();
  core();
}

}  // namespace marvane
