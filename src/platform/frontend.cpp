// The front end that the device and the console talk to.
#include "platform/frontend.h"

#include "platform/program_end.h"

namespace marvane {

namespace {

// Before any front end is set there is nobody at the keyboard.
class NoFrontEnd : public FrontEnd {
 public:
  bool graphics_available() const override { return false; }
  int wait_key() override {
    throw ProgramEnd(ProgramEnd::Screen::Stderr, "no keyboard to read a key from", 3);
  }
  bool key_waiting() override { return false; }
  void pause(int) override {}
};

NoFrontEnd nobody;
FrontEnd* current = &nobody;

}  // namespace

FrontEnd& front_end() {
  return *current;
}
void set_front_end(FrontEnd* front) {
  current = front ? front : &nobody;
}

}  // namespace marvane
