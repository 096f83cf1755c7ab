// The engine options of the commands that reach from the valve events to the engine: --engine
// FILE and one option for each key of the engine file, which the options override; and the units
// the figures are printed in.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "gear/locodata.h"
#include "units/length.h"

namespace CLI {
class App;
}

namespace marvane {

struct EngineOptions {
  std::string file;                           // --engine FILE
  std::map<std::string, std::string> values;  // --bore 18in, keyed "bore"
  std::string units = "imperial";             // imperial or si
};

// Adds --engine, --bore, --stroke, ... and --units; and, where the command had it before every
// command took --unit, --gear-unit as another name of --unit (gear_unit, the unit options' own).
void add_engine_options(CLI::App* command, EngineOptions* options,
                        std::string* gear_unit = nullptr);

// True when any engine option or an engine file is given.
bool engine_given(const EngineOptions& options);

// The engine the options and the file describe, the stroke twice the gear's crank by default
// (gear_unit being the unit of the gear's lengths). Throws CommandError(kExitUsage) naming the
// bad value, or the file that cannot be read.
engine::Engine resolve_engine(const EngineOptions& options, const locodata& gear,
                              units::LengthUnit gear_unit);

// The figures in the units asked for: names and factors from SI.
struct FigureUnits {
  bool si = false;
  const char* pressure;  // a difference of pressures, or gauge
  const char* absolute;  // an absolute pressure
  const char* work;      // per stroke
  const char* volume;    // of steam
  const char* mass;      // of steam
  const char* force;     // tractive effort
  const char* power;
  const char* rate;  // steam per hour
  const char* speed;
  const char* length;  // cylinder and wheel
  double pressure_of(double pa) const;
  double gauge_of(double pa_absolute) const;
  double absolute_of(double pa) const;
  double work_of(double j) const;
  double volume_of(double m3) const;
  double mass_of(double kg) const;
  double force_of(double n) const;
  double power_of(double w) const;
  double rate_of(double kg_per_s) const;
  double speed_of(double m_s) const;
  double length_of(double m) const;
};
FigureUnits figure_units(const EngineOptions& options);

// The engine as a JSON object in SI units, each key naming its unit.
std::string engine_json(const engine::Engine& engine);

// One line that says what engine it is: cylinders, clearance, pressures, exponent, steam, wheel.
std::string engine_line(const engine::Engine& engine, const FigureUnits& units);

}  // namespace marvane
