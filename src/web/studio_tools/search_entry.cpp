// The design search of `marvane optimise` for the studio's Web Worker: the same options read the
// same way, the same search on one thread (the same seed gives the same result on any number),
// and the command's own table and JSON of the result beside its start.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/commands/command_error.h"
#include "app/commands/search_options.h"
#include "app/commands/search_output.h"
#include "web/studio_tools/gear_request.h"

namespace marvane {

namespace {

using emscripten::val;

std::vector<std::string> texts(const val& list) {
  std::vector<std::string> all;
  if (list.isUndefined() || list.isNull()) return all;
  const int count = list["length"].as<int>();
  for (int i = 0; i < count; i++) all.push_back(list[i].as<std::string>());
  return all;
}

template <class T>
T number_or(const val& value, T otherwise) {
  return value.isNumber() ? value.as<T>() : otherwise;
}

// request: { gear, unit, vary: ["pn", "cd=8:11"], over, objective, keep: ["lead>=0.01"], seed,
// evaluations }, unit the record's ("in", the default, or "mm": the lengths of the gear, of the
// bounds and of the report); progress(evaluations, budget, best or null) is called as the search
// goes.
// The result: { ok, table, json } as `marvane optimise` prints them, or { ok: false, message }.
val search(val request, val progress) {
  try {
    const ChosenGear gear = requested_gear(
        request["gear"], request["unit"].isString() ? request["unit"].as<std::string>() : "in");
    SearchReport report;
    const std::string over =
        request["over"].isString() ? request["over"].as<std::string>() : std::string(kDefaultOver);
    report.over = {over, resolve_over(over)};
    report.setup.objective = resolve_objective(
        request["objective"].isString() ? request["objective"].as<std::string>() : "imbalance");
    report.setup.keep = resolve_constraints(texts(request["keep"]), gear.lengths);
    report.gear = &gear;
    report.setup.start = gear.gear;
    report.setup.vary = resolve_variables(texts(request["vary"]), gear.gear, gear.lengths);
    report.setup.over = report.over.notches;
    report.setup.seed = number_or<unsigned>(request["seed"], 1);
    report.setup.evaluations = number_or<int>(request["evaluations"], 20000);
    report.setup.threads = 1;
    if (const std::optional<std::string> fault = setup_fault(report.setup))
      throw CommandError(kExitUsage, *fault);

    // Told ten times a second, and at the end: often enough to watch, seldom enough to cost
    // nothing.
    const auto began = std::chrono::steady_clock::now();
    auto told = began;
    report.outcome = optimise(report.setup, [&](const SearchProgress& p) {
      const auto now = std::chrono::steady_clock::now();
      if (now - told < std::chrono::milliseconds(100) && p.evaluations != p.budget) return;
      told = now;
      if (progress.isUndefined()) return;
      progress(p.evaluations, p.budget, p.best ? val(*p.best) : val::null());
    });
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    report.threads = search_threads(report.setup);

    val result = val::object();
    result.set("ok", true);
    result.set("table", search_table(report));
    result.set("json", search_json(report));
    return result;
  } catch (const std::exception& error) {
    return failure(error);
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(marvane_search) {
  emscripten::function("search", &search);
}

}  // namespace marvane
