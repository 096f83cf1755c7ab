// The engine beside the gear: the cylinders, the steam and the wheels, and the ideal indicator
// diagram of each end of a cylinder read from the valve events of a notch, with the figures a
// locomotive engineer quotes: mean effective pressure, work, steam per stroke, tractive effort and
// indicated horsepower. SI units throughout: metres, pascals absolute, kelvin, joules, newtons,
// watts, kilograms.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace marvane::engine {

// Engine data that cannot work, or a diagram that cannot be drawn; the message names the value.
struct EngineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Engine {
  double bore_m = 0;
  double stroke_m = 0;
  double clearance = 0;             // clearance volume as a fraction of the swept volume
  double chest_pa = 0;              // steam chest pressure
  double back_pa = 0;               // exhaust back pressure
  double n = 1;                     // exponent of expansion and compression, p V^n constant
  double dryness = 1;               // of the steam in the chest, 1 for dry steam
  std::optional<double> steam_k;    // temperature of superheated steam; none for saturated
  std::optional<double> wheel_m;    // driving wheel diameter
  std::optional<double> speed_m_s;  // road speed
  std::optional<double> boiler_pa;  // for the rated tractive effort; default the chest pressure
};

// Zeuner's exponent for steam of dryness x expanding in a cylinder.
inline double zeuner_n(double dryness) {
  return 1.035 + 0.1 * dryness;
}

// The events of one end as the diagram takes them, fractions of the stroke measured from the dead
// centre at which the stroke they fall in began: cut-off and release in the working stroke,
// compression (the exhaust closing) in the return stroke. Cut-off and release at 1 are at the end
// of the stroke; compression at 1 compresses nothing.
struct EndEvents {
  double cut_off = 1, release = 1, compression = 1;
};

// A corner of the diagram: the cylinder volume (clearance included) and the pressure there.
struct PvPoint {
  double v_m3 = 0, p_pa = 0;
};

struct EndDiagram {
  double mep_pa = 0;              // mean effective pressure, the net work over the swept volume
  double work_j = 0;              // indicated work of the end in one revolution
  double compression_end_pa = 0;  // pressure at the end of compression
  bool compression_above_chest = false;  // the cushion would lift the valve off its face
  double steam_m3 = 0;                   // steam taken per stroke, as its volume at chest pressure
  double steam_kg = 0;                   // and its mass
  // admission, cut-off, release, end of the working stroke, compression, end of compression
  PvPoint admission, cut_off, release, stroke_end, compression, compression_end;
  std::vector<PvPoint> outline;  // the closed diagram, curves in small steps, for drawing
};

// The volume swept by the piston in one stroke.
double swept_volume_m3(const Engine& engine);

// The ideal diagram of one end: admission at chest pressure to cut-off, expansion p V^n to
// release, exhaust at back pressure to compression, compression p V^n to the end, the clearance
// volume counted. Throws EngineError when there is no clearance but steam is trapped
// (it could not be compressed into nothing).
EndDiagram end_diagram(const Engine& engine, const EndEvents& events);

// Both ends of the cylinder and what the two cylinders of the engine do with them.
struct IndicatorFigures {
  EndDiagram front, back;
  double mep_pa = 0;                        // the mean of the two ends
  std::optional<double> tractive_effort_n;  // with the wheel diameter
  std::optional<double> power_w;            // with the wheel and the speed
  std::optional<double> steam_kg_per_s;     // with the wheel and the speed
  std::optional<double> revolutions_per_s;
};
IndicatorFigures indicator(const Engine& engine, const EndEvents& front, const EndEvents& back);

// The customary rating of a two-cylinder engine: 0.85 of the boiler pressure (gauge) as the mean
// effective pressure, p d^2 s / D. Nothing without the wheel.
std::optional<double> rated_tractive_effort_n(const Engine& engine);

// The density of the steam the chest holds: saturated (wet by its dryness) or superheated.
double chest_steam_kg_per_m3(const Engine& engine);

}  // namespace marvane::engine
