// The one place where the program ends on a failure: the messages, the last key, the screens.
#include "app/ending.h"

#include <cstdio>

#include "gear/gear_error.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_end.h"

namespace marvane {

namespace {

int perform(const ProgramEnd& end) {
  switch (end.screen) {
    case ProgramEnd::Screen::Text:
      closegraph();
      con_write(end.what());
      getch();
      break;
    case ProgramEnd::Screen::Graphics:
      outtext(end.what());
      getch();
      closegraph();
      break;
    case ProgramEnd::Screen::Quiet:
      closegraph();
      break;
    case ProgramEnd::Screen::Stderr:
      std::fflush(stdout);
      std::fprintf(stderr, "marvane: %s\n", end.what());
      break;
  }
  return end.status;
}

// The ending itself waits for a key; if that cannot be had (the script ran out, the window was
// closed), the run ends as that says, without waiting again.
int perform_guarded(const ProgramEnd& end) {
  try {
    return perform(end);
  } catch (const ProgramEnd& inner) {
    if (inner.screen == ProgramEnd::Screen::Quiet || inner.screen == ProgramEnd::Screen::Stderr)
      return perform(inner);
    return perform(ProgramEnd(ProgramEnd::Screen::Stderr, inner.what(), inner.status));
  }
}

}  // namespace

int run_guarded(const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (const GearError& failure) {
    // The math module's failures are told on the text screen, the mechanism's own on the
    // graphics screen where the gear was being placed; the model says what is wrong, the screen
    // asks for the key.
    if (failure.kind == GearError::Kind::Math)
      return perform_guarded(ProgramEnd(ProgramEnd::Screen::Text,
                                        std::string(failure.what()) + "\nany key to quit", 1));
    return perform_guarded(ProgramEnd(ProgramEnd::Screen::Graphics,
                                      std::string(failure.what()) + ", any key to proceed", 1));
  } catch (const ProgramEnd& end) {
    return perform_guarded(end);
  }
}

}  // namespace marvane
