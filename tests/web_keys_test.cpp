// The page's keys as the PC's bytes: characters, control keys, function and cursor keys, and the
// keys that give nothing.
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvane {
namespace {

TEST(DomKeyBytes, GivesThePcBytesOfEachKey) {
  struct Case {
    std::string key;
    bool shortcut;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {"a", false, {'a'}},
      {"N", false, {'N'}},  // Shift is already in the character
      {" ", false, {' '}},
      {"~", false, {'~'}},
      {"-", false, {'-'}},
      {"Enter", false, {13}},
      {"Backspace", false, {8}},
      {"Escape", false, {27}},
      {"Tab", false, {9}},
      {"F1", false, {0, 59}},
      {"F10", false, {0, 68}},
      {"Home", false, {0, 71}},  // also the keypad's 7 with NumLock off
      {"ArrowUp", false, {0, 72}},
      {"PageDown", false, {0, 81}},
      {"Delete", false, {0, 83}},
      // Keys the PC had no byte for, or the browser's own
      {"F11", false, {}},
      {"Shift", false, {}},
      {"Dead", false, {}},
      {"Unidentified", false, {}},
      {"\xc3\xa9", false, {}},  // e acute
      {"\x7f", false, {}},
      {"", false, {}},
      {"a", true, {}},
      {"Enter", true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(dom_key_bytes(c.key, c.shortcut), c.bytes) << c.key;
}

}  // namespace
}  // namespace marvane
