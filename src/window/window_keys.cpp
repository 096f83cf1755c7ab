// The PC's codes for the keys of the window.
#include "window/window_keys.h"

namespace marvane {

namespace {

struct ScanKey {
  SDL_Keycode key;
  int scan;
};

constexpr ScanKey kExtendedKeys[] = {
    {SDLK_F1, 59},   {SDLK_F2, 60},   {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},   {SDLK_F7, 65},   {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},   {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83}};

// With NumLock off the keypad is the cursor block it is printed with.
constexpr ScanKey kKeypadCursorKeys[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83}};

}  // namespace

std::vector<int> key_down_bytes(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {13};
    case SDLK_BACKSPACE:
      return {8};
    case SDLK_ESCAPE:
      return {27};
    case SDLK_TAB:
      return {9};
    default:
      break;
  }
  // Ctrl with a letter of the layout is the letter's control code (Ctrl+H is BACKSPACE's 8,
  // Ctrl+M RETURN's 13); with Alt as well it is AltGr on some keyboards, which types a character.
  if ((modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z)
    return {int(key - SDLK_a) + 1};
  for (const ScanKey& k : kExtendedKeys)
    if (k.key == key) return {0, k.scan};
  if (!(modifiers & KMOD_NUM))
    for (const ScanKey& k : kKeypadCursorKeys)
      if (k.key == key) return {0, k.scan};
  return {};
}

bool toggles_full_screen(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

std::vector<int> text_input_bytes(const char* text) {
  // Every byte of a multi-byte UTF-8 character is 128 or above, so keeping 32..126 keeps exactly
  // the ASCII characters.
  std::vector<int> bytes;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 32 && *p <= 126) bytes.push_back(*p);
  return bytes;
}

}  // namespace marvane
