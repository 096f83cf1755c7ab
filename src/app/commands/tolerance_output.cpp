// The tolerance study as aligned tables, CSV and JSON.
#include "app/commands/tolerance_output.h"

#include <nlohmann/json.hpp>

#include "app/commands/events_output.h"
#include "app/commands/number_text.h"
#include "app/commands/tolerance_options.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;
using tolerance::Event;
using tolerance::kEvents;
using tolerance::kFields;

// Width of each numeric column in the text tables; headings and values both use it, which keeps
// them aligned.
constexpr std::size_t kWidth = 10;

// The two heading lines of each event's column, as the notch table heads them.
constexpr const char* kHeadings[kEvents][2] = {
    {"front", "lead"},   {"front", "port"},   {"front", "cut"},   {"back", "lead"},
    {"back", "port"},    {"back", "cut"},     {"cut", "imbal."},  {"front", "release"},
    {"front", "compr."}, {"back", "release"}, {"back", "compr."},
};

// Lengths to a ten-thousandth, points of the stroke to a hundredth.
int decimals(int event) {
  // Each figure of an event starts from this count; the standard deviations and 3-sigma bands are
  // printed with one decimal more.
  return tolerance::info(Event(event)).unit == "%" ? 2 : 4;
}

std::string name_of(int event) {
  return std::string(tolerance::info(Event(event)).name);
}

