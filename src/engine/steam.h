// Properties of steam from the industrial formulation IAPWS-IF97: the saturation line and the
// specific volume of steam (its region 2), which is all the engine side needs to weigh the steam
// a cylinder takes. Pressures in pascals (absolute), temperatures in kelvin.
#pragma once

namespace marvane::engine {

// Where the saturation line of the formulation holds: from the triple point to the critical point.
inline constexpr double kTripleK = 273.15, kCriticalK = 647.096;
inline constexpr double kTriplePa = 611.213, kCriticalPa = 22.064e6;
// The upper temperature of region 2.
inline constexpr double kRegion2MaxK = 1073.15;

// The pressure at which water boils at temperature t_k (kTripleK to kCriticalK).
double saturation_pressure_pa(double t_k);
// The temperature at which water boils at pressure p_pa (kTriplePa to kCriticalPa).
double saturation_temperature_k(double p_pa);

// The specific volume (m^3/kg) of steam at p_pa and t_k, in region 2: from the saturation
// temperature of p_pa (up to 623.15 K) to kRegion2MaxK.
double steam_volume_m3_per_kg(double p_pa, double t_k);

// Dry saturated steam at p_pa: the specific volume of the vapour on the saturation line.
inline double saturated_steam_volume_m3_per_kg(double p_pa) {
  return steam_volume_m3_per_kg(p_pa, saturation_temperature_k(p_pa));
}

}  // namespace marvane::engine
