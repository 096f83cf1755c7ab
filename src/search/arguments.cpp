// Reading the values of the search's options.
#include "search/arguments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marvane {

namespace {

// Empty parts are kept, so callers can judge the form by counting: "18:22" gives two parts,
// "18::1" three with an empty middle one, and an empty text one empty part. The parts are views
// into `text` and must not outlive what it views.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// 'FROM:TO:STEP' into its values, FROM first; TO is reached when a whole number of steps (to a
// rounding error) lands on it.
std::optional<std::vector<double>> steps(std::string_view text, std::string* error) {
  // The three values stay empty unless there are exactly three parts, so the one test below
  // catches both a wrong count and a part that is not a number.
  const std::vector<std::string_view> parts = split(text, ':');
  std::optional<double> from, to, step;
  if (parts.size() == 3) {
    from = finite_number(parts[0]);
    to = finite_number(parts[1]);
    step = finite_number(parts[2]);
  }
  if (!from || !to || !step) {
    *error = joined({"range '", text, "' is not FROM:TO:STEP"});
    return std::nullopt;
  }
  if (*from > *to) {
    *error = joined({"range '", text, "': FROM is above TO"});
    return std::nullopt;
  }
  if (!(*step > 0)) {
    *error = joined({"range '", text, "': STEP must be above 0"});
    return std::nullopt;
  }
  // The small excess keeps a last step that rounding leaves just short: 0:0.3:0.1 divides to
  // 2.9999999999999996, which would floor to 2 and lose 0.3, but now gives 3 steps and so 4
  // values. The count stays a double until it has passed the limit, because a tiny STEP could make
  // it too large for an int.
  const double count = std::floor((*to - *from) / *step * (1 + 1e-12) + 1e-9) + 1;
  if (count > double(kMostSteps)) {
    *error = joined({"range '", text, "' holds more than ", std::to_string(kMostSteps), " steps"});
    return std::nullopt;
  }
  std::vector<double> values;
  // Each value is worked out from FROM afresh, so rounding errors do not add up along the range.
  for (int k = 0; k < int(count); k++) values.push_back(*from + k * *step);
  return values;
}

// `text` is the whole option as typed and serves only the message; the lookup goes by `name`
// alone.
const Dimension* known_dimension(std::string_view name, std::string_view text, std::string* error) {
  const Dimension* dimension = dimension_named(name);
  if (!dimension)
    *error = joined({"'", text, "': unknown field '", name, "' (fields: ", dimension_names(), ")"});
  return dimension;
}

}  // namespace

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::optional<double> finite_number(std::string_view word) {
  // strtod needs a terminated string, which a view into a longer option does not give.
  const std::string text(word);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The number must use up the whole word, so "12x" is refused; "inf", "nan" and an overflowing
  // "1e999" fail the finite test.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

const Dimension* dimension_named(std::string_view name) {
  for (const Dimension& dimension : kDimensions)
    if (dimension.name == name) return &dimension;
  return nullptr;
}

std::string dimension_names() {
  std::string names;
  for (const Dimension& dimension : kDimensions) {
    if (!names.empty()) names += ", ";
    names += dimension.name;
  }
  return names;
}

std::optional<Variable> parse_variable(std::string_view text, const locodata& gear,
                                       std::string* error) {
  const std::size_t equals = text.find('=');
  Variable v;
  // Without an '=' the position is npos, and substr then takes the whole text as the name.
  v.dimension = known_dimension(text.substr(0, equals), text, error);
  if (!v.dimension) return std::nullopt;
  const double value = gear.*v.dimension->field;
  if (equals == std::string_view::npos) {
    if (value == 0) {
      *error =
          joined({"'", text, "': the field is 0, so 15 % of it is nothing; give its bounds as ",
                  text, "=LO:HI"});
      return std::nullopt;
    }
    // The reach is taken from the magnitude so that `lo` stays below `hi` for a negative field:
    // -20 gives -23 to -17.
    v.lo = value - kDefaultReach * std::fabs(value);
    v.hi = value + kDefaultReach * std::fabs(value);
    return v;
  }
  const std::vector<std::string_view> bounds = split(text.substr(equals + 1), ':');
  std::optional<double> lo, hi;
  if (bounds.size() == 2) {
    lo = finite_number(bounds[0]);
    hi = finite_number(bounds[1]);
  }
  if (!lo || !hi) {
    *error = joined({"'", text, "': the bounds are not LO:HI"});
    return std::nullopt;
  }
  // Equal bounds are refused too, as they leave nothing to vary. Whether the gear's present value
  // lies between the bounds is not checked here.
  if (!(*lo < *hi)) {
    *error = joined({"'", text, "': LO must be below HI"});
    return std::nullopt;
  }
  v.lo = *lo;
  v.hi = *hi;
  return v;
}

std::optional<Axis> parse_axis(std::string_view text, std::string* error) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    *error = joined({"'", text, "' is not FIELD=FROM:TO:STEP"});
    return std::nullopt;
  }
  Axis axis;
  axis.dimension = known_dimension(text.substr(0, equals), text, error);
  if (!axis.dimension) return std::nullopt;
  // steps() knows only the range, so the field's name is put before its message on failure.
  std::optional<std::vector<double>> values = steps(text.substr(equals + 1), error);
  if (!values) {
    *error = joined({axis.dimension->name, ": ", *error});
    return std::nullopt;
  }
  axis.values = std::move(*values);
  return axis;
}

// The angles keep the order of the items, and repeated ones are not removed. An empty item is an
// error, so a list that is returned holds at least one angle.
std::optional<std::vector<double>> parse_angles(std::string_view text, std::string* error) {
  std::vector<double> angles;
  for (std::string_view item : split(text, ',')) {
    const bool both_ways = item.substr(0, 2) == "+-";
    if (both_ways) item.remove_prefix(2);
    std::vector<double> these;
    if (item.find(':') != std::string_view::npos) {
      std::optional<std::vector<double>> range = steps(item, error);
      if (!range) return std::nullopt;
      these = std::move(*range);
    } else if (const std::optional<double> w = finite_number(item)) {
      these.push_back(*w);
    } else {
      *error = joined({"slide angle '", item, "' is not a number or FROM:TO:STEP"});
      return std::nullopt;
    }
    // Testing before the mirroring is enough, since -w is as far from upright as w.
    for (double w : these) {
      if (std::fabs(w) >= 90) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", w);
        *error = joined({"slide angle ", shown, " is not between -90 and 90 degrees"});
        return std::nullopt;
      }
    }
    // '+-10:15:2.5' gives 10, 12.5, 15, -10, -12.5, -15. An angle of 0 is its own mirror and is
    // added once.
    angles.insert(angles.end(), these.begin(), these.end());
    if (both_ways)
      for (double w : these)
        if (w != 0) angles.push_back(-w);
  }
  // steps() limits each range by itself; several items or a mirrored range can still pass the
  // limit together.
  if (angles.size() > kMostSteps) {
    *error = joined({"more than ", std::to_string(kMostSteps), " slide angles"});
    return std::nullopt;
  }
  return angles;
}

}  // namespace marvane
