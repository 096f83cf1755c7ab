// The studio page's bridge to the model: each call takes a request as JSON text and gives its
// answer as JSON text (or the CSV of the notch table), so that the page only draws. The data file
// is handed over through the module's in-memory file system and written by the store's own code.
#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "app/commands/engine_figures.h"
#include "app/commands/engine_options.h"
#include "app/commands/events_output.h"
#include "app/commands/gear_options.h"
#include "app/commands/number_text.h"
#include "app/commands/tolerance_options.h"
#include "drawing/gear_drawing.h"
#include "drawing/oval_drawing.h"
#include "engine/engine_data.h"
#include "engine/quantity.h"
#include "gear/gear_check.h"
#include "gear/gear_error.h"
#include "gear/record_format.h"
#include "gear/sweep.h"
#include "store/data_file.h"
#include "studio/live_view.h"
#include "tolerance/tolerance.h"
#include "units/length.h"

namespace marvane {

namespace {

using Json = nlohmann::json;

// A JSON number, or null for one that is not finite: nothing that is not a number reaches the page.
Json number(double value) {
  return std::isfinite(value) ? Json(value) : Json();
}
Json number(const std::optional<double>& value) {
  return value ? number(*value) : Json();
}

// The gear of a request: its title, slide and nineteen dimensions. A field missing or not a
// number is refused with its name.
locodata gear_of(const Json& in) {
  locodata gear{};
  set_title(&gear, in.value("title", std::string("Studio")));
  const Json& slide = in.at("slide");
  if (!slide.is_number()) throw std::invalid_argument("slide: not a number");
  gear.slide = slide.get<double>() == -1 ? -1 : 1;
  for (const Dimension& dimension : kDimensions) {
    const std::string name(dimension.name);
    if (!in.contains(name) || !in.at(name).is_number())
      throw std::invalid_argument(name + ": not a number");
    const double value = in.at(name).get<double>();
    if (!std::isfinite(value)) throw std::invalid_argument(name + ": not a number");
    gear.*dimension.field = value;
  }
  return gear;
}

Json gear_json(const locodata& gear) {
  Json out;
  out["title"] = title_of(gear);
  out["slide"] = gear.slide == -1 ? -1 : 1;
  for (const Dimension& dimension : kDimensions)
    out[std::string(dimension.name)] = number(gear.*dimension.field);
  return out;
}

units::LengthUnit unit_of(const Json& in, const char* key, units::LengthUnit otherwise) {
  if (!in.contains(key)) return otherwise;
  const std::string name = in.at(key).is_string() ? in.at(key).get<std::string>() : "";
  const std::optional<units::LengthUnit> unit = units::unit_named(name);
  if (!unit) throw std::invalid_argument(std::string(key) + " '" + name + "': neither in nor mm");
  return *unit;
}

// The unit of the record's numbers ("unit") and the unit the page shows and takes lengths in
// ("show", the record's unless given).
units::LengthUnit record_unit(const Json& in) {
  return unit_of(in, "unit", units::LengthUnit::Inch);
}
units::LengthUnit shown_unit(const Json& in) {
  return unit_of(in, "show", record_unit(in));
}

// The gear in another unit: every length converted, the radius of a straight slide's mark with
// them, so that the model sees the same gear at another size and its per cents stay the same.
locodata gear_in(const locodata& gear, units::LengthUnit from, units::LengthUnit to) {
  if (from == to) return gear;
  locodata out = gear;
  for (const Dimension& dimension : kDimensions)
    out.*dimension.field = units::convert(gear.*dimension.field, from, to);
  return out;
}

// The request as the page sends it, the record's numbers in its unit, and as the model is asked:
// in the unit shown, so that every length of the answer (the pictures, the table, the figures of
// merit and the checks) is in that unit.
LiveRequest request_of(const Json& in, units::LengthUnit shown) {
  LiveRequest request;
  const units::LengthUnit record = record_unit(in);
  request.gear = gear_in(gear_of(in.at("gear")), record, shown);
  request.exhaust_lap = units::convert(in.value("exhaust_lap", 0.0), record, shown);
  request.admission = in.value("admission", std::string("outside")) == "inside"
                          ? Admission::Inside
                          : Admission::Outside;
  request.w = in.value("w", 0.0);
  request.crank = std::clamp(in.value("crank", 0), -360, 360);
  if (in.contains("angles"))
    for (const Json& w : in.at("angles")) request.angles.push_back(w.get<double>());
  request.whole = in.value("whole", true);
  if (in.contains("ghost_w") && in.at("ghost_w").is_number())
    request.ghost_w = in.at("ghost_w").get<double>();
  for (double v : {request.exhaust_lap, request.w})
    if (!std::isfinite(v)) throw std::invalid_argument("w, exhaust_lap: not a number");
  return request;
}
LiveRequest request_of(const Json& in) {
  return request_of(in, shown_unit(in));
}

// A coordinate of a picture, to a millionth of the gear's unit: far finer than any screen shows,
// and a third of the text of the full number to send and read.
Json coordinate(double value) {
  return number(std::round(value * 1e6) / 1e6);
}

Json point(const Point& p) {
  return Json::array({coordinate(p.x), coordinate(p.y)});
}

Json mark_json(const drawing::Mark& mark) {
  Json out{{"layer", mark.layer}};
  if (!mark.name.empty()) out["name"] = mark.name;
  std::visit(
      [&](const auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, drawing::Line>) {
          out["kind"] = "line";
          out["a"] = point(shape.a);
          out["b"] = point(shape.b);
        } else if constexpr (std::is_same_v<Shape, drawing::Arc>) {
          out["kind"] = "arc";
          out["centre"] = point(shape.centre);
          out["radius"] = number(shape.radius);
          out["start"] = number(shape.start_deg);
          out["end"] = number(shape.end_deg);
        } else if constexpr (std::is_same_v<Shape, drawing::Circle>) {
          out["kind"] = "circle";
          out["centre"] = point(shape.centre);
          out["radius"] = number(shape.radius);
        } else if constexpr (std::is_same_v<Shape, drawing::Polyline>) {
          out["kind"] = "polyline";
          Json points = Json::array();
          for (const Point& p : shape.points) points.push_back(point(p));
          out["points"] = points;
          out["closed"] = shape.closed;
        } else {
          out["kind"] = "text";
          out["at"] = point(shape.at);
          out["text"] = shape.text;
          out["across"] = int(shape.across);
          out["upright"] = int(shape.upright);
          out["height_mm"] = number(shape.height_mm);
          out["mono"] = shape.mono;
        }
      },
      mark.shape);
  return out;
}

Json figure_json(const drawing::Figure& figure) {
  Json layers = Json::array(), marks = Json::array();
  for (const drawing::Layer& layer : figure.layers) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", int(std::lround(layer.colour.r * 255)),
                  int(std::lround(layer.colour.g * 255)), int(std::lround(layer.colour.b * 255)));
    layers.push_back({{"name", layer.name},
                      {"colour", colour},
                      {"width_mm", layer.width_mm},
                      {"dashed", layer.dashed}});
  }
  for (const drawing::Mark& mark : figure.marks) marks.push_back(mark_json(mark));
  return {{"layers", layers}, {"marks", marks}};
}

