// Reading and checking engine data.
#include "engine/engine_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/quantity.h"
#include "engine/steam.h"

namespace marvane::engine {

// Turns engine data given as text into an Engine in SI units. read_engine_file splits a file into
// a map from key to Given, keeping each value as written beside the place it came from.
// engine_from then looks the keys up, has the quantity readers convert the text and checks the
// ranges. The table below decides which file keys are accepted, but engine_from names its keys
// itself, so a key added only here would be accepted and have no effect. Both functions throw
// EngineError at the first bad value, so a partly filled result is never returned.
const std::vector<EngineKey> kEngineKeys = {
    {"bore", kLengthForms, "cylinder bore (needed)"},
    {"stroke", kLengthForms, "piston stroke (default: twice the crank ab)"},
    {"clearance", "8 or 8%", "clearance volume, per cent of the swept volume (default 8)"},
    {"pressure", kPressureForms, "steam chest pressure (needed)"},
    {"back-pressure", kPressureForms, "exhaust back pressure (default 0psi, the atmosphere)"},
    {"n", "1.0 or zeuner",
     "exponent of expansion and compression, p V^n (default 1, hyperbolic; "
     "zeuner: 1.035 + 0.1 x dryness)"},
    {"dryness", "0.95", "dryness fraction of saturated steam (default 1, dry)"},
    {"temperature", kTemperatureForms,
     "steam chest temperature of superheated steam "
     "(default: saturated steam)"},
    {"wheel", kLengthForms, "driving wheel diameter (for tractive effort and power)"},
    {"speed", kSpeedForms, "road speed (for power and steam rate)"},
    {"boiler", kPressureForms,
     "boiler pressure of the rated tractive effort (default: the "
     "steam chest pressure)"},
};

namespace {

// The carriage return counts as blank because lines are split at '\n' alone: without it a file
// with CRLF line ends would leave '\r' on its values.
std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The match is exact and case counts, so "Bore" is unknown although "bore" is a key.
bool known(const std::string& key) {
  return std::any_of(kEngineKeys.begin(), kEngineKeys.end(),
                     [&](const EngineKey& k) { return key == k.key; });
}

std::string key_list() {
  std::string list;
  for (const EngineKey& k : kEngineKeys) list += (list.empty() ? "" : ", ") + std::string(k.key);
  return list;
}

[[noreturn]] void bad(const Given& given, const std::string& why) {
  throw EngineError(given.where + " '" + given.text + "': " + why);
}

// The reader's reason already quotes the text, so only the origin goes in front; passing it
// through bad() would quote the value twice.
double read(const Given& given, Reading (*reader)(std::string_view)) {
  const Reading reading = reader(given.text);
  if (!reading.value) throw EngineError(given.where + " " + reading.why);
  return *reading.value;
}

// Shows the absolute pressure, whatever unit was typed: a chest pressure of 160psi gauge appears
// as 174.7 psia.
std::string pressure_text(double pa) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f psia", pa / kPaPerPsi);
  return text;
}

}  // namespace

EngineValues read_engine_file(std::string_view text, const std::string& name) {
  EngineValues values;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline is still read: find gives npos, min cuts that to the text's
    // size, and start then passes the end and stops the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = trimmed(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number matches the one an editor
    // shows.
    const std::string where = name + " line " + std::to_string(++number);
    if (const std::size_t hash = line.find('#'); hash != std::string::npos)
      line = trimmed(line.substr(0, hash));
    if (line.empty()) continue;
    // Only the first '=' divides the line; a later one stays in the value, for the quantity reader
    // to judge.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      throw EngineError(where + ": '" + line + "' is not key = value");
    const std::string key = trimmed(line.substr(0, equals));
    const std::string value = trimmed(line.substr(equals + 1));
    if (!known(key))
      throw EngineError(where + ": unknown key '" + key + "' (the keys: " + key_list() + ")");
    if (const auto first = values.find(key); first != values.end()) {
      const std::string& at = first->second.where;
      throw EngineError(where + ": " + key + " is given twice (first at " +
                        at.substr(0, at.rfind(" (")) + ")");
    }
    // An empty value is an error, not a request for the default; for that the line must be left
    // out.
    if (value.empty()) throw EngineError(where + ": " + key + " has no value");
    values[key] = {value, where + " (" + key + ")"};
  }
  return values;
}

