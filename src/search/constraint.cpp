// Reading, describing and testing the bounds a search keeps.
#include "search/constraint.h"

#include <cmath>
#include <cstdio>

#include "search/arguments.h"

namespace marvane {

namespace {

// A text of blanks alone comes back empty, which finite_number then refuses as a bound.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// This is a divisor, so a bound of 0 must not give 0.
double scale(const Constraint& c) {
  return c.bound != 0 ? std::fabs(c.bound) : 1;
}

}  // namespace

std::optional<Constraint> parse_constraint(std::string_view text, std::string* error) {
  const std::size_t at = text.find_first_of("<>");
  // The length is tested before the character after the sign is read, so "lead<" is refused
  // without reading past the end. A strict "lead<0.02" is refused as well.
  if (at == std::string_view::npos || at + 1 >= text.size() || text[at + 1] != '=') {
    *error = joined({"constraint '", text, "' is not NAME<=VALUE or NAME>=VALUE"});
    return std::nullopt;
  }
  Constraint c;
  c.at_most = text[at] == '<';
  const std::string_view name = trimmed(text.substr(0, at));
  const std::string_view value = trimmed(text.substr(at + 2));
  const std::optional<Quantity> quantity = quantity_named(name);
  if (!quantity) {
    *error = joined({"constraint '", text, "': unknown quantity '", name,
                     "' (known: ", quantity_names(false), ")"});
    return std::nullopt;
  }
  const std::optional<double> bound = finite_number(value);
  if (!bound) {
    *error = joined({"constraint '", text, "': '", value, "' is not a number"});
    return std::nullopt;
  }
  c.quantity = *quantity;
  c.bound = *bound;
  return c;
}

std::string describe(const Constraint& c) {
  char bound[32];
  // %g shows six significant digits, so a longer bound is rounded in the text, though not in the
  // tests.
  std::snprintf(bound, sizeof bound, "%g", c.bound);
  return joined({info(c.quantity).name, c.at_most ? "<=" : ">=", bound});
}

double worst(const Constraint& c, const MeritReading& reading) {
  return c.at_most ? greatest(c.quantity, reading) : least(c.quantity, reading);
}

// One extreme value decides for them all, and a value equal to the bound holds. With no values,
// least() and greatest() give 0, and that is what is compared.
bool holds(const Constraint& c, const MeritReading& reading) {
  const double value = worst(c, reading);
  return c.at_most ? value <= c.bound : value >= c.bound;
}

void add_excess(const Constraint& c, const MeritReading& reading, std::vector<double>* excess) {
  // Dividing by the bound's size makes bounds on different quantities comparable: a lead of 0.015
  // against lead>=0.02 gives (0.02 - 0.015) / 0.02 = 0.25.
  const double s = scale(c);
  for (double v : values(c.quantity, reading))
    excess->push_back((c.at_most ? v - c.bound : c.bound - v) / s);
}

}  // namespace marvane
