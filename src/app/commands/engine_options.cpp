// The engine options, the engine file read from the disk, and the units of the figures.
#include "app/commands/engine_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "engine/engine_data.h"
#include "engine/quantity.h"

namespace marvane {

namespace {

// This is 1,048,576 bytes; a file of exactly that size still passes, since only a larger one is
// refused.
constexpr std::size_t kMostEngineBytes = 1 << 20;

// Binary mode keeps the bytes as they are on the disk, line endings included. An empty file is no
// error here and gives an empty string.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandError(kExitUsage, "--engine '" + path + "': cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw CommandError(kExitUsage, "--engine '" + path + "': cannot be read");
  if (bytes.str().size() > kMostEngineBytes)
    throw CommandError(kExitUsage,
                       "--engine '" + path + "': larger than 1 MiB, not an engine file");
  return bytes.str();
}

}  // namespace

// CLI11 fills the bound strings during the parse, so *options and *gear_unit must still be alive
// then.
void add_engine_options(CLI::App* command, EngineOptions* options, std::string* gear_unit) {
  command
      ->add_option("--engine", options->file,
                   "an engine file: key = value lines, the keys those of the options below "
                   "without their --, # for a comment; the options override it")
      ->type_name("FILE");
  // Indexing values makes an empty entry for each key before the parse, so the presence of a key
  // says nothing and the readers below test for an empty value instead. The bound references stay
  // good while more keys are added, because std::map does not move its elements.
  for (const engine::EngineKey& key : engine::kEngineKeys) {
    command
        ->add_option(std::string("--") + key.key, options->values[key.key],
                     std::string(key.what) + "; as " + key.unit)
        ->type_name("VALUE");
  }
  command->add_option("--units", options->units, "the units of the engine's figures")
      ->check(CLI::IsMember({"imperial", "si"}))
      ->capture_default_str();
  if (gear_unit)
    command->add_option("--gear-unit", *gear_unit, "the same as --unit, its older name here")
        ->type_name("in|mm")
        ->group(kGearGroup);
}

// --units alone does not count, and neither does an option given an empty value.
bool engine_given(const EngineOptions& options) {
  if (!options.file.empty()) return true;
  for (const auto& [key, value] : options.values)
    if (!value.empty()) return true;
  return false;
}

engine::Engine resolve_engine(const EngineOptions& options, const locodata& gear,
                              units::LengthUnit gear_unit) {
  try {
    engine::EngineValues values;
    if (!options.file.empty())
      values = engine::read_engine_file(file_text(options.file), options.file);
    // This runs after the file is read, so an option replaces the file's value for the same key.
    // The second member records the source, "--bore" for the key bore.
    for (const auto& [key, value] : options.values)
      if (!value.empty()) values[key] = {value, "--" + key};
    // Any unit but the millimetre is taken as inches. A crank of 330 mm gives a default stroke of
    // 2 * 330 * 1e-3 = 0.66 m.
    const double metres_per_unit =
        gear_unit == units::LengthUnit::Millimetre ? 1e-3 : engine::kMetresPerInch;
    return engine::engine_from(values, 2 * gear.ab * metres_per_unit);
  } catch (const engine::EngineError& error) {
    // An EngineError from the file's text or from the values leaves as a usage error with its
    // message unchanged.
    throw CommandError(kExitUsage, error.what());
  }
}

