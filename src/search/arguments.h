// The values of the search's command-line options, read into what the search works with:
// the fields it varies (--vary pn, --vary pn=17:23), the axes of a study (--vary pn=18:22:1) and
// the slide angles it judges a gear at (--over +-10:25:2.5). Each says clearly what is wrong.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gear/locodata.h"

namespace marvane {

// The parts one after the other: messages built of names and values.
std::string joined(std::initializer_list<std::string_view> parts);

// A whole word that is a finite number.
std::optional<double> finite_number(std::string_view word);

// The dimension of the record with this name, or nothing.
const Dimension* dimension_named(std::string_view name);
std::string dimension_names();

// A field that the search varies between its bounds.
struct Variable {
  const Dimension* dimension = nullptr;
  double lo = 0, hi = 0;
};

// How far either way a field given without bounds may go: 15 per cent of its value.
inline constexpr double kDefaultReach = 0.15;

// 'FIELD' (within 15 % of its value in the gear) or 'FIELD=LO:HI'.
std::optional<Variable> parse_variable(std::string_view text, const locodata& gear,
                                       std::string* error);

// A field that a study steps through: 'FIELD=FROM:TO:STEP'.
struct Axis {
  const Dimension* dimension = nullptr;
  std::vector<double> values;
};
std::optional<Axis> parse_axis(std::string_view text, std::string* error);

// Slide angles: a list of angles and FROM:TO:STEP ranges parted by commas; an item led by '+-'
// stands for itself and its mirror backward ('+-10:25:2.5' is 10 to 25 forward and back).
std::optional<std::vector<double>> parse_angles(std::string_view text, std::string* error);

// The most rows a range may hold; more is surely a mistyped step.
inline constexpr std::size_t kMostSteps = 100000;

}  // namespace marvane
