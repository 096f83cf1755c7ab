// The engine's figures in words and numbers.
#include "app/commands/engine_figures.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "app/commands/events_output.h"
#include "app/commands/number_text.h"
#include "drawing/events_plot.h"
#include "engine/quantity.h"
#include "search/work_gang.h"

namespace marvane {

namespace {

using Json = nlohmann::ordered_json;

// A figure of each end.
struct EndFigure {
  // key names the figure in CSV and JSON and is compared in the code below; words is what people
  // read in the table and on the diagram.
  std::string key, words, unit;
  // Decimals for the table and the diagram's notes; the CSV writes 6 whatever stands here.
  int decimals;
  double front, back;
};

// A figure of the two-cylinder engine, where the data give it.
struct EngineFigure {
  std::string key, words, unit;
  int decimals;
  // Empty when the engine data do not suffice. The table then says which options are needed, while
  // CSV and JSON leave the figure out.
  std::optional<double> value;
};

// The one list behind the table, the CSV, the JSON and the notes of the p-V diagram, so a figure
// added here appears in the first three at once. The events are fractions of the stroke and are
// shown as percentages: a cut-off of 0.75 becomes 75.
std::vector<EndFigure> end_figures(const IndicatorResult& r, const FigureUnits& u) {
  const engine::EndDiagram &f = r.figures.front, &b = r.figures.back;
  return {
      {"cut_off", "cut-off", "% of stroke", 1, 100 * r.front.cut_off, 100 * r.back.cut_off},
      {"release", "release", "% of stroke", 1, 100 * r.front.release, 100 * r.back.release},
      {"compression", "compression", "% of return stroke", 1, 100 * r.front.compression,
       100 * r.back.compression},
      {"mean_effective_pressure", "mean effective pressure", u.pressure, 3, u.pressure_of(f.mep_pa),
       u.pressure_of(b.mep_pa)},
      {"indicated_work", "indicated work per cycle", u.work, 1, u.work_of(f.work_j),
       u.work_of(b.work_j)},
      {"compression_end_pressure", "compression-end pressure", u.absolute, 1,
       u.absolute_of(f.compression_end_pa), u.absolute_of(b.compression_end_pa)},
      {"steam_volume", "steam per stroke at chest pressure", u.volume, 4, u.volume_of(f.steam_m3),
       u.volume_of(b.steam_m3)},
      {"steam_mass", "steam per stroke", u.mass, 4, u.mass_of(f.steam_kg), u.mass_of(b.steam_kg)},
  };
}

// The figures for both cylinders together, in the order they are printed. The key
// mean_effective_pressure also occurs in end_figures, which indicator_json has to allow for. The
// rated effort is worked out from the engine's data alone, not from the diagrams.
std::vector<EngineFigure> engine_figures(const IndicatorResult& r, const FigureUnits& u) {
  const engine::IndicatorFigures& f = r.figures;
  // Converts a value that is there and passes an absent one on as absent, so that no unit
  // conversion sees a missing figure.
  const auto in = [](const std::optional<double>& v, auto convert) -> std::optional<double> {
    return v ? std::optional<double>(convert(*v)) : std::nullopt;
  };
  const auto force = [&](double n) { return u.force_of(n); };
  return {
      {"mean_effective_pressure", "mean effective pressure", u.pressure, 3,
       u.pressure_of(f.mep_pa)},
      {"tractive_effort", "tractive effort", u.force, u.si ? 2 : 0, in(f.tractive_effort_n, force)},
      {"rated_tractive_effort", "rated tractive effort at 0.85 boiler pressure", u.force,
       u.si ? 2 : 0, in(engine::rated_tractive_effort_n(r.engine), force)},
      {"indicated_power", "indicated power", u.power, 0,
       in(f.power_w, [&](double w) { return u.power_of(w); })},
      {"revolutions", "revolutions", "per minute", 1,
       in(f.revolutions_per_s, [](double rps) { return rps * 60; })},
      {"steam_rate", "steam rate", u.rate, 0,
       in(f.steam_kg_per_s, [&](double kg_s) { return u.rate_of(kg_s); })},
  };
}

// Text already at or beyond the width comes back whole, so a long label pushes its numbers to the
// right instead of losing letters.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string head_line(const ChosenGear& gear, const PortFace& face, double w) {
  return title_of(gear.gear) + " at slide angle " + fixed_text(w, 3) + " degrees, exhaust lap " +
         length_text(face.exhaust_lap, 3, gear.lengths) + " " + shown_unit(gear.lengths) + ", " +
         (face.admission == Admission::Outside ? "outside" : "inside") + " admission\n";
}

// Warnings shared by the table and the p-V diagram; empty when neither end compresses above the
// chest pressure.
std::vector<std::string> flags(const IndicatorResult& r) {
  std::vector<std::string> said;
  if (r.figures.front.compression_above_chest)
    said.push_back("front compression ends above the steam chest pressure");
  if (r.figures.back.compression_above_chest)
    said.push_back("back compression ends above the steam chest pressure");
  return said;
}

}  // namespace