double FigureUnits::pressure_of(double pa) const {
  return si ? pa / engine::kPaPerBar : pa / engine::kPaPerPsi;
}
// The atmosphere is taken off in pascals, before the scaling, so a pressure below it comes out
// negative. pressure_of has no offset, which is why it also serves for differences.
double FigureUnits::gauge_of(double pa) const {
  return pressure_of(pa - engine::kAtmospherePa);
}
double FigureUnits::absolute_of(double pa) const {
  return pressure_of(pa);
}
double FigureUnits::work_of(double j) const {
  return si ? j / 1000 : j / (engine::kNewtonsPerLbf * engine::kMetresPerFoot);
}
double FigureUnits::volume_of(double m3) const {
  const double foot = engine::kMetresPerFoot;
  return si ? m3 * 1000 : m3 / (foot * foot * foot);
}
double FigureUnits::mass_of(double kg) const {
  return si ? kg : kg / engine::kKgPerLb;
}
double FigureUnits::force_of(double n) const {
  return si ? n / 1000 : n / engine::kNewtonsPerLbf;
}
double FigureUnits::power_of(double w) const {
  return si ? w / 1000 : w / engine::kWattsPerHp;
}
// From kg/s to an hour's mass: 0.5 kg/s is 1800 kg/h in SI units.
double FigureUnits::rate_of(double kg_per_s) const {
  return mass_of(kg_per_s) * 3600;
}
double FigureUnits::speed_of(double m_s) const {
  return si ? m_s * 3.6 : m_s / engine::kMetresPerSecondPerMph;
}
double FigureUnits::length_of(double m) const {
  return si ? m * 1000 : m / engine::kMetresPerInch;
}

// The names are matched to the fields of FigureUnits by position. They are all plain strings, so a
// swapped pair would compile and mislabel the figures.
FigureUnits figure_units(const EngineOptions& options) {
  if (options.units == "si")
    return {true, "bar", "bara", "kJ", "litre", "kg", "kN", "kW", "kg/h", "km/h", "mm"};
  return {false, "psi", "psia", "ft lbf", "cu ft", "lb", "lbf", "hp", "lb/h", "mph", "in"};
}

// The ordered JSON type keeps the keys in the order they are set here. An optional figure the
// engine lacks is written as null, so its key is still there.
std::string engine_json(const engine::Engine& e) {
  nlohmann::ordered_json j;
  j["bore_m"] = e.bore_m;
  j["stroke_m"] = e.stroke_m;
  j["clearance_pct"] = e.clearance * 100;
  j["chest_pressure_pa_absolute"] = e.chest_pa;
  j["back_pressure_pa_absolute"] = e.back_pa;
  j["n"] = e.n;
  j["dryness"] = e.dryness;
  j["steam_temperature_k"] = e.steam_k ? nlohmann::ordered_json(*e.steam_k) : nullptr;
  j["wheel_m"] = e.wheel_m ? nlohmann::ordered_json(*e.wheel_m) : nullptr;
  j["speed_m_per_s"] = e.speed_m_s ? nlohmann::ordered_json(*e.speed_m_s) : nullptr;
  // Without a boiler pressure the chest pressure stands in, so this key holds a number and not
  // null.
  j["boiler_pressure_pa_absolute"] = e.boiler_pa.value_or(e.chest_pa);
  return j.dump();
}

std::string engine_line(const engine::Engine& e, const FigureUnits& u) {
  char text[400];
  std::snprintf(text, sizeof text,
                "%.2f x %.2f %s cylinders, clearance %.1f %%, steam chest %.1f %s, back pressure "
                "%.1f %s, n %.3f, ",
                u.length_of(e.bore_m), u.length_of(e.stroke_m), u.length, e.clearance * 100,
                u.gauge_of(e.chest_pa), u.pressure, u.gauge_of(e.back_pa), u.pressure, e.n);
  std::string line = text;
  // A steam temperature takes precedence over the dryness, which is then not mentioned. It is
  // shown in Celsius whatever the units: 573.15 K prints as 300 C.
  if (e.steam_k)
    std::snprintf(text, sizeof text, "superheated to %.0f C", *e.steam_k - 273.15);
  else if (e.dryness < 1)
    std::snprintf(text, sizeof text, "saturated steam of dryness %.2f", e.dryness);
  else
    std::snprintf(text, sizeof text, "dry saturated steam");
  line += text;
  if (e.wheel_m) {
    std::snprintf(text, sizeof text, ", %.1f %s wheels", u.length_of(*e.wheel_m), u.length);
    line += text;
  }
  if (e.speed_m_s) {
    std::snprintf(text, sizeof text, ", %.1f %s", u.speed_of(*e.speed_m_s), u.speed);
    line += text;
  }
  return line;
}

}  // namespace marvane