Json oval_json(const std::vector<OvalPoint>& oval) {
  Json points = Json::array();
  for (const OvalPoint& p : oval)
    points.push_back(Json::array({coordinate(p.piston), coordinate(p.valve)}));
  return points;
}

// A row as the notch table prints it, and as numbers for the plots.
Json row_json(const NotchRow& row) {
  Json out{{"w", number(row.w)}, {"cells", events_cells(row)}};
  if (row.failure) {
    out["failure"] = *row.failure;
    return out;
  }
  out["front_release"] = number(row.events.front.release);
  out["back_release"] = number(row.events.back.release);
  out["front_compression"] = number(row.events.front.compression);
  out["back_compression"] = number(row.events.back.compression);
  const ValveEvents& e = row.events.row;
  out["front_lead"] = number(e.front_lead);
  out["back_lead"] = number(e.back_lead);
  out["front_port"] = number(e.front_port);
  out["back_port"] = number(e.back_port);
  out["front_cut"] = number(e.front_cut);
  out["back_cut"] = number(e.back_cut);
  return out;
}

// A drawing in millimetres on a sheet of its own size, as the page's sheet writer takes it.
Json sheet_json(const drawing::Figure& figure, double width_mm, double height_mm) {
  Json view = figure_json(figure);
  view["mapping"] = {{"sx", 1}, {"sy", 1}, {"ox", 0}, {"oy", height_mm}};
  return Json{{"width_mm", width_mm}, {"height_mm", height_mm}, {"views", Json::array({view})}};
}

