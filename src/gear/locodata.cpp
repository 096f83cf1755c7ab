// The demonstration gear and the record's title.
#include "gear/locodata.h"

#include <cstring>

namespace marvane {

locodata demonstration_gear() {
  locodata r{};
  set_title(&r, "Marvane_demo");
  r.slide = -1;
  r.ab = 4.25;
  r.cb = 40.0;
  r.fe = 10.056;
  r.lap = 0.43;
  r.pw = 0.56;
  r.aq = 8.5;
  r.de = 8.014;
  r.pn = 20.0;
  r.at = 7.585;
  r.dg1 = 8.014;
  r.gg1 = 2.0;
  r.gh = 10.056;
  r.mh = 1.136;
  r.mn = 0;
  r.rs = 20.0;
  r.cd = 10.0;
  r.as = 9.585;
  r.fs = 38.0;
  r.jt = 22.0;
  return r;
}

void set_title(locodata* record, std::string_view title) {
  std::memset(record->name, 0, sizeof record->name);
  title.substr(0, sizeof record->name - 1).copy(record->name, sizeof record->name - 1);
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, beyond
// U+10FFFF).
std::size_t utf8_sequence(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; i++)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t length = utf8_sequence(bytes);
    if (length > 0) {
      text.append(bytes.substr(0, length));
    } else {
      // Latin-1 is the first 256 code points: two bytes of UTF-8 for those above 127. Its
      // 0x80..0x9F are control codes, no letters: they are shown as an escape.
      const unsigned char latin1 = static_cast<unsigned char>(bytes[0]);
      if (latin1 < 0xA0) {
        constexpr char kHex[] = "0123456789ABCDEF";
        text += "\\x";
        text += kHex[latin1 >> 4];
        text += kHex[latin1 & 0xF];
      } else {
        text += static_cast<char>(0xC0 | (latin1 >> 6));
        text += static_cast<char>(0x80 | (latin1 & 0x3F));
      }
      length = 1;
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::string title_text(const locodata& record) {
  return utf8_text(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
}

}  // namespace marvane
