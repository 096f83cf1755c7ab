// The studio's gear object read as the command line reads --set.
#include "web/studio_tools/gear_request.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/commands/command_error.h"
#include "drawing/shortest_number.h"

namespace marvane {

namespace {

// A field of the page's gear as --set takes it: a text that reads back as the same number.
std::string setting(const emscripten::val& gear, std::string_view name) {
  const emscripten::val value = gear[std::string(name)];
  if (!value.isNumber())
    throw CommandError(kExitUsage, "the gear's " + std::string(name) + " is not a number");
  const double number = value.as<double>();
  if (!std::isfinite(number))
    throw CommandError(kExitUsage, "the gear's " + std::string(name) + " is not a finite number");
  return std::string(name) + "=" + drawing::shortest_number(number);
}

}  // namespace

ChosenGear requested_gear(const emscripten::val& gear, const std::string& unit) {
  if (gear.typeOf().as<std::string>() != "object" || gear.isNull())
    throw CommandError(kExitUsage, "no gear given");
  GearOptions options;
  options.gear = "demo";
  options.units.unit = unit;
  options.sets.push_back(setting(gear, "slide"));
  for (const Dimension& dimension : kDimensions)
    options.sets.push_back(setting(gear, dimension.name));
  ChosenGear chosen = resolve_gear(options);
  const emscripten::val title = gear["title"];
  if (title.isString()) set_title(&chosen.gear, title.as<std::string>());
  return chosen;
}

emscripten::val failure(const std::exception& error) {
  emscripten::val result = emscripten::val::object();
  result.set("ok", false);
  result.set("message", std::string(error.what()));
  return result;
}

}  // namespace marvane
