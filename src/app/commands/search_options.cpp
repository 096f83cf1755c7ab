// Reading the design commands' options.
#include "app/commands/search_options.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"

namespace marvane {

namespace {

[[noreturn]] void usage_error(const std::string& option, const std::string& message) {
  throw CommandError(kExitUsage, option + " " + message);
}

// Every value of a repeated option read, or the first that does not read named.
template <class Value, class Parse>
std::vector<Value> each_read(const std::vector<std::string>& texts, const std::string& option,
                             const Parse& parse) {
  std::vector<Value> values;
  for (const std::string& text : texts) {
    std::string error;
    std::optional<Value> value = parse(text, &error);
    if (!value) usage_error(option, error);
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace

void add_design_options(CLI::App* command, GearOptions* gear, std::vector<std::string>* vary,
                        const std::string& vary_form, const std::string& vary_help,
                        std::string* over) {
  add_gear_options(command, gear);
  command->add_option("--vary", *vary, vary_help)
      ->type_name(vary_form)
      ->required()
      ->allow_extra_args(false);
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
  const std::vector<Axis> axes = each_read<Axis>(texts, "--vary", parse_axis);
  if (axes.empty() || axes.size() > 2)
    throw CommandError(kExitUsage, "a study varies one or two fields: --vary FIELD=FROM:TO:STEP");
  if (axes.size() == 2 && axes[0].dimension == axes[1].dimension)
    usage_error("--vary", joined({axes[0].dimension->name, " is varied twice"}));
  return axes;
}

std::vector<Variable> resolve_variables(const std::vector<std::string>& texts,
                                        const locodata& gear) {
  return each_read<Variable>(texts, "--vary", [&](std::string_view text, std::string* error) {
    return parse_variable(text, gear, error);
  });
}

std::vector<Constraint> resolve_constraints(const std::vector<std::string>& texts) {
  return each_read<Constraint>(texts, "--keep", parse_constraint);
}

Quantity resolve_objective(const std::string& name) {
  const std::optional<Quantity> quantity = quantity_named(name);
  if (!quantity)
    usage_error("--objective",
                joined({"'", name, "' is not a figure of merit (", quantity_names(true), ")"}));
  return *quantity;
}

}  // namespace marvane
