// A headless screen that keeps every text drawn on the graphics screen.
#include "text_recorder.h"

#include "platform/graphics.h"
#include "platform/key_script.h"

namespace marvane {

TextRecorder::TextRecorder(const std::string& keys)
    : HeadlessFrontEnd(parse_key_script(keys), HeadlessOptions{}) {}

void TextRecorder::graphics_text(int x, int y, int colour, const std::string& text) {
  texts.push_back({x, y, colour, device_state().textdirection, text});
}

}  // namespace marvane