std::string indicator_table(const ChosenGear& gear, const PortFace& face,
                            const IndicatorResult& result, const FigureUnits& units) {
  // The heading's front and back are spaced to 11 characters each, the width of the number
  // columns. Change kNumber and that literal has to change with it.
  constexpr std::size_t kWords = 44, kNumber = 11;
  std::string text = head_line(gear, face, result.w);
  text += "engine: " + engine_line(result.engine, units) + "\n\n";
  text += padded("each end", kWords) + "      front       back\n";
  for (const EndFigure& f : end_figures(result, units)) {
    std::string line = padded(f.words + " (" + f.unit + ")", kWords);
    append_number(&line, f.front, f.decimals, kNumber);
    append_number(&line, f.back, f.decimals, kNumber);
    text += line + "\n";
  }
  for (const std::string& flag : flags(result)) text += "  ! " + flag + "\n";
  text += "\ntwo cylinders\n";
  for (const EngineFigure& f : engine_figures(result, units)) {
    // Padding to 44 + 11 = 55 characters skips the front column, so the engine's single value
    // stands under the back one.
    std::string line = padded(f.words + " (" + f.unit + ")", kWords + kNumber);
    // The two tractive efforts lack only the wheel; power, revolutions and steam rate need the
    // speed too. A new optional figure with other needs must be added to this choice of message.
    if (f.value)
      append_number(&line, f.value, f.decimals, kNumber);
    else
      line +=
          "   (needs " + std::string(f.key == "tractive_effort" || f.key == "rated_tractive_effort"
                                         ? "--wheel)"
                                         : "--wheel and --speed)");
    text += line + "\n";
  }
  return text;
}

// One row for each value: a figure of the ends takes two rows, marked front and back, and one of
// the whole engine a single row marked engine. The unit goes through csv_field because it is free
// text.
std::string indicator_csv(const IndicatorResult& result, const FigureUnits& units) {
  std::string text = "figure,end,value,unit\n";
  for (const EndFigure& f : end_figures(result, units)) {
    for (const auto& [end, value] : {std::pair{"front", f.front}, std::pair{"back", f.back}}) {
      text.append(f.key).append(",").append(end).append(",");
      append_number(&text, value, 6);
      text.append(",").append(csv_field(f.unit)).append("\n");
    }
  }
  for (const EngineFigure& f : engine_figures(result, units)) {
    // A missing figure has no row at all, so a reader must look figures up by name and not by row
    // number.
    if (!f.value) continue;
    text.append(f.key).append(",engine,");
    append_number(&text, f.value, 6);
    text.append(",").append(csv_field(f.unit)).append("\n");
  }
  return text;
}