// The engine data of a request as the user typed them, each value named by its option, so that a
// bad one is refused in the words of the command line; none when every field is empty.
std::optional<engine::EngineValues> engine_values_of(const Json& in) {
  if (!in.contains("engine") || !in.at("engine").is_object()) return std::nullopt;
  engine::EngineValues values;
  for (const engine::EngineKey& key : engine::kEngineKeys) {
    const Json& given = in.at("engine").value(key.key, Json());
    if (given.is_string() && given.get<std::string>().find_first_not_of(" \t") != std::string::npos)
      values[key.key] = {given.get<std::string>(), std::string("--") + key.key};
  }
  if (values.empty()) return std::nullopt;
  return values;
}

// The engine at the notch of the view: the figures of both ends and of the two cylinders, as
// `marvane indicator --format json` gives them, and the p-V diagram of both ends with the events
// marked; or the bad engine value, or why there is no diagram at this notch.
Json engine_json_of(const Json& in, const LiveRequest& request, const LiveView& view) {
  const std::optional<engine::EngineValues> values = engine_values_of(in);
  if (!values) return Json();
  EngineOptions options;
  options.units = in.value("engine_units", std::string("imperial")) == "si" ? "si" : "imperial";
  const FigureUnits units = figure_units(options);
  const double metres_per_unit =
      shown_unit(in) == units::LengthUnit::Millimetre ? 1e-3 : engine::kMetresPerInch;
  IndicatorResult result;
  result.w = request.w;
  try {
    result.engine = engine::engine_from(*values, 2 * request.gear.ab * metres_per_unit);
  } catch (const engine::EngineError& error) {
    return Json{{"error", error.what()}};
  }
  Json out{{"line", engine_line(result.engine, units)}};
  const engine::NotchEngine at = engine::engine_at_notch(result.engine, view.row.events);
  if (!at.figures) {
    out["failure"] = at.failure.value_or("no diagram");
    return out;
  }
  result.front = engine::front_end_events(view.row.events);
  result.back = engine::back_end_events(view.row.events);
  result.figures = *at.figures;
  ChosenGear gear;
  gear.gear = request.gear;
  gear.w_mid = view.w_mid;
  const PortFace face = port_face(request.gear, request.exhaust_lap, request.admission);
  out["figures"] = Json::parse(indicator_json(gear, face, result, units));
  // The diagram at the size of a half page: room for the events' names and the axes' titles.
  constexpr double kWidthMm = 160, kHeightMm = 92;
  const drawing::PvDiagram diagram = pv_diagram("", result, units);
  drawing::Figure figure;
  drawing::draw_pv(&figure, diagram,
                   drawing::pv_axes(diagram, 18, 13, kWidthMm - 24, kHeightMm - 18), true);
  out["pv"] = sheet_json(figure, kWidthMm, kHeightMm);
  return out;
}

