// Reading the design commands' options.
#include "app/commands/search_options.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"

namespace marvane {

namespace {

[[noreturn]] void usage_error(const std::string& option, const std::string& message) {
  throw CommandError(kExitUsage, option + " " + message);
}

}  // namespace

void add_over_option(CLI::App* command, std::string* over) {
  *over = kDefaultOver;
  command
      ->add_option("--over", *over,
                   "the slide angles the gear is judged at: angles and FROM:TO:STEP ranges parted "
                   "by commas, '+-' before one for forward and back")
      ->type_name("RANGES")
      ->capture_default_str();
}

Notches resolve_over(const std::string& over) {
  std::string error;
  const std::optional<std::vector<double>> angles = parse_angles(over, &error);
  if (!angles) usage_error("--over", error);
  return notches(*angles);
}

std::vector<Axis> resolve_axes(const std::vector<std::string>& texts) {
  std::vector<Axis> axes;
  for (const std::string& text : texts) {
    std::string error;
    const std::optional<Axis> axis = parse_axis(text, &error);
    if (!axis) usage_error("--vary", error);
    for (const Axis& other : axes)
      if (other.dimension == axis->dimension)
        usage_error("--vary", joined({axis->dimension->name, " is varied twice"}));
    axes.push_back(*axis);
  }
  if (axes.empty() || axes.size() > 2)
    throw CommandError(kExitUsage, "a study varies one or two fields: --vary FIELD=FROM:TO:STEP");
  return axes;
}

std::vector<Variable> resolve_variables(const std::vector<std::string>& texts,
                                        const locodata& gear) {
  std::vector<Variable> variables;
  for (const std::string& text : texts) {
    std::string error;
    const std::optional<Variable> variable = parse_variable(text, gear, &error);
    if (!variable) usage_error("--vary", error);
    variables.push_back(*variable);
  }
  return variables;
}

std::vector<Constraint> resolve_constraints(const std::vector<std::string>& texts) {
  std::vector<Constraint> constraints;
  for (const std::string& text : texts) {
    std::string error;
    const std::optional<Constraint> constraint = parse_constraint(text, &error);
    if (!constraint) usage_error("--keep", error);
    constraints.push_back(*constraint);
  }
  return constraints;
}

Quantity resolve_objective(const std::string& name) {
  const std::optional<Quantity> quantity = quantity_named(name);
  if (!quantity)
    usage_error("--objective",
                joined({"'", name, "' is not a figure of merit (", quantity_names(true), ")"}));
  return *quantity;
}

}  // namespace marvane