// Left-aligns by adding spaces on the right. Longer text is not cut, so it would push the rest of
// its line out of column.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Right-aligns, as numbers are; longer text again passes through whole.
std::string right(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// An event without a standard deviation has no band either, so the empty value is passed on and
// not turned into 0.
std::optional<double> three_sigma(const std::optional<double>& sd) {
  if (!sd) return std::nullopt;
  return 3 * *sd;
}

// Null both when no gears were made and when the event has a count of 0 at this notch, so callers
// need one test for "no figures". The notch index is the one used in study.notches. The pointer
// refers into the study and lasts only as long as it does.
const tolerance::Spread* spread(const ToleranceStudy& study, std::size_t notch, int event) {
  if (!study.monte_carlo) return nullptr;
  const tolerance::Spread& s = study.monte_carlo->notch[notch].event[event];
  return s.count ? &s : nullptr;
}

// An event's unit: "%" for points of the stroke, else that lengths are shown in.
std::string unit_of(int event, const LengthStyle& style) {
  return tolerance::info(Event(event)).unit == "%" ? "%" : shown_unit(style);
}

// The 100.0 keeps the division in floating point: 3 of 200 gives "1.5%", where integers would give
// 1. A whole of 0 gives "0.0%" and no division by zero.
std::string percent(int part, int whole) {
  return fixed_text(whole ? 100.0 * part / whole : 0, 1) + "%";
}

// Builds two heading lines and a row per ranked dimension from the same widths: 7 + 10 + 8 + 2 +
// 18 + 7 = 52 characters, then 10 for each event. A change to one width has to be made in the
// headings and in both branches of the row.
std::string ranked_lines(const ToleranceStudy& study) {
  std::string text =
      "Dimensions ranked by the largest share of an event's first-order variance they carry, "
      "with the steepest slope of each event\nover the notches (change of the event per unit of "
      "the dimension; cut-off, release and compression in points of the stroke):\n";
  std::string top =
      padded("", 7) + right("", kWidth) + right("", 8) + "  " + padded("", 18) + right("", 7);
  std::string head = padded("  dim", 7) + right("+-tol", kWidth) + right("share", 8) + "  " +
                     padded("of event", 18) + right("at w", 7);
  for (int e = 0; e < kEvents; e++) {
    top += right(kHeadings[e][0], kWidth);
    head += right(kHeadings[e][1], kWidth);
  }
  text += top + "\n" + head + "\n";
  for (const tolerance::Ranked& r : study.ranked) {
    std::string line = padded("  " + std::string(kDimensions[r.field].name), 7);
    append_number(&line, study.tolerances.field[r.field], 4, kWidth);
    // A share of 0 means there is no event to name, so r.event and r.w are not read and their
    // columns are left blank behind a dash.
    if (r.share > 0) {
      line += right(fixed_text(100 * r.share, 1) + "%", 8) + "  " + padded(name_of(r.event), 18);
      append_number(&line, r.w, 1, 7);
    } else {
      line += right("-", 8) + "  " + padded("", 18) + right("", 7);
    }
    // The slopes are written whatever the share.
    for (int e = 0; e < kEvents; e++) append_number(&line, r.slope[e], 4, kWidth);
    text += line + "\n";
  }
  return text;
}

// Writes one block per notch. The Monte Carlo's notches are read with the same index j as
// study.notches, so the two lists must run in the same order.
std::string band_lines(const ToleranceStudy& study) {
  const bool mc = study.monte_carlo.has_value();
  std::string text =
      "\nBands per notch: the drawing's figure, its first-order standard deviation "
      "and 3-sigma half-band";
  text += mc ? "; over the gears made: mean, standard deviation, least and greatest.\n" : ".\n";
  for (std::size_t j = 0; j < study.notches.size(); j++) {
    const tolerance::NotchSensitivity& n = study.notches[j];
    text += "\nslide angle " + fixed_text(n.w, 3);
    // This counts the gears that fail at this one notch, whereas the heading of the whole table
    // counts those that fail at some notch. It is written even where the drawing's own gear fails.
    if (mc) {
      const int unplaced = study.monte_carlo->notch[j].unplaced;
      text += ": " + std::to_string(unplaced) + " of " +
              std::to_string(study.monte_carlo->samples) + " gears cannot be placed here";
    }
    // Without the drawing's gear there is no nominal figure to set a band about, so the block ends
    // here. The CSV bands and the JSON still carry such a notch, with its failure.
    if (n.failure) {
      text += "\n  the drawing's gear cannot be placed: " + *n.failure + "\n";
      continue;
    }
    text += "\n" + padded("  event", 20) + right("nominal", kWidth) + right("sd", kWidth) +
            right("3 sigma", kWidth);
    if (mc)
      text += right("mean", kWidth) + right("sd", kWidth) + right("least", kWidth) +
              right("greatest", kWidth);
    text += "\n";
    for (int e = 0; e < kEvents; e++) {
      std::string line = padded("  " + name_of(e), 20);
      const int d = decimals(e);
      append_number(&line, n.nominal[e], d, kWidth);
      // One decimal more than the nominal, since a spread is usually much smaller than the figure
      // it belongs to: lengths get 5 decimals, points of the stroke 3.
      append_number(&line, n.sd[e], d + 1, kWidth);
      // Taken from the unrounded deviation, so it may differ in the last place from three times
      // the sd printed beside it: 0.001234 shows as 0.00123 and 0.00370.
      append_number(&line, three_sigma(n.sd[e]), d + 1, kWidth);
      if (mc) {
        // A null spread becomes four empty optionals, so the row still passes through
        // append_number for every column.
        const tolerance::Spread* s = spread(study, j, e);
        append_number(&line, s ? std::optional(s->mean) : std::nullopt, d, kWidth);
        append_number(&line, s ? std::optional(s->sd) : std::nullopt, d + 1, kWidth);
        append_number(&line, s ? std::optional(s->least) : std::nullopt, d, kWidth);
        append_number(&line, s ? std::optional(s->greatest) : std::nullopt, d, kWidth);
      }
      text += line + "\n";
    }
  }
  return text;
}

}  // namespace

std::string tolerance_table(const ChosenGear& gear, const PortFace& face,
                            const ToleranceStudy& study) {
  // Borrows the gear's heading from the notch table by keeping its first line, newline included.
  // If there were no newline, npos + 1 wraps to 0 and the heading would be empty.
  const std::string events = events_table(gear, face, {});
  std::string text = events.substr(0, events.find('\n') + 1);
  text += "tolerances: " + tolerance_summary(study.tolerances) + "; lengths in " +
          shown_unit(gear.lengths) + "\n";
  if (study.monte_carlo) {
    const tolerance::MonteCarlo& mc = *study.monte_carlo;
    // Both percentages are of all the gears made, not of those that could be placed. The closing
    // remark warns that the drawing's gear fails a check too, so the failures need not come from
    // the tolerances.
    text += std::to_string(mc.samples) + " gears made, seed " + std::to_string(mc.seed) + ": " +
            std::to_string(mc.unplaced) + " (" + percent(mc.unplaced, mc.samples) +
            ") cannot be placed at some notch, " + std::to_string(mc.broken) + " (" +
            percent(mc.broken, mc.samples) +
            ") placed but failing a check of the report at its default limits" +
            (study.nominal_fails_a_check ? " (as the drawing's gear does)" : "") + "\n";
  }
  return text + "\n" + ranked_lines(study) + band_lines(study);
}

