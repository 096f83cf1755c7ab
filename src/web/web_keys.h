// Keys of the page as a PC keyboard gave them to the program: typed characters as their bytes,
// ENTER, BACKSPACE, ESC and TAB as their control codes, function, cursor and editing keys as 0
// followed by their PC scan code.
#pragma once

#include <string_view>
#include <vector>

namespace marvane {

// The bytes of a key going down, by the browser's name for it (KeyboardEvent.key: the character
// it types after the keyboard layout and Shift, or the key's own name) and whether Ctrl, Alt or
// Meta is held. The browser already turns the keypad into digits or cursor keys as NumLock says.
// A key held with Ctrl, Alt or Meta is the browser's shortcut and gives nothing; so does a
// character outside ASCII, which the PC's keyboard did not have.
std::vector<int> dom_key_bytes(std::string_view key, bool shortcut_held);

}  // namespace marvane
