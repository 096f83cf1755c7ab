// The title screen.
#include "screens/title.h"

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

}  // namespace marvane