// Any part other than "ranked" or "slopes" falls through to the bands. Missing values become empty
// fields with their commas kept, so each row has as many columns as its heading.
std::string tolerance_csv(const ToleranceStudy& study, const std::string& part,
                          const LengthStyle& style) {
  std::string text;
  if (part == "ranked") {
    text = "dimension,tolerance,share,event,slide_angle";
    for (int e = 0; e < kEvents; e++) text += ",slope_" + name_of(e);
    text += "\n";
    for (const tolerance::Ranked& r : study.ranked) {
      text += std::string(kDimensions[r.field].name) + ",";
      append_number(&text, study.tolerances.field[r.field], 6);
      text += ",";
      append_number(&text, r.share, 6);
      text += ',';
      // The share is written even when it is 0, but the event and its slide angle are then left
      // empty, as no event stands behind them.
      if (r.share > 0) text += name_of(r.event);
      text += ',';
      if (r.share > 0) append_number(&text, r.w, 6);
      for (int e = 0; e < kEvents; e++) {
        text += ",";
        if (r.slope[e]) append_number(&text, *r.slope[e], 6);
      }
      text += "\n";
    }
    return text;
  }
  if (part == "slopes") {
    text = "slide_angle,event";
    // The heading runs over kDimensions and the rows over kFields, so the two must agree in length
    // and order.
    for (const Dimension& d : kDimensions) text.append(",").append(d.name);
    text += "\n";
    for (const tolerance::NotchSensitivity& n : study.notches) {
      // A notch where the drawing's gear cannot be placed gives no rows here, unlike in the bands
      // table.
      if (n.failure) continue;
      for (int e = 0; e < kEvents; e++) {
        append_number(&text, n.w, 6);
        text += ',';
        text += name_of(e);
        for (int f = 0; f < kFields; f++) {
          text += ",";
          if (n.slope[e][f]) append_number(&text, *n.slope[e][f], 6);
        }
        text += "\n";
      }
    }
    return text;
  }
  const bool mc = study.monte_carlo.has_value();
  text = "slide_angle,event,unit,nominal,sd,three_sigma";
  // Adds six columns, under the same condition as in the rows below: 7 columns without a Monte
  // Carlo, 13 with one.
  if (mc) text += ",mean,mc_sd,least,greatest,gears,unplaced";
  text += ",failure\n";
  for (std::size_t j = 0; j < study.notches.size(); j++) {
    const tolerance::NotchSensitivity& n = study.notches[j];
    for (int e = 0; e < kEvents; e++) {
      append_number(&text, n.w, 6);
      text += ',';
      text += name_of(e);
      text += ',';
      text += unit_of(e, style);
      text += ',';
      if (n.nominal[e]) append_number(&text, n.nominal[e], 6);
      text += ",";
      if (n.sd[e]) append_number(&text, n.sd[e], 6);
      text += ",";
      if (n.sd[e]) append_number(&text, three_sigma(n.sd[e]), 6);
      if (mc) {
        const tolerance::Spread* s = spread(study, j, e);
        // The order of this list must follow the heading: mean, mc_sd, least, greatest.
        for (const std::optional<double> v :
             {s ? std::optional(s->mean) : std::nullopt, s ? std::optional(s->sd) : std::nullopt,
              s ? std::optional(s->least) : std::nullopt,
              s ? std::optional(s->greatest) : std::nullopt}) {
          text += ",";
          if (v) append_number(&text, v, 6);
        }
        text += ',';
        // A null spread gives a count of 0 beside its empty figures. The unplaced count belongs to
        // the notch, so it repeats on each of its event rows.
        text += std::to_string(s ? s->count : 0);
        text += ',';
        text += std::to_string(study.monte_carlo->notch[j].unplaced);
      }
      text += ",";
      // The failure is free text, so it goes through csv_field and is not appended bare.
      if (n.failure) text += csv_field(*n.failure);
      text += "\n";
    }
  }
  return text;
}

