// Tolerances on the drawings and in the report.
#include "app/commands/tolerance_drawing.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "app/commands/number_text.h"
#include "gear/gear_error.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

// Works out how tolerances spread a gear's figures and shapes the results for drawings and report
// pages. tolerance_study gathers the slopes, the ranking and an optional Monte Carlo into one
// ToleranceStudy, which curve_bands turns into low and high limits and tolerance_pages into sheets
// of text. oval_band stands apart, making its own gears from the seed and keeping their sweeps.
// Results are matched to notches and angles by position, so the lists must stay in step.
constexpr int kMostSamples = 10000000;
using tolerance::Event;

std::string column(const std::optional<double>& value, int decimals, std::size_t width) {
  std::string text;
  append_number(&text, value, decimals, width);
  return text;
}

// Pads on the right only. Text already at the width or beyond it comes back whole, which pushes
// the later columns along rather than losing figures.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// "0.0226 +-0.0116", or never.
std::string band_text(const std::optional<double>& nominal, const std::optional<double>& sd,
                      int decimals) {
  // A missing nominal means the event does not happen, while a missing deviation counts as zero.
  // With a nominal of 0.0226 and a deviation of 0.00387 the band is 3 * 0.00387 = 0.0116 at four
  // decimals.
  if (!nominal) return padded(kNever, 18);
  return padded(fixed_text(*nominal, decimals) + " +-" + fixed_text(3 * sd.value_or(0), decimals),
                18);
}

}  // namespace

// No range is set on --samples here; resolve_samples checks it when the command runs.
void add_tolerance_drawing_options(CLI::App* command, ToleranceDrawingOptions* options,
                                   const std::string& samples_help) {
  add_tolerance_options(command, &options->tolerances);
  command->add_option("--samples", options->samples, samples_help)->type_name("N");
  command
      ->add_option("--seed", options->seed,
                   "the seed of the gears made to tolerance: the same seed, the same gears")
      ->type_name("S")
      ->capture_default_str();
}

// The fallback passes the same range test as a typed number, so a caller must give one of at least
// 1.
int resolve_samples(const std::optional<int>& samples, int fallback) {
  const int n = samples.value_or(fallback);
  if (n < 1 || n > kMostSamples)
    throw CommandError(kExitUsage, "--samples " + std::to_string(n) + ": give from 1 to " +
                                       std::to_string(kMostSamples) + " gears");
  return n;
}

drawing::OvalBand oval_band(const locodata& gear, const std::vector<double>& angles,
                            const tolerance::Tolerances& tolerances, int samples,
                            std::uint64_t seed) {
  drawing::OvalBand band;
  band.sweeps.resize(angles.size());
  int unplaced = 0;
  for (int k = 0; k < samples; k++) {
    // The gear's number goes in beside the seed, and no generator is carried from one turn of the
    // loop to the next.
    const locodata made = tolerance::perturbed_gear(gear, tolerances, seed, k);
    bool placed = true;
    for (std::size_t i = 0; i < angles.size(); i++) {
      // The try stands inside the loop over angles so that a gear failing at one angle still gives
      // its ovals at the others. The lists in band.sweeps can therefore differ in length.
      try {
        band.sweeps[i].push_back(sweep(made, angles[i]));
      } catch (const GearError&) {
        placed = false;
      }
    }
    // A gear is counted once however many angles fail: one that fails at 2 of 5 angles adds 3
    // ovals and 1 to this count.
    if (!placed) unplaced++;
  }
  band.note = "faint: the ovals of " + std::to_string(samples) + " gears made to " +
              tolerance_summary(tolerances) + " (seed " + std::to_string(seed) + ")";
  if (unplaced) band.note += "; " + std::to_string(unplaced) + " cannot be placed at every angle";
  return band;
}

// Takes the same steps as run_tolerance, but on every core and with neither a check of the made
// gears nor progress, so nominal_fails_a_check is left as ToleranceStudy sets it.
ToleranceStudy tolerance_study(const locodata& gear, const PortFace& face,
                               const std::vector<double>& angles,
                               const tolerance::Tolerances& tolerances,
                               const std::optional<int>& samples, std::uint64_t seed) {
  ToleranceStudy study;
  study.tolerances = tolerances;
  WorkGang gang(WorkGang::cores());
  study.notches = tolerance::sensitivities(gear, face, angles, tolerances, &gang);
  study.ranked = tolerance::ranked(study.notches, tolerances);
  if (samples)
    study.monte_carlo =
        tolerance::monte_carlo(gear, face, angles, tolerances, *samples, seed, &gang);
  return study;
}

