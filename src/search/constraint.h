// What a designer keeps a gear within while the search changes it: 'lead>=0.02', 'swing<=25',
// 'fullcut>=75'. A bound holds for every value of its quantity: every lead, every full-gear
// cut-off.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/merit.h"

namespace marvane {

struct Constraint {
  Quantity quantity = Quantity::lead;
  bool at_most = true;  // QUANTITY<=BOUND; otherwise QUANTITY>=BOUND
  double bound = 0;
};

// Reads 'NAME<=VALUE' or 'NAME>=VALUE' (blanks allowed around the parts). Nothing, with *error
// naming what is wrong, when it does not read.
std::optional<Constraint> parse_constraint(std::string_view text, std::string* error);

// As the command line gives it: "lead>=0.02".
std::string describe(const Constraint& constraint);

// The value the bound is held against: the greatest for <=, the least for >=.
double worst(const Constraint& constraint, const MeritReading& reading);

// Whether it holds on a placed gear.
bool holds(const Constraint& constraint, const MeritReading& reading);

// By how much each value breaks the bound, as a fraction of the bound (of 1 for a bound of 0):
// at most 0 where it holds. Appends one entry for every value of the quantity.
void add_excess(const Constraint& constraint, const MeritReading& reading,
                std::vector<double>* excess);

}  // namespace marvane
