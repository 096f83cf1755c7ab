// Values written with their unit, as a designer writes them: "160psi", "11bara", "68in",
// "1727mm", "60mph", "300C". Read into SI units (pascals absolute, metres, metres per second,
// kelvin), and the SI figures back into the customary units of the shop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marvane::engine {

inline constexpr double kAtmospherePa = 101325;  // gauge pressures stand on the standard atmosphere
inline constexpr double kPaPerPsi = 6894.757293168;
inline constexpr double kPaPerBar = 1e5;
inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kNewtonsPerLbf = 4.4482216152605;
inline constexpr double kWattsPerHp = 745.69987158227;  // mechanical horsepower, 550 ft lbf/s
inline constexpr double kKgPerLb = 0.45359237;
inline constexpr double kMetresPerSecondPerMph = 0.44704;

// A value read, or why the text is not one.
struct Reading {
  std::optional<double> value;
  std::string why;  // for no value: what is wrong and the forms that are right
};

// "160psi" or "160psig" and "11bar" or "11barg" gauge; "100psia" and "11bara" absolute. Pascals,
// absolute. A number without its unit is refused: gauge and absolute differ by an atmosphere.
Reading read_pressure(std::string_view text);
// "68in", "1727mm", "172.7cm", "1.727m", "5.67ft". Metres.
Reading read_length(std::string_view text);
// "60mph", "100km/h" (or "kmh", "kph"), "26.8m/s". Metres per second.
Reading read_speed(std::string_view text);
// "300C", "572F", "573.15K". Kelvin.
Reading read_temperature(std::string_view text);
// A plain number, with "%" after it where it is a percentage ("8" or "8%").
Reading read_number(std::string_view text, bool percent = false);

// The forms each reader takes, for help texts and messages.
inline constexpr const char* kPressureForms =
    "160psi or 11bar (gauge), 175psia or 12bara (absolute)";
inline constexpr const char* kLengthForms = "68in, 1727mm, 172.7cm, 1.727m or 5.67ft";
inline constexpr const char* kSpeedForms = "60mph, 100km/h or 26.8m/s";
inline constexpr const char* kTemperatureForms = "300C, 572F or 573.15K";

}  // namespace marvane::engine
