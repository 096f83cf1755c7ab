// Single-key answers to the questions, and the start of the graphics screen.
#include "entry/choose.h"

#include <cctype>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"

namespace marvane {

signed char choose(const char* pos_ans) {
  for (;;) {
    const int byte = getch() & 0xFF;
    // A function or cursor key answers nothing; its scan code (F10 reads as 'D', END as 'O')
    // is taken with it, so that it cannot pass for a letter.
    if (byte == 0) {
      getch();
      continue;
    }
    const auto key = static_cast<signed char>(std::toupper(byte));
    for (const char* answer = pos_ans; *answer != '\0'; ++answer)
      if (key == static_cast<signed char>(*answer)) return key;
  }
}

int set_graph() {
  // The screen driver is linked in, so no driver file is looked for on disk.
  if (registerbgidriver(&EGAVGA_driver) < 0)
    throw ProgramEnd(ProgramEnd::Screen::Text,
                     "This program requires EGA or VGA graphics driver in graphics lib\n"
                     "Press any key",
                     1);
  int graphdriver = DETECT, graphmode = 0;
  initgraph(&graphdriver, &graphmode, "");
  const int error_code = graphresult();
  // The ending closes the graphics first, then shows the reason and waits for a key.
  if (error_code != grOk)
    throw ProgramEnd(
        ProgramEnd::Screen::Text,
        std::string("Graphics error: ") + grapherrormsg(error_code) + "\nPress any key", 1);
  return 1;
}

}  // namespace marvane