// Puts the text together by hand, so the separating commas are this function's business. Units are
// gathered first because json_head writes them at the top, ahead of the values.
std::string indicator_json(const ChosenGear& gear, const PortFace& face,
                           const IndicatorResult& result, const FigureUnits& units) {
  // The unit of every figure, beside those of the gear's lengths and angles.
  std::string figure_units;
  for (const EndFigure& f : end_figures(result, units))
    figure_units +=
        (figure_units.empty() ? "" : ",") + Json(f.key).dump() + ":" + Json(f.unit).dump();
  // end_figures has already entered the unit of mean_effective_pressure, and a second entry would
  // repeat a key in the same object. The other units are listed even when their value is absent
  // below.
  for (const EngineFigure& f : engine_figures(result, units))
    if (f.key != "mean_effective_pressure")
      figure_units += "," + Json(f.key).dump() + ":" + Json(f.unit).dump();
  std::string text = "{\n" + json_head(gear, face, figure_units) +
                     ",\n  \"slide_angle\": " + fixed_text(result.w, 6) +
                     ",\n  \"engine\": " + engine_json(result.engine);
  bool first = true;
  for (const char* end : {"front", "back"}) {
    text += ",\n  \"" + std::string(end) + "\": {";
    bool first_member = true;
    for (const EndFigure& f : end_figures(result, units)) {
      if (!first_member) text += ',';
      // The first letter of the end's name picks the side here and again for the flag below, so
      // "front" and "back" have to keep different initials.
      append_json_member(&text, f.key, end[0] == 'f' ? f.front : f.back);
      first_member = false;
    }
    // Can start with a comma unconditionally, since end_figures always returns entries and so a
    // member precedes it.
    text += ",\"compression_above_chest\":";
    const engine::EndDiagram& d = end[0] == 'f' ? result.figures.front : result.figures.back;
    text += d.compression_above_chest ? "true}" : "false}";
  }
  text += ",\n  \"two_cylinders\": {";
  first = true;
  for (const EngineFigure& f : engine_figures(result, units)) {
    // Skipped before the comma is considered, so that an absent figure leaves no stray comma
    // behind.
    if (!f.value) continue;
    if (!first) text += ',';
    append_json_member(&text, f.key, f.value);
    first = false;
  }
  return text + "}\n}\n";
}

// Converts everything to the units shown before it reaches the drawing code, which gets plain
// numbers and finished titles.
drawing::PvDiagram pv_diagram(const std::string& title, const IndicatorResult& result,
                              const FigureUnits& u) {
  drawing::PvDiagram d;
  d.title = title;
  d.subtitle = engine_line(result.engine, u);
  d.volume_title = std::string("cylinder volume, clearance included (") + u.volume + ")";
  d.pressure_title = std::string("cylinder pressure (") + u.absolute + ")";
  // Converted by the same function as the curve's pressures, which puts the atmospheric line on
  // the same absolute scale.
  d.atmosphere = u.absolute_of(engine::kAtmospherePa);
  // Volume is x and pressure y, for the outline and the four event points alike, so the marks fall
  // on the scale of the curve.
  const auto point = [&](const engine::PvPoint& q) {
    return Point{u.volume_of(q.v_m3), u.absolute_of(q.p_pa)};
  };
  for (const auto& [name, diagram] :
       {std::pair{"front", &result.figures.front}, std::pair{"back", &result.figures.back}}) {
    drawing::PvEnd end;
    end.name = name;
    for (const engine::PvPoint& q : diagram->outline) end.outline.push_back(point(q));
    end.admission = point(diagram->admission);
    end.cut_off = point(diagram->cut_off);
    end.release = point(diagram->release);
    end.compression = point(diagram->compression);
    d.ends.push_back(end);
  }
  for (const EndFigure& f : end_figures(result, u)) {
    // Only three of the figures for the ends go beside the diagram. They are picked by key, so
    // renaming a key in end_figures would silently drop its note.
    if (f.key != "mean_effective_pressure" && f.key != "cut_off" && f.key != "steam_mass") continue;
    d.notes.push_back(f.words + ", " + f.unit + ":");
    d.notes.push_back("   front " + fixed_text(f.front, f.decimals) + ", back " +
                      fixed_text(f.back, f.decimals));
  }
  for (const EngineFigure& f : engine_figures(result, u))
    if (f.value && f.key != "revolutions")
      d.notes.push_back(f.words + ": " + fixed_text(*f.value, f.decimals) + " " + f.unit);
  for (const std::string& flag : flags(result)) d.notes.push_back("! " + flag);
  return d;
}

// Works out the engine at each notch. Entry i belongs to rows[i], and callers pair the two by
// index, so a failed row still has to yield an entry.
std::vector<engine::NotchEngine> engine_rows(const engine::Engine& engine,
                                             const std::vector<NotchRow>& rows) {
  return gang_map<engine::NotchEngine>(rows.size(), [&](std::size_t i) {
    // The events of a failed notch are not used. The empty result has no figures, which the
    // callers test for and turn into gaps.
    if (rows[i].failure) return engine::NotchEngine{};
    return engine::engine_at_notch(engine, rows[i].events);
  });
}

