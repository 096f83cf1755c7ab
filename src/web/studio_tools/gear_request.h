// A gear as the studio's page hands it over ({ title, slide, ab, ..., jt }), read into the
// command line's terms: the demonstration gear with every field set, as `--gear demo --set
// FIELD=VALUE ...` gives it, so that the browser's tools judge exactly the gear a command would.
#pragma once

#include <emscripten/val.h>

#include "app/commands/gear_options.h"

namespace marvane {

// Throws CommandError naming a field that is missing or not a number, or a gear that cannot be
// placed; the title, cut to what the data file holds, is the page's. `unit` is what one unit of
// the record is ("in" or "mm", as --unit); lengths are shown in it.
ChosenGear requested_gear(const emscripten::val& gear, const std::string& unit = "in");

// What an exception says, for the page.
emscripten::val failure(const std::exception& error);

}  // namespace marvane
