// The tolerance options, read into the model's tolerances.
#include "app/commands/tolerance_options.h"

#include <CLI/CLI.hpp>
#include <map>

#include "app/commands/command_error.h"
#include "app/commands/number_text.h"
#include "app/commands/unit_options.h"

namespace marvane {

namespace {

// Names every entry of kDimensions for the message about an unknown field. The separator goes in
// front of each name but the first, the only time the string is still empty.
std::string dimension_names() {
  std::string names;
  for (const Dimension& d : kDimensions) names += (names.empty() ? "" : ", ") + std::string(d.name);
  return names;
}

// A tolerance or clearance: a length of 0 or more.
double size_of(const std::string& text, const std::string& option, const LengthStyle& style) {
  // The option text serves only the messages, so a FIELD=T caller passes its whole argument to
  // have it quoted back.
  const double value = shown_length(text, option, style);
  if (value < 0)
    throw CommandError(kExitUsage,
                       option + ": " + text + " is negative; a tolerance is +-T with T 0 or more");
  return value;
}

}  // namespace

// CLI11 writes into the fields of options while it parses, so the struct must outlive the parse.
// Sizes stay as text here because their unit depends on the gear, which is resolved later.
void add_tolerance_options(CLI::App* command, ToleranceOptions* options) {
  // Without allow_extra_args(false) a vector option would swallow the arguments after it; here
  // each --tol takes one value and is repeated for more.
  command
      ->add_option("--tol", options->tol,
                   "a tolerance +-T: T alone for every link length and fixed point (not the lap, "
                   "the port width, the radius of a straight slide or mn of a curved one), "
                   "FIELD=T for one dimension; repeatable, applied in order")
      ->type_name("T|FIELD=T")
      ->allow_extra_args(false);
  command
      ->add_option("--pin-clearance", options->pin_clearance,
                   "the play C of every pin joint: each link it joins made longer or shorter by "
                   "up to C at each pinned end, evenly")
      ->type_name("C");
  command
      ->add_option("--distribution", options->distribution,
                   "how made sizes fall within +-T: uniform (evenly), or normal (T is three "
                   "standard deviations)")
      ->type_name("uniform|normal")
      ->check(CLI::IsMember({"uniform", "normal"}))
      ->capture_default_str();
}

// A distribution on its own does not count, while an explicit "--tol 0" does.
bool tolerances_given(const ToleranceOptions& options) {
  return !options.tol.empty() || options.pin_clearance.has_value();
}

tolerance::Tolerances resolve_tolerances(const ToleranceOptions& options, const locodata& gear,
                                         const LengthStyle& style) {
  tolerance::Tolerances tolerances;
  tolerances.distribution = options.distribution == "normal" ? tolerance::Distribution::Normal
                                                             : tolerance::Distribution::Uniform;
  // Later entries overwrite earlier ones: "--tol 0.005 --tol ab=0.001" leaves ab at 0.001, but the
  // reverse order puts ab back to 0.005 if it is a made dimension.
  for (const std::string& given : options.tol) {
    const std::size_t equals = given.find('=');
    if (equals == std::string::npos) {
      const double t = size_of(given, "--tol", style);
      for (int f : tolerance::made_dimensions(gear)) tolerances.field[f] = t;
      continue;
    }
    const std::string name = given.substr(0, equals);
    int field = -1;
    // The index found in kDimensions is used directly on tolerances.field, so both must keep the
    // same order.
    for (int f = 0; f < tolerance::kFields; f++)
      if (kDimensions[f].name == name) field = f;
    if (field < 0)
      throw CommandError(kExitUsage, "--tol " + given + ": \"" + name +
                                         "\" is no dimension of the gear (" + dimension_names() +
                                         ")");
    tolerances.field[field] = size_of(given.substr(equals + 1), "--tol " + given, style);
  }
  if (options.pin_clearance) {
    // Parsed here and not through size_of, whose message speaks of a tolerance +-T.
    const double c = shown_length(*options.pin_clearance, "--pin-clearance", style);
    if (c < 0)
      throw CommandError(kExitUsage, "--pin-clearance: " + *options.pin_clearance +
                                         " is negative; a clearance is 0 or more");
    tolerances.pin_clearance = c;
  }
  return tolerances;
}

std::string tolerance_summary(const tolerance::Tolerances& tolerances) {
  // The dimensions grouped by their tolerance, in the record's order.
  std::map<double, std::string> by_size;
  // The map sorts by size, so this list keeps the order in which each size first appears.
  std::vector<double> order;
  for (int f = 0; f < tolerance::kFields; f++) {
    const double t = tolerances.field[f];
    if (t <= 0) continue;
    // Must come before the next line, whose operator[] creates the entry. Sizes are matched
    // exactly: ab 0.005, cb 0.002 and a third at 0.005 give two groups, the first holding ab and
    // the third.
    if (!by_size.count(t)) order.push_back(t);
    by_size[t] += " " + std::string(kDimensions[f].name);
  }
  std::string text = tolerances.distribution == tolerance::Distribution::Normal
                         ? "normal (+-T is 3 sd)"
                         : "uniform";
  if (order.empty()) text += ", no tolerances on the dimensions";
  for (std::size_t i = 0; i < order.size(); i++)
    text += (i ? "; +-" : " +-") + fixed_text(order[i], 4) + " on" + by_size[order[i]];
  if (tolerances.pin_clearance > 0)
    text += "; pin clearance " + fixed_text(tolerances.pin_clearance, 4) + " at each pinned end";
  return text;
}

}  // namespace marvane
