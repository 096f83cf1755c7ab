// The ideal indicator diagram in closed form, and the engine's figures from it.
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/quantity.h"
#include "engine/steam.h"

namespace marvane::engine {

namespace {

constexpr int kCurveSteps = 40;  // points on each curve of the outline

// The pressure at v_m3 on the curve p V^n = p_a v_a^n.
double on_curve(double p_a, double v_a, double v, double n) {
  return p_a * std::pow(v_a / v, n);
}

// The work of the steam along that curve from v_a to v_b (negative going down in volume).
double curve_work(double p_a, double v_a, double v_b, double n) {
  if (v_a == v_b) return 0;
  if (n == 1) return p_a * v_a * std::log(v_b / v_a);
  return (p_a * v_a - on_curve(p_a, v_a, v_b, n) * v_b) / (n - 1);
}

void add_curve(std::vector<PvPoint>* outline, double p_a, double v_a, double v_b, double n) {
  for (int i = 1; i <= kCurveSteps; i++) {
    const double v = v_a + (v_b - v_a) * i / kCurveSteps;
    outline->push_back({v, on_curve(p_a, v_a, v, n)});
  }
}

double clamp_fraction(double f) {
  return std::clamp(f, 0.0, 1.0);
}

// Dry saturated steam at the back pressure: the cushion the exhaust leaves in the cylinder.
double exhaust_steam_kg_per_m3(const Engine& engine) {
  return 1 / saturated_steam_volume_m3_per_kg(engine.back_pa);
}

}  // namespace

double swept_volume_m3(const Engine& engine) {
  return std::numbers::pi / 4 * engine.bore_m * engine.bore_m * engine.stroke_m;
}

double chest_steam_kg_per_m3(const Engine& engine) {
  if (engine.steam_k) return 1 / steam_volume_m3_per_kg(engine.chest_pa, *engine.steam_k);
  // Wet steam: the water's own volume, a thousandth of the steam's, is left out.
  return 1 / (engine.dryness * saturated_steam_volume_m3_per_kg(engine.chest_pa));
}

EndDiagram end_diagram(const Engine& engine, const EndEvents& events) {
  const double swept = swept_volume_m3(engine), n = engine.n;
  const double p1 = engine.chest_pa, pb = engine.back_pa;
  const double cut = clamp_fraction(events.cut_off);
  const double release = std::max(cut, clamp_fraction(events.release));
  const double trapped = 1 - clamp_fraction(events.compression);  // stroke left to compress
  const double v0 = engine.clearance * swept;
  const double vc = v0 + cut * swept, vr = v0 + release * swept, v1 = v0 + swept;
  const double vk = v0 + trapped * swept;
  if (v0 <= 0 && trapped > 0) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "no clearance, yet the exhaust closes %.1f %% of the stroke before its end: the "
                  "steam it traps cannot be compressed into nothing (give the clearance)",
                  trapped * 100);
    throw EngineError(text);
  }

  EndDiagram d;
  const double pr = on_curve(p1, vc, vr, n);
  d.admission = {v0, p1};
  d.cut_off = {vc, p1};
  d.release = {vr, pr};
  d.stroke_end = {v1, pb};
  d.compression = {vk, pb};
  d.compression_end = {v0, vk > v0 ? on_curve(pb, vk, v0, n) : pb};
  d.compression_end_pa = d.compression_end.p_pa;
  d.compression_above_chest = d.compression_end_pa > p1;

  d.work_j = p1 * (vc - v0) + curve_work(p1, vc, vr, n) + pb * (v1 - vr) - pb * (v1 - vk) +
             curve_work(pb, vk, v0, n);
  d.mep_pa = d.work_j / swept;

  // The steam taken is what the cylinder holds at cut-off less the cushion kept from the stroke
  // before; a cushion that fills the cylinder past cut-off takes no fresh steam.
  const double rho1 = chest_steam_kg_per_m3(engine);
  d.steam_kg = std::max(0.0, vc * rho1 - vk * exhaust_steam_kg_per_m3(engine));
  d.steam_m3 = d.steam_kg / rho1;

  d.outline.push_back(d.admission);
  d.outline.push_back(d.cut_off);
  add_curve(&d.outline, p1, vc, vr, n);
  d.outline.push_back({vr, pb});
  d.outline.push_back(d.stroke_end);
  d.outline.push_back(d.compression);
  if (vk > v0) add_curve(&d.outline, pb, vk, v0, n);
  return d;
}

IndicatorFigures indicator(const Engine& engine, const EndEvents& front, const EndEvents& back) {
  IndicatorFigures f;
  f.front = end_diagram(engine, front);
  f.back = end_diagram(engine, back);
  f.mep_pa = (f.front.mep_pa + f.back.mep_pa) / 2;
  if (!engine.wheel_m) return f;
  // Two cylinders, both ends of each, in one turn of the wheels.
  const double circumference = std::numbers::pi * *engine.wheel_m;
  f.tractive_effort_n = 2 * (f.front.work_j + f.back.work_j) / circumference;
  if (!engine.speed_m_s) return f;
  f.revolutions_per_s = *engine.speed_m_s / circumference;
  f.power_w = *f.tractive_effort_n * *engine.speed_m_s;
  f.steam_kg_per_s = 2 * (f.front.steam_kg + f.back.steam_kg) * *f.revolutions_per_s;
  return f;
}

std::optional<double> rated_tractive_effort_n(const Engine& engine) {
  if (!engine.wheel_m) return std::nullopt;
  const double boiler_gauge = engine.boiler_pa.value_or(engine.chest_pa) - kAtmospherePa;
  return 0.85 * boiler_gauge * engine.bore_m * engine.bore_m * engine.stroke_m / *engine.wheel_m;
}

}  // namespace marvane::engine
