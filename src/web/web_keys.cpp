// The PC's codes for the keys of the page.
#include "web/web_keys.h"

namespace marvane {

namespace {

struct NamedKey {
  std::string_view name;
  std::vector<int> bytes;
};

const NamedKey kNamedKeys[] = {
    {"Enter", {13}},        {"Backspace", {8}},     {"Escape", {27}},        {"Tab", {9}},
    {"F1", {0, 59}},        {"F2", {0, 60}},        {"F3", {0, 61}},         {"F4", {0, 62}},
    {"F5", {0, 63}},        {"F6", {0, 64}},        {"F7", {0, 65}},         {"F8", {0, 66}},
    {"F9", {0, 67}},        {"F10", {0, 68}},       {"Home", {0, 71}},       {"ArrowUp", {0, 72}},
    {"PageUp", {0, 73}},    {"ArrowLeft", {0, 75}}, {"ArrowRight", {0, 77}}, {"End", {0, 79}},
    {"ArrowDown", {0, 80}}, {"PageDown", {0, 81}},  {"Insert", {0, 82}},     {"Delete", {0, 83}}};

}  // namespace

std::vector<int> dom_key_bytes(std::string_view key, bool shortcut_held) {
  if (shortcut_held) return {};
  // A character key's name is the character; every byte of a character outside ASCII is 128 or
  // above in UTF-8, so one byte from 32 to 126 is exactly a printable ASCII character.
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c >= 32 && c <= 126) return {c};
    return {};
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.name == key) return k.bytes;
  return {};
}

}  // namespace marvane