// Most gears the studio makes to tolerance at one change, and most rows of the notch table they
// come to over the notches: two or three seconds in the browser (a row costs some 25 us there).
constexpr int kMostStudioSamples = 5000;
constexpr long long kMostStudioRows = 100000;

// The tolerances of a request as the commands take them, in the unit of the record: `tol` the
// values of --tol (T or FIELD=T, apart by spaces or commas, applied in order), `pin_clearance` and
// `distribution`; samples and seed of the gears made to them. A bad value is refused in the command
// line's words.
struct StudioTolerances {
  tolerance::Tolerances tolerances;
  int samples = 0;
  std::uint64_t seed = 0;
  std::string summary;
};

StudioTolerances tolerances_of(const Json& in, const locodata& gear) {
  const Json& t = in.at("tolerance");
  ToleranceOptions options;
  const std::string tol = t.value("tol", std::string());
  std::string item;
  for (const char c : tol + " ") {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!item.empty()) options.tol.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  const std::string clearance = t.value("pin_clearance", std::string());
  if (clearance.find_first_not_of(' ') != std::string::npos) {
    char* end = nullptr;
    const double c = std::strtod(clearance.c_str(), &end);
    if (*end != '\0' || !std::isfinite(c))
      throw std::invalid_argument("--pin-clearance: \"" + clearance + "\" is not a number");
    options.pin_clearance = clearance;
  }
  options.distribution = t.value("distribution", std::string("uniform"));
  if (options.distribution != "uniform" && options.distribution != "normal")
    throw std::invalid_argument("--distribution " + options.distribution +
                                ": neither uniform nor normal");
  StudioTolerances out;
  // The values taken as the page gives them, as before the commands read units.
  out.tolerances = resolve_tolerances(options, gear, LengthStyle{});
  if (const std::optional<std::string> why = tolerance::refusal(out.tolerances))
    throw std::invalid_argument(*why);
  const Json& samples = t.value("samples", Json(200));
  if (!samples.is_number_integer() || samples.get<long long>() < 1 ||
      samples.get<long long>() > kMostStudioSamples)
    throw std::invalid_argument("--samples " + samples.dump() + ": give from 1 to " +
                                std::to_string(kMostStudioSamples) + " gears");
  out.samples = samples.get<int>();
  const Json& seed = t.value("seed", Json(1));
  if (!seed.is_number_integer() || seed.get<long long>() < 0)
    throw std::invalid_argument("--seed " + seed.dump() + ": not a whole number of 0 or more");
  out.seed = seed.get<std::uint64_t>();
  out.summary = tolerance_summary(out.tolerances);
  return out;
}

// Whether any tolerance or play is asked for.
bool tolerances_given(const Json& in) {
  if (!in.contains("tolerance") || !in.at("tolerance").is_object()) return false;
  const Json& t = in.at("tolerance");
  for (const char* key : {"tol", "pin_clearance"}) {
    const std::string text = t.value(key, std::string());
    if (text.find_first_not_of(" ,\t") != std::string::npos) return true;
  }
  return false;
}

std::string answer(const std::function<Json()>& work) {
  try {
    return work().dump();
  } catch (const std::exception& error) {
    return Json{{"error", error.what()}}.dump();
  }
}

}  // namespace