// The order of the steps matters: the chest pressure must be settled before the back pressure and
// the temperature are checked against it, and the dryness before a zeuner exponent is worked out
// from it.
Engine engine_from(const EngineValues& values, double default_stroke_m) {
  // Null means the key was not given, which is how the defaults are chosen. The pointer leads into
  // values, so nothing is copied.
  const auto given = [&](const char* key) -> const Given* {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
  };
  const auto needed = [&](const char* key) -> const Given& {
    if (const Given* g = given(key)) return *g;
    throw EngineError(std::string("the engine's ") + key + " is not given: --" + key + " or '" +
                      key + " =' in the engine file");
  };
  Engine engine;

  const Given& bore = needed("bore");
  engine.bore_m = read(bore, read_length);
  if (!(engine.bore_m > 0)) bad(bore, "the bore must be more than 0");

  engine.stroke_m = default_stroke_m;
  if (const Given* stroke = given("stroke")) {
    engine.stroke_m = read(*stroke, read_length);
    if (!(engine.stroke_m > 0)) bad(*stroke, "the stroke must be more than 0");
  }

  engine.clearance = 0.08;
  if (const Given* clearance = given("clearance")) {
    // The number is per cent with or without the sign: "8" and "8%" both become 0.08, and "0.5"
    // means half a per cent, not half the swept volume.
    const Reading r = read_number(clearance->text, true);
    if (!r.value) throw EngineError(clearance->where + " " + r.why);
    if (*r.value < 0) bad(*clearance, "the clearance must not be negative");
    if (*r.value >= 100)
      bad(*clearance, "the clearance is a per cent of the swept volume, below 100");
    engine.clearance = *r.value / 100;
  }

  const Given& chest = needed("pressure");
  engine.chest_pa = read(chest, read_pressure);
  // Both sides are absolute, so 0psi gauge, which reads as exactly kAtmospherePa, is refused.
  if (engine.chest_pa <= kAtmospherePa)
    bad(chest, "the steam chest pressure must be above the atmosphere");
  // Water boils at just under 623.15 K at this pressure, and that is the highest saturation
  // temperature the region 2 volume equation covers.
  if (engine.chest_pa > 16.5e6) bad(chest, "above the 16.5 MPa the steam tables are taken to here");

  engine.back_pa = kAtmospherePa;
  if (const Given* back = given("back-pressure")) {
    // A negative gauge pressure is allowed, as for a condenser: -10psi reads as about 32.4 kPa
    // absolute, well above the triple point's 0.6 kPa.
    engine.back_pa = read(*back, read_pressure);
    if (engine.back_pa < kTriplePa)
      bad(*back, "an absolute pressure below that of the triple point of water");
    if (engine.back_pa >= engine.chest_pa)
      bad(*back, "the back pressure must be below the steam chest pressure " +
                     pressure_text(engine.chest_pa));
  } else if (engine.back_pa >= engine.chest_pa) {
    bad(chest, "the steam chest pressure must be above the back pressure");
  }

  if (const Given* dryness = given("dryness")) {
    const Reading r = read_number(dryness->text);
    if (!r.value) throw EngineError(dryness->where + " " + r.why);
    if (!(*r.value > 0 && *r.value <= 1))
      bad(*dryness, "the dryness fraction is above 0 and at most 1");
    engine.dryness = *r.value;
  }

  if (const Given* n = given("n")) {
    // Tested before read_number, which would refuse the word. The exponent uses the dryness set
    // above, or the Engine's initial one if none was given.
    if (n->text == "zeuner") {
      engine.n = zeuner_n(engine.dryness);
    } else {
      const Reading r = read_number(n->text);
      if (!r.value) throw EngineError(n->where + " " + r.why + " (or zeuner)");
      if (!(*r.value >= 0.5 && *r.value <= 2))
        bad(*n, "the exponent of expansion is from 0.5 to 2");
      engine.n = *r.value;
    }
  }

  if (const Given* temperature = given("temperature")) {
    // The test is for the key's presence, so even a dryness of 1 beside a temperature is refused.
    if (given("dryness"))
      bad(*temperature, "superheated steam has no dryness fraction: give one of the two");
    const double t = read(*temperature, read_temperature);
    // The checks on chest_pa above keep it between the triple and critical points, where this
    // function holds. A temperature equal to the result is accepted.
    const double t_sat = saturation_temperature_k(engine.chest_pa);
    if (t < t_sat) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "below the saturation temperature %.1f C of the steam chest pressure",
                    t_sat - 273.15);
      bad(*temperature, text);
    }
    if (t > kRegion2MaxK) bad(*temperature, "above the 800 C the steam tables are taken to here");
    engine.steam_k = t;
  }

  // The wheel, speed and boiler pressure are optional in the Engine too and stay empty when not
  // given. A speed of 0 is accepted, a wheel of 0 is not.
  if (const Given* wheel = given("wheel")) {
    engine.wheel_m = read(*wheel, read_length);
    if (!(*engine.wheel_m > 0)) bad(*wheel, "the wheel diameter must be more than 0");
  }
  if (const Given* speed = given("speed")) {
    engine.speed_m_s = read(*speed, read_speed);
    if (!(*engine.speed_m_s >= 0)) bad(*speed, "the speed must not be negative");
  }
  if (const Given* boiler = given("boiler")) {
    engine.boiler_pa = read(*boiler, read_pressure);
    if (*engine.boiler_pa <= kAtmospherePa)
      bad(*boiler, "the boiler pressure must be above the atmosphere");
  }
  return engine;
}

}  // namespace marvane::engine