// Builds the engine's extra columns for a table of notches. Headings and value functions are
// listed in pairs and split only at the end, so that the two lists cannot fall out of step.
ExtraColumns engine_columns(const engine::Engine& engine, const FigureUnits& u) {
  using Figures = engine::IndicatorFigures;
  using Value = std::function<std::optional<double>(const Figures&)>;
  const std::string p = u.pressure, force = u.force, power = u.power, mass = u.mass;
  // Each function takes its own copy of the units, because it is stored in extra.cells and called
  // after this function has returned and `u` may be gone.
  std::vector<std::pair<ExtraColumns::Column, Value>> sources = {
      {{"front_mep_" + p, "front", "mep " + p, 2},
       [u](const Figures& f) { return u.pressure_of(f.front.mep_pa); }},
      {{"back_mep_" + p, "back", "mep " + p, 2},
       [u](const Figures& f) { return u.pressure_of(f.back.mep_pa); }}};
  // Tractive effort with the wheels, power with the speed too: no column without its data.
  if (engine.wheel_m)
    sources.push_back({{"tractive_effort_" + force, "tractive", "eff. " + force, u.si ? 2 : 0},
                       [u](const Figures& f) { return u.force_of(*f.tractive_effort_n); }});
  // The function dereferences power_w without a test, so the column may be offered only when both
  // wheel and speed are known. The tractive effort above depends on the wheel in the same way.
  if (engine.wheel_m && engine.speed_m_s)
    sources.push_back({{"indicated_power_" + power, "power", power, 0},
                       [u](const Figures& f) { return u.power_of(*f.power_w); }});
  sources.push_back({{"front_steam_" + mass, "front", "steam " + mass, 4},
                     [u](const Figures& f) { return u.mass_of(f.front.steam_kg); }});
  sources.push_back({{"back_steam_" + mass, "back", "steam " + mass, 4},
                     [u](const Figures& f) { return u.mass_of(f.back.steam_kg); }});

  ExtraColumns extra;
  std::vector<Value> values;
  for (const auto& [column, value] : sources) {
    extra.columns.push_back(column);
    values.push_back(value);
  }
  // Engine and value functions are captured by copy, since the caller keeps this closure. The
  // engine is calculated for a row when its cells are asked for, not here.
  extra.cells = [engine, values](const NotchRow& row) {
    const engine::NotchEngine at = engine::engine_at_notch(engine, row.events);
    ExtraColumns::Cells cells{{}, at.failure};
    // Without figures each column still gets an empty cell, so the number of cells matches the
    // headings; the reason travels beside them in the failure.
    for (const Value& value : values)
      cells.values.push_back(at.figures ? value(*at.figures) : std::nullopt);
    return cells;
  };
  extra.engine = engine_line(engine, u);
  extra.engine_json = engine_json(engine);
  return extra;
}

// Turns the engine's figures into curves. Every list gains one entry per row, empty where there is
// no figure, so that index i stays with the slide angle of rows[i] and the curve shows a gap
// instead of shifting.
drawing::EngineCurves engine_curves(const engine::Engine& engine, const std::vector<NotchRow>& rows,
                                    const FigureUnits& u) {
  drawing::EngineCurves c;
  c.pressure_unit = u.pressure;
  c.force_unit = u.force;
  c.power_unit = u.power;
  c.mass_unit = u.mass;
  // These flags follow the same conditions as the columns in engine_columns: effort with the
  // wheel, power with wheel and speed.
  c.with_tractive_effort = engine.wheel_m.has_value();
  c.with_power = engine.wheel_m && engine.speed_m_s;
  for (const engine::NotchEngine& at : engine_rows(engine, rows)) {
    // Guards the dereference of the figures: a notch without them gives an empty value and the
    // function passed in is not called.
    const auto value = [&](auto figure) -> std::optional<double> {
      return at.figures ? figure(*at.figures) : std::nullopt;
    };
    using F = engine::IndicatorFigures;
    c.front_mep.push_back(
        value([&](const F& f) { return std::optional(u.pressure_of(f.front.mep_pa)); }));
    c.back_mep.push_back(
        value([&](const F& f) { return std::optional(u.pressure_of(f.back.mep_pa)); }));
    // Two things can be missing here, the notch's figures and the effort within them; either one
    // leaves the point empty.
    c.tractive_effort.push_back(value([&](const F& f) {
      return f.tractive_effort_n ? std::optional(u.force_of(*f.tractive_effort_n)) : std::nullopt;
    }));
    c.power.push_back(value([&](const F& f) {
      return f.power_w ? std::optional(u.power_of(*f.power_w)) : std::nullopt;
    }));
    c.front_steam.push_back(
        value([&](const F& f) { return std::optional(u.mass_of(f.front.steam_kg)); }));
    c.back_steam.push_back(
        value([&](const F& f) { return std::optional(u.mass_of(f.back.steam_kg)); }));
  }
  return c;
}