// The live view of one input of the page.
std::string studio_view(const std::string& request_text) {
  return answer([&] {
    const Json in = Json::parse(request_text);
    const LiveRequest request = request_of(in);
    const LiveView view = live_view(request);
    Json out{{"w_mid", number(view.w_mid)}};
    if (view.failure) {
      out["failure"] = {{"reason", view.failure->reason},
                        {"crank", view.failure->crank ? Json(*view.failure->crank) : Json()}};
      return out;
    }
    out["mechanism"] = figure_json(view.mechanism);
    out["valve_x"] = number(view.joints.p.x);
    out["oval"] = oval_json(view.oval);
    out["ghost"] = oval_json(view.ghost_oval);
    out["row"] = row_json(view.row);
    if (!view.row.failure) out["engine"] = engine_json_of(in, request, view);
    if (!request.whole) return out;
    Json table = Json::array();
    for (const NotchRow& row : view.table) table.push_back(row_json(row));
    out["table"] = table;
    Json merit = Json::array();
    for (const FigureOfMerit& f : view.merit) {
      std::string text;
      append_number(&text, f.value, f.decimals);
      merit.push_back(
          {{"name", f.name}, {"heading", f.heading}, {"value", number(f.value)}, {"text", text}});
    }
    out["merit"] = merit;
    out["merit_failure"] = view.merit_failure ? Json(*view.merit_failure) : Json();
    Json checks = Json::array();
    for (const drawing::Check& c : view.checks)
      checks.push_back(
          {{"name", c.name}, {"measured", c.measured}, {"limit", c.limit}, {"pass", c.pass}});
    out["checks"] = checks;
    return out;
  });
}

// The gear drawing ("gear") or the oval of the notch ("oval") on its sheet at true size, as
// `marvane draw gear` and `marvane draw ovals` lay them out: for a download.
std::string studio_sheet(const std::string& request_text, const std::string& kind) {
  return answer([&] {
    const Json in = Json::parse(request_text);
    const LiveRequest request = request_of(in);
    const units::LengthUnit unit = shown_unit(in);
    drawing::Sheet sheet;
    if (kind == "gear")
      sheet = drawing::gear_sheet(request.gear, request.w, request.crank, unit, std::nullopt).sheet;
    else if (kind == "oval")
      sheet = drawing::oval_sheet(request.gear, {request.w}, unit, std::nullopt).sheet;
    else
      throw std::invalid_argument("no drawing named '" + kind + "'");
    Json views = Json::array();
    for (const drawing::View& view : sheet.views) {
      Json v = figure_json(view.figure);
      v["mapping"] = {{"sx", view.mapping.sx},
                      {"sy", view.mapping.sy},
                      {"ox", view.mapping.ox},
                      {"oy", view.mapping.oy}};
      views.push_back(v);
    }
    return Json{{"width_mm", sheet.width_mm}, {"height_mm", sheet.height_mm}, {"views", views}};
  });
}

// The names of the notch table's columns, as the CSV heads them.
std::string studio_columns() {
  Json names = Json::array();
  for (const EventsColumn& column : events_columns()) names.push_back(column.name);
  return names.dump();
}

// The band of the events: the gears made to the request's tolerances read at each of its
// notches, and of each event the least and greatest value over the gears that have it (with the
// mean and the standard deviation), as `marvane tolerance` gives them. Null when no tolerance is
// asked for.
std::string studio_tolerance(const std::string& request_text) {
  return answer([&] {
    const Json in = Json::parse(request_text);
    // The tolerances are of the record, in its unit; the band comes in the unit shown.
    const LiveRequest request = request_of(in, record_unit(in));
    const double shown_per_record = units::convert(1, record_unit(in), shown_unit(in));
    if (!tolerances_given(in)) return Json();
    const StudioTolerances t = tolerances_of(in, request.gear);
    const long long rows_per_gear = std::max<long long>(1, (long long)request.angles.size());
    if (t.samples * rows_per_gear > kMostStudioRows)
      throw std::invalid_argument("--samples " + std::to_string(t.samples) + ": at most " +
                                  std::to_string(kMostStudioRows / rows_per_gear) + " gears over " +
                                  std::to_string(rows_per_gear) +
                                  " notches in the studio (marvane tolerance takes more)");
    const PortFace face = port_face(request.gear, request.exhaust_lap, request.admission);
    const tolerance::MonteCarlo mc =
        tolerance::monte_carlo(request.gear, face, request.angles, t.tolerances, t.samples, t.seed);
    Json notches = Json::array();
    for (const tolerance::NotchSpread& notch : mc.notch) {
      Json events = Json::object();
      for (int e = 0; e < tolerance::kEvents; e++) {
        const tolerance::Spread& s = notch.event[e];
        if (!s.count) continue;
        const tolerance::EventInfo& event = tolerance::info(tolerance::Event(e));
        const double k = event.unit == "length" ? shown_per_record : 1;
        events[std::string(event.name)] = {{"least", number(s.least * k)},
                                           {"greatest", number(s.greatest * k)},
                                           {"mean", number(s.mean * k)},
                                           {"sd", number(s.sd * k)},
                                           {"count", s.count}};
      }
      notches.push_back({{"w", number(notch.w)}, {"unplaced", notch.unplaced}, {"events", events}});
    }
    return Json{{"samples", mc.samples},
                {"seed", mc.seed},
                {"unplaced", mc.unplaced},
                {"summary", t.summary},
                {"notches", notches}};
  });
}

