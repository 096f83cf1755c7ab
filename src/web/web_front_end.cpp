// The web front end: the picture into the page's canvas, the page's keys and mouse, the
// browser's clock. The page's side is the object marvanePage (page/marvane_page.js).
#include "web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/text_render.h"
#include "web/web_keys.h"

namespace marvane {

namespace {

constexpr int kKeyNameRoom = 32;  // longer than any key name the program maps

// clang-format off
EM_JS(void, page_present, (const unsigned char* rgba, int width, int height), {
  marvanePage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// The oldest key the page holds: its name into key, and 1 if Ctrl, Alt or Meta was held, 0 if
// not; -1 when the page holds none.
EM_JS(int, page_take_key, (char* key, int size), {
  const k = marvanePage.takeKey();
  if (!k) return -1;
  stringToUTF8(k.key, key, size);
  return k.shortcut ? 1 : 0;
});

// Suspends the program until the page holds a key.
EM_ASYNC_JS(void, page_wait_key, (), {
  await marvanePage.waitForKey();
});

EM_JS(void, page_mouse, (int* x, int* y, int* buttons), {
  const m = marvanePage.mouse;
  HEAP32[x >> 2] = m.x;
  HEAP32[y >> 2] = m.y;
  HEAP32[buttons >> 2] = m.buttons;
});

EM_JS(void, page_show_pointer, (int shown), {
  marvanePage.showPointer(shown !== 0);
});

EM_JS(void, page_move_pointer, (int x, int y), {
  marvanePage.movePointer(x, y);
});
// clang-format on

void put(std::uint8_t* out, Rgb c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = 255;
}

}  // namespace

WebFrontEnd::WebFrontEnd(bool graphics)
    : graphics_(graphics), picture_(std::size_t(kScreenWidth) * kScreenHeight * 4) {
  // The driver's pointer is hidden until the program shows it.
  page_show_pointer(0);
  last_present_ms_ = emscripten_get_now();
}

void WebFrontEnd::present() {
  std::uint8_t* out = picture_.data();
  if (graphics_active()) {
    const Framebuffer& frame = screen_frame();
    Rgb colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = palette_colour(i == 0 ? frame.background : i);
    for (std::uint8_t index : frame.pixels) {
      put(out, colours[index & 15]);
      out += 4;
    }
  } else {
    // The text screen is 400 rows of the same width; the page stretches it over the same 4:3
    // area as the graphics screen, as a monitor and the window show it.
    const RgbImage text = render_text_screen(text_screen());
    const auto* rgb = reinterpret_cast<const unsigned char*>(text.rgb.data());
    for (std::size_t k = 0, n = std::size_t(text.width) * text.height; k < n;
         ++k, rgb += 3, out += 4)
      put(out, Rgb{rgb[0], rgb[1], rgb[2]});
    page_present(picture_.data(), text.width, text.height);
    last_present_ms_ = emscripten_get_now();
    return;
  }
  page_present(picture_.data(), kScreenWidth, kScreenHeight);
  last_present_ms_ = emscripten_get_now();
}

void WebFrontEnd::present_now_and_then() {
  if (emscripten_get_now() - last_present_ms_ < kPollPresentMs) return;
  present();
  // The page paints, and takes keys, only while the program gives way.
  emscripten_sleep(0);
}

void WebFrontEnd::take_keys() {
  char key[kKeyNameRoom];
  for (int shortcut; (shortcut = page_take_key(key, sizeof key)) >= 0;)
    for (int byte : dom_key_bytes(key, shortcut != 0)) keys_.push_back(byte);
}

int WebFrontEnd::wait_key() {
  take_keys();
  if (keys_.empty()) {
    present();
    while (keys_.empty()) {
      page_wait_key();
      take_keys();
    }
  }
  const int byte = keys_.front();
  keys_.pop_front();
  return byte;
}

bool WebFrontEnd::key_waiting() {
  take_keys();
  if (keys_.empty()) {
    present_now_and_then();
    take_keys();
  }
  return !keys_.empty();
}

void WebFrontEnd::pause(int ms) {
  // The pause counts from its call: the time the picture takes to show is part of it, so a
  // drawing paced by pauses keeps its period whatever the display costs.
  const double until = emscripten_get_now() + std::max(ms, 0);
  take_keys();
  present();
  // The browser's timers count whole milliseconds and wake a little early or late: the whole
  // ones are slept, giving way so that the picture is painted, and the last fraction is waited
  // out here.
  const double left = until - emscripten_get_now();
  emscripten_sleep(left >= 1 ? unsigned(left) : 0);
  while (emscripten_get_now() < until) {
  }
}

MouseState WebFrontEnd::mouse() {
  present_now_and_then();
  MouseState state;
  page_mouse(&state.x, &state.y, &state.buttons);
  return state;
}

void WebFrontEnd::show_pointer(bool shown) {
  page_show_pointer(shown ? 1 : 0);
}

void WebFrontEnd::move_pointer(int x, int y) {
  page_move_pointer(std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1));
}

}  // namespace marvane
