// Key scripts: the keys a headless run types, named as the keys of a PC keyboard.
#include "platform/key_script.h"

#include <cctype>
#include <map>
#include <sstream>

namespace marvane {

namespace {

// Keys without a character code arrive as 0 and their PC scan code.
const std::map<std::string, std::vector<int>>& named_keys() {
  // Names match exactly, so {enter} is unknown.
  static const std::map<std::string, std::vector<int>> keys = {
      {"ENTER", {13}},   {"BKSP", {8}},     {"ESC", {27}},      {"TAB", {9}},      {"F1", {0, 59}},
      {"F2", {0, 60}},   {"F3", {0, 61}},   {"F4", {0, 62}},    {"F5", {0, 63}},   {"F6", {0, 64}},
      {"F7", {0, 65}},   {"F8", {0, 66}},   {"F9", {0, 67}},    {"F10", {0, 68}},  {"UP", {0, 72}},
      {"DOWN", {0, 80}}, {"LEFT", {0, 75}}, {"RIGHT", {0, 77}}, {"HOME", {0, 71}}, {"END", {0, 79}},
      {"PGUP", {0, 73}}, {"PGDN", {0, 81}}, {"INS", {0, 82}},   {"DEL", {0, 83}}};
  return keys;
}

bool parse_count(const std::string& word, long limit, long* value) {
  // At most nine digits, so stol cannot overflow even a 32-bit long; a sign fails the digit test.
  if (word.empty() || word.size() > 9) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *value = std::stol(word);
  return *value <= limit;
}

// A shot's name becomes a file name in the shot folder: one plain name, never a path.
bool safe_shot_name(const std::string& name) {
  // Refusing a leading dot rules out "..", and the loop below refuses slashes.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return false;
  return true;
}

ScriptItem parse_token(const std::string& token) {
  std::istringstream words(token);
  std::string head;
  words >> head;
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  ScriptItem item;
  if (head == "WAIT") {
    long ms = 0;
    // The limit is 24 hours in milliseconds, which also fits the int it is stored in.
    if (args.size() != 1 || !parse_count(args[0], 86400000L, &ms))
      throw KeyScriptError("{" + token + "}: WAIT needs a whole number of milliseconds");
    item.wait_ms = int(ms);
    return item;  // no bytes yet: the caller times the next key with it
  }
  if (head == "SHOT") {
    if (args.size() != 1 || !safe_shot_name(args[0]))
      throw KeyScriptError("{" + token +
                           "}: SHOT needs one name of letters, digits, '-', '_' or '.'");
    item.kind = ScriptItem::Kind::Shot;
    item.shot = args[0];
    return item;
  }
  if (head == "MOUSE") {
    long v[3] = {0, 0, 0};
    if (args.size() != 3 || !parse_count(args[0], 639, &v[0]) ||
        !parse_count(args[1], 479, &v[1]) || !parse_count(args[2], 7, &v[2]))
      throw KeyScriptError("{" + token + "}: MOUSE needs x (0-639), y (0-479) and buttons (0-7)");
    item.kind = ScriptItem::Kind::Mouse;
    item.mouse = MouseState{int(v[0]), int(v[1]), int(v[2])};
    return item;
  }
  // Key names take no arguments, so {UP 3} is refused like an unknown name, and so is an empty {}.
  const auto key = named_keys().find(head);
  if (key == named_keys().end() || !args.empty())
    throw KeyScriptError("unknown key name {" + token + "}");
  item.bytes = key->second;
  return item;
}

}  // namespace

// Walks the text once, holding a wait until the next key takes it: "{WAIT 200}{UP}a" gives 0, 72
// with wait 200, then 'a' with wait -1.
std::vector<ScriptItem> parse_key_script(const std::string& text) {
  std::vector<ScriptItem> items;
  int pending_wait = -1;
  auto add_key = [&](std::vector<int> bytes) {
    ScriptItem item;
    item.bytes = std::move(bytes);
    item.wait_ms = pending_wait;
    pending_wait = -1;
    items.push_back(std::move(item));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // Skips the second half of a CR LF pair, so that one line break gives one RETURN and not
      // two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      add_key({13});
    } else if (c == '\n') {
      add_key({13});
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      // Tested before the single brace, or "{{" would be taken as the start of a named token.
      add_key({'{'});
      ++i;
    } else if (c == '{') {
      // The closing brace must come before the next line feed, so a forgotten one is reported
      // where it opened instead of swallowing later lines.
      const std::size_t close = text.find('}', i + 1);
      const std::size_t newline = text.find('\n', i + 1);
      if (close == std::string::npos || (newline != std::string::npos && newline < close))
        throw KeyScriptError("unclosed '{' at character " + std::to_string(i + 1));
      ScriptItem item = parse_token(text.substr(i + 1, close - i - 1));
      // Leaves i on the closing brace; the loop's own step then moves past it.
      i = close;
      // Only WAIT comes back as a key without bytes. It adds no item, and a second WAIT before any
      // key replaces the first.
      if (item.kind == ScriptItem::Kind::Key && item.bytes.empty()) {
        pending_wait = item.wait_ms;
      } else if (item.kind == ScriptItem::Kind::Key) {
        add_key(item.bytes);
      } else {
        // Shots and pointer items leave a pending wait alone, so in "{WAIT 50}{SHOT a}x" the 50
        // still times x.
        items.push_back(std::move(item));
      }
    } else {
      // The cast keeps characters above 127 as 128 to 255 where char is signed, instead of
      // negative key codes.
      add_key({static_cast<unsigned char>(c)});
    }
  }
  // A wait still pending at the end has no key to time, so the script is refused rather than the
  // wait silently dropped.
  if (pending_wait >= 0)
    throw KeyScriptError("{WAIT " + std::to_string(pending_wait) + "} times no key");
  return items;
}

}  // namespace marvane