std::vector<drawing::CurveBand> curve_bands(const ToleranceStudy& study) {
  // The curves of the events plot by their layers, and the event each one draws.
  const struct {
    const char* layer;
    Event event;
  } kCurves[] = {
      {"FRONT_CUT_OFF", Event::front_cut},
      {"BACK_CUT_OFF", Event::back_cut},
      {"FRONT_RELEASE", Event::front_release},
      {"BACK_RELEASE", Event::back_release},
      {"FRONT_COMPRESSION", Event::front_compression},
      {"BACK_COMPRESSION", Event::back_compression},
      {"FRONT_PORT", Event::front_port},
      {"BACK_PORT", Event::back_port},
      {"FRONT_LEAD", Event::front_lead},
      {"BACK_LEAD", Event::back_lead},
  };
  std::vector<drawing::CurveBand> bands;
  for (const auto& curve : kCurves) {
    drawing::CurveBand band;
    band.layer = curve.layer;
    // The event's number is the index into the nominal, sd and Monte Carlo arrays alike.
    const int e = int(curve.event);
    for (std::size_t j = 0; j < study.notches.size(); j++) {
      const tolerance::NotchSensitivity& n = study.notches[j];
      std::optional<double> lo, hi;
      if (study.monte_carlo) {
        const tolerance::Spread& s = study.monte_carlo->notch[j].event[e];
        // Once there is a Monte Carlo, its extremes are the band. An event no made gear had at
        // this notch leaves a gap and does not fall back on the first-order figures.
        if (s.count) lo = s.least, hi = s.greatest;
      } else if (n.nominal[e] && n.sd[e]) {
        // Three deviations each way: a nominal of 75 with a deviation of 0.5 gives 73.5 to 76.5.
        lo = *n.nominal[e] - 3 * *n.sd[e];
        hi = *n.nominal[e] + 3 * *n.sd[e];
      }
      // Pushed even when empty, so that entry j of each band still belongs to notch j.
      band.lo.push_back(lo);
      band.hi.push_back(hi);
    }
    bands.push_back(band);
  }
  return bands;
}

std::vector<drawing::Sheet> tolerance_pages(const ChosenGear& gear, const ToleranceStudy& study) {
  std::vector<std::string> lines;
  lines.push_back("tolerances: " + tolerance_summary(study.tolerances));
  if (study.monte_carlo) {
    const tolerance::MonteCarlo& mc = *study.monte_carlo;
    lines.push_back(std::to_string(mc.samples) + " gears made (seed " + std::to_string(mc.seed) +
                    "): " + std::to_string(mc.unplaced) + " cannot be placed at some notch");
  }
  lines.push_back("");
  lines.push_back(
      "Dimensions ranked: the largest share of an event's first-order variance each "
      "carries; the steepest slopes");
  lines.push_back(
      "(change per unit of the dimension; cut-offs and imbalance in points of the "
      "stroke per unit)");
  lines.push_back("");
  lines.push_back(
      "dim      +-tol   share  of event           at w   fr lead   bk lead    fr cut"
      "    bk cut    imbal.");
  for (const tolerance::Ranked& r : study.ranked) {
    std::string line = padded(std::string(kDimensions[r.field].name), 5) +
                       column(study.tolerances.field[r.field], 4, 10);
    // A dimension with no share has no event to name. The blanks fill the same 33 columns as the
    // other branch (7 + 3 + 17 + 6), which keeps the slopes under their headings.
    if (r.share > 0)
      line += column(100 * r.share, 1, 7) + "%  " +
              padded(std::string(tolerance::info(Event(r.event)).name), 17) + column(r.w, 1, 6);
    else
      line += padded("", 8) + "  " + padded("", 17) + padded("", 6);
    // The order must match the last five headings of the line above the table.
    for (Event e : {Event::front_lead, Event::back_lead, Event::front_cut, Event::back_cut,
                    Event::cut_imbalance})
      line += column(r.slope[int(e)], 4, 10);
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(
      "Bands at every notch: the drawing's figure +- 3 standard deviations, to first "
      "order");
  lines.push_back("");
  lines.push_back(
      "  slide  front lead      back lead       front cut       back cut        "
      "imbalance");
  for (const tolerance::NotchSensitivity& n : study.notches) {
    std::string line = column(n.w, 1, 7) + "  ";
    // A notch where the gear cannot be placed gets the reason in place of its bands, and the
    // notches after it are still listed.
    if (n.failure) {
      lines.push_back(line + "the gear cannot be placed: " + plain_reason(*n.failure));
      continue;
    }
    // Leads are given to four decimals, cut-offs and imbalance to two, as points of the stroke.
    const auto at = [&](Event e, int d) { return band_text(n.nominal[int(e)], n.sd[int(e)], d); };
    lines.push_back(line + at(Event::front_lead, 4) + at(Event::back_lead, 4) +
                    at(Event::front_cut, 2) + at(Event::back_cut, 2) + at(Event::cut_imbalance, 2));
  }
  return drawing::text_pages(std::string(gear.gear.name) + ": tolerance and wear", lines);
}

}  // namespace marvane