// The ovals at the request's slide angle of the first of the gears made to its tolerances (as
// many as `ovals` asks, at most the samples), every second crank degree: the band drawn about
// the drawing's oval. Null when no tolerance is asked for.
std::string studio_tolerance_ovals(const std::string& request_text) {
  return answer([&] {
    const Json in = Json::parse(request_text);
    const LiveRequest request = request_of(in, record_unit(in));
    const double shown_per_record = units::convert(1, record_unit(in), shown_unit(in));
    if (!tolerances_given(in)) return Json();
    const StudioTolerances t = tolerances_of(in, request.gear);
    const int count = std::clamp(in.value("ovals", 40), 1, t.samples);
    Json ovals = Json::array();
    int unplaced = 0;
    for (int k = 0; k < count; k++) {
      const locodata made = tolerance::perturbed_gear(request.gear, t.tolerances, t.seed, k);
      try {
        const Sweep s = sweep(made, request.w);
        Json points = Json::array();
        for (int c = 0; c < kRevolution; c += 2)
          points.push_back(Json::array({coordinate(s.posn_c[c] * shown_per_record),
                                        coordinate(s.valtrav[c] * shown_per_record)}));
        ovals.push_back(points);
      } catch (const GearError&) {
        unplaced++;
      }
    }
    return Json{
        {"w", number(request.w)}, {"count", count}, {"unplaced", unplaced}, {"ovals", ovals}};
  });
}

// A length as typed in a field of the page ("0.5", "3/32", "4 1/4", "508mm"), read into `unit`:
// its value, or why the text is not a length.
std::string studio_read_length(const std::string& text, const std::string& unit) {
  return answer([&] {
    const std::optional<units::LengthUnit> into = units::unit_named(unit);
    if (!into) throw std::invalid_argument("unit '" + unit + "': neither in nor mm");
    const units::LengthReading reading = units::read_length(text, *into);
    return reading.value ? Json{{"value", number(*reading.value)}} : Json{{"why", reading.why}};
  });
}

// A length held in `from` as the page shows it in `shown`: decimals, or in inches to the nearest
// sixty-fourth when `fraction` is asked for.
std::string studio_write_length(double value, const std::string& from, const std::string& shown,
                                int decimals, bool fraction) {
  const std::optional<units::LengthUnit> a = units::unit_named(from), b = units::unit_named(shown);
  if (!a || !b || !std::isfinite(value)) return "";
  if (fraction && *b == units::LengthUnit::Inch)
    return units::write_fraction(units::convert(value, *a, units::LengthUnit::Inch));
  return units::write_length(value, *a, *b, decimals);
}

// A length held in `from` in the unit `to`; not a number for a unit that is neither in nor mm.
double studio_convert_length(double value, const std::string& from, const std::string& to) {
  const std::optional<units::LengthUnit> a = units::unit_named(from), b = units::unit_named(to);
  if (!a || !b) return std::numeric_limits<double>::quiet_NaN();
  return units::convert(value, *a, *b);
}