std::string tolerance_json(const ChosenGear& gear, const PortFace& face,
                           const ToleranceStudy& study) {
  // A default-constructed Json is null, which is how a missing number appears in the output.
  const auto number = [](const std::optional<double>& v) { return v ? Json(*v) : Json(); };
  // Json is the ordered variant, so the keys come out in the order they are inserted, here that of
  // kDimensions.
  Json tol;
  for (int f = 0; f < kFields; f++)
    tol[std::string(kDimensions[f].name)] = study.tolerances.field[f];
  Json tolerances;
  tolerances["distribution"] =
      study.tolerances.distribution == tolerance::Distribution::Normal ? "normal" : "uniform";
  tolerances["field"] = tol;
  tolerances["pin_clearance"] = study.tolerances.pin_clearance;

  Json ranked = Json::array();
  for (const tolerance::Ranked& r : study.ranked) {
    Json item;
    item["dimension"] = kDimensions[r.field].name;
    item["share"] = r.share;
    // Null when the share is 0, as is the slide angle, so a reader does not take a leftover event
    // for a real one.
    item["event"] = r.share > 0 ? Json(name_of(r.event)) : Json();
    item["slide_angle"] = r.share > 0 ? Json(r.w) : Json();
    Json slopes;
    for (int e = 0; e < kEvents; e++) slopes[name_of(e)] = number(r.slope[e]);
    item["steepest_slope"] = slopes;
    ranked.push_back(item);
  }

  Json notches = Json::array();
  for (std::size_t j = 0; j < study.notches.size(); j++) {
    const tolerance::NotchSensitivity& n = study.notches[j];
    Json notch;
    notch["slide_angle"] = n.w;
    notch["failure"] = n.failure ? Json(*n.failure) : Json();
    // Without a Monte Carlo this key and each event's "made" are left out altogether, not set to
    // null.
    if (study.monte_carlo) notch["unplaced"] = study.monte_carlo->notch[j].unplaced;
    Json events;
    for (int e = 0; e < kEvents; e++) {
      Json event;
      event["unit"] = unit_of(e, gear.lengths);
      event["nominal"] = number(n.nominal[e]);
      event["sd"] = number(n.sd[e]);
      event["three_sigma"] = number(three_sigma(n.sd[e]));
      Json slopes;
      for (int f = 0; f < kFields; f++)
        slopes[std::string(kDimensions[f].name)] = number(n.slope[e][f]);
      event["slope"] = slopes;
      if (study.monte_carlo) {
        const tolerance::Spread* s = spread(study, j, e);
        Json made;
        // When no made gear has the event, "made" is still written, with 0 gears and null figures.
        made["gears"] = s ? s->count : 0;
        made["mean"] = s ? Json(s->mean) : Json();
        made["sd"] = s ? Json(s->sd) : Json();
        made["least"] = s ? Json(s->least) : Json();
        made["greatest"] = s ? Json(s->greatest) : Json();
        event["made"] = made;
      }
      events[name_of(e)] = event;
    }
    notch["events"] = events;
    notches.push_back(notch);
  }

  // The outer object is joined by hand because json_head supplies its first members as text. Each
  // later part therefore brings its own leading comma, and the Monte Carlo can be left out without
  // leaving a stray one.
  std::string text = "{\n" + json_head(gear, face) + ",\n  \"tolerances\": " + tolerances.dump();
  if (study.monte_carlo) {
    Json mc;
    mc["samples"] = study.monte_carlo->samples;
    mc["seed"] = study.monte_carlo->seed;
    mc["unplaced"] = study.monte_carlo->unplaced;
    mc["failing_a_check"] = study.monte_carlo->broken;
    mc["nominal_fails_a_check"] = study.nominal_fails_a_check;
    text += ",\n  \"monte_carlo\": " + mc.dump();
  }
  return text + ",\n  \"ranked\": " + ranked.dump() + ",\n  \"notches\": " + notches.dump() +
         "\n}\n";
}

}  // namespace marvane
