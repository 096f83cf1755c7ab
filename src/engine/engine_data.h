// Engine data as a user gives them: values with their units, from command-line options and from
// an engine file of "key = value" lines, read into an Engine with every bad value named.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace marvane::engine {

// One value as given: its text and where it came from ("--bore", "loco.engine line 3").
struct Given {
  std::string text;
  std::string where;
};
// The values by key, a key of kEngineKeys.
using EngineValues = std::map<std::string, Given>;

struct EngineKey {
  const char* key;   // the engine file's key; the option is --key
  const char* unit;  // the forms it takes
  const char* what;  // for the help
};
extern const std::vector<EngineKey> kEngineKeys;

// The values of an engine file's text: one "key = value" a line, blank lines and "#" comments
// between. Throws EngineError naming the file and line of anything else, an unknown key or a key
// given twice.
EngineValues read_engine_file(std::string_view text, const std::string& name);

// The engine the values describe; the stroke is default_stroke_m where none is given. Throws
// EngineError naming where the bad value came from and what is wrong with it.
Engine engine_from(const EngineValues& values, double default_stroke_m);

}  // namespace marvane::engine