// The engine data the page asks for: each key with the forms it takes and what it is, as the
// commands' help gives them.
std::string studio_engine_keys() {
  Json keys = Json::array();
  for (const engine::EngineKey& key : engine::kEngineKeys)
    keys.push_back({{"key", key.key}, {"forms", key.unit}, {"what", key.what}});
  return keys.dump();
}

// The slide angles the gear turns a revolution at, forward and back.
std::string studio_range(const std::string& gear_text) {
  return answer([&] {
    const std::optional<ReverserRange> range = reverser_range(gear_of(Json::parse(gear_text)));
    return range ? Json{{"back", range->back}, {"forward", range->forward}} : Json();
  });
}

// The notch table of the request as CSV, as `marvane events --format csv` writes it.
std::string studio_csv(const std::string& request_text) {
  try {
    const LiveRequest request = request_of(Json::parse(request_text));
    const PortFace face = port_face(request.gear, request.exhaust_lap, request.admission);
    std::vector<NotchRow> rows;
    for (double w : request.angles) rows.push_back(notch_row(request.gear, face, w));
    return events_csv(rows);
  } catch (const std::exception&) {
    return {};
  }
}

// Every gear record of the data file at path, in file order.
std::string studio_gears(const std::string& path) {
  return answer([&] {
    DataFileText text;
    std::string why;
    Json gears = Json::array();
    const ReadOutcome outcome = read_data_file(path, &text, &why);
    if (outcome == ReadOutcome::Refused) throw std::runtime_error(why);
    if (outcome == ReadOutcome::Read)
      for (const locodata& record :
           parse_gear_records(text.bytes, std::numeric_limits<std::size_t>::max()).records)
        gears.push_back(gear_json(record));
    return Json{{"gears", gears}};
  });
}

// Adds the gear under `title` at the end of the data file at path, as the file menu saves one:
// nothing else in the file changes. A title in use or not one word of 1 to 19 characters is
// refused before anything is written.
std::string studio_save(const std::string& path, const std::string& gear_text,
                        const std::string& title) {
  return answer([&] {
    if (title.empty() || title.size() > 19 ||
        title.find_first_of(" \t\r\n\v\f") != std::string::npos)
      throw std::invalid_argument("the title '" + title +
                                  "' is not one word of 1 to 19 characters");
    locodata gear = gear_of(Json::parse(gear_text));
    set_title(&gear, title);
    const GearCheck check = check_gear(gear);
    if (const GearReason* fault = check.value_fault()) throw std::invalid_argument(fault->text);
    DataFileText text;
    std::string why;
    const ReadOutcome outcome = read_data_file(path, &text, &why);
    if (outcome == ReadOutcome::Refused) throw std::runtime_error(why);
    if (outcome == ReadOutcome::Read)
      for (const locodata& record :
           parse_gear_records(text.bytes, std::numeric_limits<std::size_t>::max()).records)
        if (title_of(record) == title)
          throw std::invalid_argument("a gear titled '" + title + "' is in the data file already");
    std::size_t at = 0;
    if (!append_to_file(path, format_gear_record(gear), &at, &why)) throw std::runtime_error(why);
    return Json{{"saved", title}};
  });
}

}  // namespace marvane

EMSCRIPTEN_BINDINGS(marvane_studio) {
  emscripten::function("view", &marvane::studio_view);
  emscripten::function("columns", &marvane::studio_columns);
  emscripten::function("range", &marvane::studio_range);
  emscripten::function("engine_keys", &marvane::studio_engine_keys);
  emscripten::function("tolerance", &marvane::studio_tolerance);
  emscripten::function("read_length", &marvane::studio_read_length);
  emscripten::function("write_length", &marvane::studio_write_length);
  emscripten::function("convert_length", &marvane::studio_convert_length);
  emscripten::function("tolerance_ovals", &marvane::studio_tolerance_ovals);
  emscripten::function("csv", &marvane::studio_csv);
  emscripten::function("sheet", &marvane::studio_sheet);
  emscripten::function("gears", &marvane::studio_gears);
  emscripten::function("save", &marvane::studio_save);
}
