// Reading the design commands' options.
#include "app/commands/search_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/commands/command_error.h"
#include "numerics/number_chars.h"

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

// The number a length as typed stands for in the unit shown, written so that it reads back the
// same; the text itself where it needs no change (a bare number, record and unit shown alike) or
// is no length, which the search's own reading then refuses in its words.
std::string shown_number(const std::string& text, const LengthStyle& style) {
  const units::LengthReading reading = units::read_length(text, style.record);
  if (!reading.value || (style.record == style.shown && read_double(text))) return text;
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.17g",
                units::convert(*reading.value, style.record, style.shown));
  return digits;
}

// The text with each of the colon-parted values after `from` taken to the unit shown.
std::string shown_values(const std::string& text, std::size_t from, const LengthStyle& style) {
  std::string out = text.substr(0, from);
  for (std::size_t start = from;;) {
    const std::size_t colon = text.find(':', start);
    out += shown_number(text.substr(start, colon - start), style);
    if (colon == std::string::npos) return out;
    out += ':';
    start = colon + 1;
  }
}

// FIELD=VALUES with its values in the unit shown; every field varied is a length.
std::vector<std::string> shown_fields(const std::vector<std::string>& texts,
                                      const LengthStyle& style) {
  std::vector<std::string> shown;
  for (const std::string& text : texts) {
    const std::size_t equals = text.find('=');
    shown.push_back(equals == std::string::npos ? text : shown_values(text, equals + 1, style));
  }
  return shown;
}

// QUANTITY<=BOUND or >=BOUND with a bound on a length in the unit shown.
std::string shown_bound(const std::string& text, const LengthStyle& style) {
  std::size_t at = text.find("<=");
  if (at == std::string::npos) at = text.find(">=");
  if (at == std::string::npos) return text;
  const std::optional<Quantity> quantity = quantity_named(text.substr(0, at));
  if (!quantity || *quantity == Quantity::imbalance || *quantity == Quantity::fullcut ||
      *quantity == Quantity::swing)
    return text;
  return text.substr(0, at + 2) + shown_number(text.substr(at + 2), style);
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

std::vector<Axis> resolve_axes(const std::vector<std::string>& texts, const LengthStyle& style) {
  const std::vector<Axis> axes = each_read<Axis>(shown_fields(texts, style), "--vary", parse_axis);
  if (axes.empty() || axes.size() > 2)
    throw CommandError(kExitUsage, "a study varies one or two fields: --vary FIELD=FROM:TO:STEP");
  if (axes.size() == 2 && axes[0].dimension == axes[1].dimension)
    usage_error("--vary", joined({axes[0].dimension->name, " is varied twice"}));
  return axes;
}

std::vector<Variable> resolve_variables(const std::vector<std::string>& texts, const locodata& gear,
                                        const LengthStyle& style) {
  return each_read<Variable>(
      shown_fields(texts, style), "--vary",
      [&](std::string_view text, std::string* error) { return parse_variable(text, gear, error); });
}

std::vector<Constraint> resolve_constraints(const std::vector<std::string>& texts,
                                            const LengthStyle& style) {
  std::vector<std::string> shown;
  for (const std::string& text : texts) shown.push_back(shown_bound(text, style));
  return each_read<Constraint>(shown, "--keep", parse_constraint);
}

Quantity resolve_objective(const std::string& name) {
  const std::optional<Quantity> quantity = quantity_named(name);
  if (!quantity)
    usage_error("--objective",
                joined({"'", name, "' is not a figure of merit (", quantity_names(true), ")"}));
  return *quantity;
}

}  // namespace marvane
