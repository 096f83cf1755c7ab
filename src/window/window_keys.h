// Keys of the window as a PC keyboard gave them to the program: typed characters as their bytes,
// ENTER, BACKSPACE, ESC, TAB and Ctrl with a letter as their control codes, function, cursor and
// editing keys as 0 followed by their PC scan code; and the keys that belong to the window itself.
#pragma once

#include <SDL.h>

#include <vector>

namespace marvane {

// The bytes a key going down gives, by the key and the modifiers held (NumLock decides whether
// the keypad gives digits, which come as typed text, or cursor keys). Keys that give a printable
// character give nothing here: that comes as typed text, after the keyboard layout and Shift.
std::vector<int> key_down_bytes(SDL_Keycode key, Uint16 modifiers);

// Whether the key switches the window between full screen and a window (Alt+Enter, F11); such a
// key is the window's and gives the program nothing.
bool toggles_full_screen(SDL_Keycode key, Uint16 modifiers);

// The bytes of typed text (UTF-8): each printable ASCII character as its byte; a character
// outside ASCII has no byte on the PC's keyboard and gives nothing.
std::vector<int> text_input_bytes(const char* text);

}  // namespace marvane