// Makes two pages: a grid of p-V diagrams, then the engine's curves over the whole range. Both are
// returned even when no notch has figures; the grid is then given no diagrams.
std::vector<drawing::Sheet> engine_report_pages(const ChosenGear& gear,
                                                const engine::Engine& engine,
                                                const std::vector<NotchRow>& rows,
                                                const FigureUnits& u) {
  // Five notches spread over those of the range that have a diagram.
  std::vector<std::size_t> usable;
  // The indices in usable hold good for both this list and rows, as the two run in parallel.
  const std::vector<engine::NotchEngine> at = engine_rows(engine, rows);
  for (std::size_t i = 0; i < rows.size(); i++)
    if (at[i].figures) usable.push_back(i);
  std::vector<drawing::PvDiagram> diagrams;
  constexpr std::size_t kNotches = 5;
  for (std::size_t k = 0; k < kNotches && !usable.empty(); k++) {
    // Spreads five picks evenly from first to last, rounding down. With 9 usable notches k * 8 / 4
    // gives 0, 2, 4, 6, 8; with 3, k * 2 / 4 gives 0, 0, 1, 1, 2.
    const std::size_t i = usable[usable.size() == 1 ? 0 : k * (usable.size() - 1) / (kNotches - 1)];
    // Drops the repeats that a short list produces, so 3 usable notches give three diagrams. The
    // picks never step backwards, so comparing with the last diagram is enough. The test is on the
    // title, so neighbouring angles that round to the same tenth of a degree also count as one.
    if (!diagrams.empty() && diagrams.back().title == "slide angle " + fixed_text(rows[i].w, 1))
      continue;
    IndicatorResult result{rows[i].w, engine, engine::front_end_events(rows[i].events),
                           engine::back_end_events(rows[i].events), *at[i].figures};
    drawing::PvDiagram d = pv_diagram("slide angle " + fixed_text(rows[i].w, 1), result, u);
    // Replaces the notes pv_diagram made with two short lines, mean effective pressure and
    // cut-off, as several diagrams share the page. Its warnings about compression go with them.
    d.notes = {"mep front " + fixed_text(u.pressure_of(result.figures.front.mep_pa), 1) +
                   ", back " + fixed_text(u.pressure_of(result.figures.back.mep_pa), 1) + " " +
                   u.pressure,
               "cut-off front " + fixed_text(100 * result.front.cut_off, 1) + ", back " +
                   fixed_text(100 * result.back.cut_off, 1) + " %"};
    diagrams.push_back(d);
  }
  std::vector<drawing::Sheet> pages;
  const std::string name = title_of(gear.gear);
  drawing::Sheet grid =
      drawing::pv_grid_sheet(diagrams, name + ": indicator diagrams at five notches",
                             engine_line(engine, u) + "; front end blue, back end red");
  pages.push_back(grid);
  drawing::EventsPlot plot;
  // Failed rows keep their angle too, because engine_curves has an entry for every row and the
  // lists must be equally long.
  for (const NotchRow& row : rows) plot.w.push_back(row.w);
  plot.panels = drawing::engine_panels(engine_curves(engine, rows, u));
  // Lists the notches where the gear itself failed, with the reason; a notch at which only the
  // engine has no figures appears as a gap alone.
  for (std::size_t i = 0; i < rows.size(); i++)
    if (rows[i].failure)
      plot.failures.push_back(fixed_text(rows[i].w, 1) + ": " + *rows[i].failure);
  pages.push_back(drawing::events_sheet(plot, name + ": the engine over the slide angle").sheet);
  return pages;
}

}  // namespace marvane
