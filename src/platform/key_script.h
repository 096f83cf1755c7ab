// Key scripts: what a headless run types, when, and when it saves the screen.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace marvane {

struct ScriptItem {
  enum class Kind { Key, Shot, Mouse };
  Kind kind = Kind::Key;
  std::vector<int> bytes;  // a key: one byte, or 0 and the scan code of an extended key
  int wait_ms = -1;  // a key pressed this long after the previous key was read; -1: when asked
  std::string shot;  // a shot's name
  MouseState mouse;  // a pointer position and buttons
};

struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a script: each character is that key, a line break is RETURN, {NAME} names a key, {WAIT n}
// times the next key, {SHOT name} saves the screen, {MOUSE x y buttons} sets the pointer, {{ is a
// brace. Throws KeyScriptError naming what it cannot read.
std::vector<ScriptItem> parse_key_script(const std::string& text);

}  // namespace marvane
