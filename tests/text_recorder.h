// A headless screen that keeps every text drawn on the graphics screen, for tests of what the
// program writes where.
#pragma once

#include <string>
#include <vector>

#include "platform/headless.h"

namespace marvane {

struct DrawnText {
  int x, y;       // screen position
  int colour;     // drawing colour
  int direction;  // HORIZ_DIR or VERT_DIR
  std::string text;
};

// Types the key script given (none by default) and records the texts.
class TextRecorder : public HeadlessFrontEnd {
 public:
  explicit TextRecorder(const std::string& keys = "");
  void graphics_text(int x, int y, int colour, const std::string& text) override;
  std::vector<DrawnText> texts;
};

}  // namespace marvane
