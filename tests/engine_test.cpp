// The engine side: the ideal indicator diagram against its textbook values and a numerical
// integration, the rating of an engine, steam tables against python3-iapws, the equivalent
// eccentric, and engine data read with their units or refused naming the bad value.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/eccentric.h"
#include "engine/engine_data.h"
#include "engine/notch_engine.h"
#include "engine/quantity.h"
#include "engine/steam.h"

namespace marvane::engine {
namespace {

constexpr double kPsiTolerance = 0.0005;        // printed to three decimals
constexpr double kLbfTolerance = 0.5;           // printed to the pound
constexpr double kDegreeTolerance = 0.0005;     // printed to three decimals
constexpr double kIntegrationTolerance = 1e-6;  // relative, Simpson's rule on 20000 steps
constexpr double kExactTolerance = 1e-12;
constexpr double kIapwsRelative = 1e-12;  // the same equations, to the last digits of a double

Engine engine_psia(double chest_psia, double back_psia, double clearance, double n) {
  Engine e;
  e.bore_m = 18 * kMetresPerInch;
  e.stroke_m = 26 * kMetresPerInch;
  e.clearance = clearance;
  e.chest_pa = chest_psia * kPaPerPsi;
  e.back_pa = back_psia * kPaPerPsi;
  e.n = n;
  return e;
}

double mep_psi(const EndDiagram& d) {
  return d.mep_pa / kPaPerPsi;
}

TEST(IndicatorDiagram, TextbookMeanEffectivePressuresOfTheHyperbolicDiagram) {
  // Zero clearance, release at the end of the stroke, no compression, 100 psia in, 15 psia out.
  const Engine engine = engine_psia(100, 15, 0, 1);
  struct Case {
    double cut_off, mep_psi;
  };
  for (const Case& c : {Case{0.25, 100 * 0.25 * (1 + std::log(4.0)) - 15}, Case{1.0, 85.0}}) {
    const EndDiagram d = end_diagram(engine, {c.cut_off, 1, 1});
    EXPECT_NEAR(mep_psi(d), c.mep_psi, kPsiTolerance) << "cut-off " << c.cut_off;
  }
  EXPECT_NEAR(mep_psi(end_diagram(engine, {0.25, 1, 1})), 44.657, kPsiTolerance);
}

// p dV round the diagram by Simpson's rule over the piston's travel, the pressure of each phase
// written out afresh: the closed forms must agree.
double integrated_work(const Engine& e, const EndEvents& ev) {
  const double swept = swept_volume_m3(e), v0 = e.clearance * swept;
  const double vc = v0 + ev.cut_off * swept, vr = v0 + ev.release * swept;
  const double vk = v0 + (1 - ev.compression) * swept;
  const auto admission = [&](double) { return e.chest_pa; };
  const auto expansion = [&](double v) { return e.chest_pa * std::pow(vc / v, e.n); };
  const auto exhaust = [&](double) { return e.back_pa; };
  const auto compression = [&](double v) { return e.back_pa * std::pow(vk / v, e.n); };
  const auto simpson = [&](auto p, double a, double b) {
    if (b == a) return 0.0;
    const int steps = 20000;
    const double h = (b - a) / steps;
    double sum = p(a) + p(b);
    for (int i = 1; i < steps; i++) sum += p(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
  };
  // Each phase on its own, so that no kink or drop falls inside a step.
  const double v1 = v0 + swept;
  const double out =
      simpson(admission, v0, vc) + simpson(expansion, vc, vr) + simpson(exhaust, vr, v1);
  const double in = simpson(exhaust, vk, v1) + simpson(compression, v0, vk);
  return out - in;
}

TEST(IndicatorDiagram, ClosedFormsAgreeWithANumericalIntegrationOfPdV) {
  struct Case {
    double clearance, n;
    EndEvents events;
  };
  const Case cases[] = {
      {0.08, 1.0, {0.25, 0.8, 0.85}},   // hyperbolic, early release, compression
      {0.08, 1.13, {0.4, 0.9, 0.9}},    // Zeuner's exponent for dry steam
      {0.12, 1.3, {0.65, 0.95, 0.97}},  // superheated
      {0.0, 1.2, {0.3, 1.0, 1.0}},      // no clearance, nothing trapped
  };
  for (const Case& c : cases) {
    const Engine e = engine_psia(200, 18, c.clearance, c.n);
    const EndDiagram d = end_diagram(e, c.events);
    const double expected = integrated_work(e, c.events);
    EXPECT_NEAR(d.work_j, expected, std::abs(expected) * kIntegrationTolerance)
        << "clearance " << c.clearance << ", n " << c.n;
    EXPECT_NEAR(d.mep_pa, d.work_j / swept_volume_m3(e), 1e-9 * std::abs(d.mep_pa));
  }
}

TEST(IndicatorDiagram, CompressionEndPressureIsFlaggedAboveTheChestPressure) {
  // 8 % clearance: compressing from 30 % of the stroke left squeezes 0.38 into 0.08 of it.
  const Engine e = engine_psia(100, 25, 0.08, 1);
  const EndDiagram mild = end_diagram(e, {0.5, 0.9, 0.95});
  EXPECT_NEAR(mild.compression_end_pa / kPaPerPsi, 25 * (0.08 + 0.05) / 0.08, 1e-9);
  EXPECT_FALSE(mild.compression_above_chest);
  const EndDiagram hard = end_diagram(e, {0.5, 0.9, 0.7});
  EXPECT_NEAR(hard.compression_end_pa / kPaPerPsi, 25 * 0.38 / 0.08, 1e-9);
  EXPECT_TRUE(hard.compression_above_chest);
}

TEST(IndicatorDiagram, TrappedSteamWithoutClearanceIsRefusedNotInfinite) {
  const Engine e = engine_psia(100, 15, 0, 1);
  try {
    end_diagram(e, {0.5, 0.9, 0.9});
    FAIL() << "no error";
  } catch (const EngineError& error) {
    EXPECT_NE(std::string(error.what()).find("no clearance"), std::string::npos) << error.what();
  }
  FullValveEvents events;
  events.front.compression = 90;
  const NotchEngine at = engine_at_notch(e, events);
  EXPECT_FALSE(at.figures);
  ASSERT_TRUE(at.failure);
}

TEST(IndicatorDiagram, EventsThatNeverHappenAreReadAsTheDiagramNeedsThem) {
  FullValveEvents events;
  events.front.opening = 0.3;  // opens, never closes, never releases, never compresses
  events.back.opening = 0;     // never opens to steam
  events.row.back_cut = 40;
  events.back.release = 90;
  events.back.compression = 80;
  const EndEvents front = front_end_events(events), back = back_end_events(events);
  EXPECT_EQ(front.cut_off, 1);
  EXPECT_EQ(front.release, 1);
  EXPECT_EQ(front.compression, 1);
  EXPECT_EQ(back.cut_off, 0);
  EXPECT_DOUBLE_EQ(back.release, 0.9);
  EXPECT_DOUBLE_EQ(back.compression, 0.8);
}

TEST(IndicatorDiagram, SteamPerStrokeIsTheCutOffVolumeLessTheCushion) {
  Engine e = engine_psia(200, 15, 0.1, 1);
  const double swept = swept_volume_m3(e);
  const EndDiagram d = end_diagram(e, {0.3, 0.9, 0.9});
  const double rho1 = 1 / saturated_steam_volume_m3_per_kg(e.chest_pa);
  const double rhob = 1 / saturated_steam_volume_m3_per_kg(e.back_pa);
  EXPECT_NEAR(d.steam_kg, 0.4 * swept * rho1 - 0.2 * swept * rhob, 1e-12);
  EXPECT_NEAR(d.steam_m3, d.steam_kg / rho1, 1e-12);
  // Superheated steam is lighter than saturated steam at the same pressure.
  e.steam_k = 600;
  EXPECT_LT(end_diagram(e, {0.3, 0.9, 0.9}).steam_kg, d.steam_kg);
}

TEST(EngineFigures, RatedAndIndicatedTractiveEffortOfTwoCylinders) {
  Engine e;
  e.bore_m = 18.5 * kMetresPerInch;
  e.stroke_m = 28 * kMetresPerInch;
  e.chest_pa = 225 * kPaPerPsi + kAtmospherePa;
  e.wheel_m = 72 * kMetresPerInch;
  ASSERT_TRUE(rated_tractive_effort_n(e));
  EXPECT_NEAR(*rated_tractive_effort_n(e) / kNewtonsPerLbf, 25455, kLbfTolerance);
  EXPECT_NEAR(*rated_tractive_effort_n(e) / kNewtonsPerLbf, 0.85 * 225 * 18.5 * 18.5 * 28 / 72,
              1e-6);
  e.wheel_m.reset();
  EXPECT_FALSE(rated_tractive_effort_n(e));

  // Indicated: p d^2 s / D with the mean effective pressure of both ends; power at speed.
  Engine g = engine_psia(100, 15, 0, 1);
  g.wheel_m = 72 * kMetresPerInch;
  g.speed_m_s = 30 * kMetresPerSecondPerMph;
  const IndicatorFigures f = indicator(g, {1, 1, 1}, {0.25, 1, 1});
  const double mep = (85 + 44.657359) / 2 * kPaPerPsi;
  ASSERT_TRUE(f.tractive_effort_n && f.power_w && f.steam_kg_per_s);
  EXPECT_NEAR(*f.tractive_effort_n, mep * g.bore_m * g.bore_m * g.stroke_m / *g.wheel_m, 0.05);
  EXPECT_NEAR(*f.power_w, *f.tractive_effort_n * *g.speed_m_s, 1e-6);
}

// python3-iapws at a table of states, against the equations written here.
std::string python_says(const std::string& program) {
  const std::string command = "/usr/bin/python3 -c '" + program + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  return pclose(pipe) == 0 ? text : std::string();
}

TEST(SteamTables, AgreeWithPython3IapwsAtATableOfStates) {
  const std::string text = python_says(
      "from iapws import iapws97 as w\n"
      "for t in (280, 300, 373.15, 450, 500, 550, 600, 640):\n"
      "  print(\"sat\", t, repr(w._PSat_T(t)))\n"
      "for p in (0.001, 0.101325, 1.0, 1.6, 2.0, 10.0, 16.0):\n"
      "  print(\"tsat\", p, repr(w._TSat_P(p)))\n"
      "for p, t in ((0.0035, 300), (0.0035, 700), (30, 700), (0.101325, 400), (1.0, 453.1),\n"
      "             (1.6, 500), (1.6, 650), (2.0, 700), (10.0, 600), (16.0, 800), (0.5, 1073)):\n"
      "  print(\"v\", p, t, repr(w._Region2(t, p)[\"v\"]))\n");
  if (text.empty()) GTEST_SKIP() << "python3-iapws is not installed";
  std::istringstream lines(text);
  int checked = 0;
  for (std::string kind; lines >> kind;) {
    if (kind == "sat") {
      double t, p_mpa;
      lines >> t >> p_mpa;
      EXPECT_NEAR(saturation_pressure_pa(t), p_mpa * 1e6, p_mpa * 1e6 * kIapwsRelative)
          << "T " << t;
    } else if (kind == "tsat") {
      double p_mpa, t;
      lines >> p_mpa >> t;
      EXPECT_NEAR(saturation_temperature_k(p_mpa * 1e6), t, t * kIapwsRelative) << "p " << p_mpa;
    } else {
      double p_mpa, t, v;
      lines >> p_mpa >> t >> v;
      EXPECT_NEAR(steam_volume_m3_per_kg(p_mpa * 1e6, t), v, v * kIapwsRelative)
          << "p " << p_mpa << ", T " << t;
    }
    checked++;
  }
  EXPECT_EQ(checked, 26) << text;
}

TEST(SteamTables, TheFormulationsOwnCheckValues) {
  // The verification values the formulation publishes for its saturation line and region 2.
  EXPECT_NEAR(saturation_pressure_pa(300), 0.353658941e4, 1e-4);
  EXPECT_NEAR(saturation_pressure_pa(500), 0.263889776e7, 1);
  EXPECT_NEAR(saturation_temperature_k(0.1e6), 0.372755919e3, 1e-6);
  EXPECT_NEAR(saturation_temperature_k(10e6), 0.584149488e3, 1e-6);
  EXPECT_NEAR(steam_volume_m3_per_kg(0.0035e6, 300), 0.394913866e2, 1e-7);
  EXPECT_NEAR(steam_volume_m3_per_kg(30e6, 700), 0.542946619e-2, 1e-11);
}

// 361 valve travels of a simple eccentric: mean + radius sin(theta + advance).
std::array<double, 361> harmonic_travel(double mean, double radius, double advance_deg,
                                        double second = 0) {
  std::array<double, 361> v{};
  for (int k = 0; k <= 360; k++) {
    const double theta = k * std::numbers::pi / 180;
    v[k] = mean + radius * std::sin(theta + advance_deg * std::numbers::pi / 180) +
           second * std::cos(2 * theta);
  }
  return v;
}

TEST(EquivalentEccentric, OfAPurelyHarmonicTravelIsThatEccentricExactly) {
  const double advance = std::asin(0.48) * 180 / std::numbers::pi;
  const auto v = harmonic_travel(0.01, 1, advance);
  const EquivalentEccentric e = equivalent_eccentric(v.data());
  EXPECT_NEAR(e.radius, 1, kExactTolerance);
  EXPECT_NEAR(e.advance_deg, advance, kExactTolerance);
  EXPECT_NEAR(e.mean, 0.01, kExactTolerance);
  EXPECT_NEAR(e.x, 0.48, kExactTolerance);
  for (double h : e.higher) EXPECT_NEAR(h, 0, kExactTolerance);
  EXPECT_NEAR(e.residual_rms, 0, kExactTolerance);

  // A second harmonic is found at its size and left out of the first.
  const EquivalentEccentric with = equivalent_eccentric(harmonic_travel(0, 1, advance, 0.1).data());
  EXPECT_NEAR(with.radius, 1, kExactTolerance);
  EXPECT_NEAR(with.higher[0], 0.1, kExactTolerance);
  EXPECT_NEAR(with.residual_rms, 0.1 / std::sqrt(2.0), kExactTolerance);
}

TEST(EquivalentEccentric, HarmonicValveOfHalfTravelOneLap043Lead005) {
  const double advance = std::asin(0.48) * 180 / std::numbers::pi;
  EXPECT_NEAR(advance, 28.685, kDegreeTolerance);
  const EquivalentEccentric e = equivalent_eccentric(harmonic_travel(0, 1, advance).data());
  const PortFace face{0.43, 1.0, 0.0, Admission::Outside};
  const double crank = 1, rod = 1e8;  // a rod so long that the piston moves harmonically
  const HarmonicEvents events = harmonic_events(e, face, crank, rod);
  for (const HarmonicEnd* end : {&events.front, &events.back}) {
    EXPECT_NEAR(end->opening, 0.570, 1e-9);
    EXPECT_NEAR(end->lead, 0.05, 1e-9);
    // Admission where r sin(theta + advance) = lap, before dead centre.
    ASSERT_TRUE(end->admission_deg && end->cut_off && end->release && end->compression);
    EXPECT_NEAR(*end->admission_deg, advance - std::asin(0.43) * 180 / std::numbers::pi, 1e-9);
    // Cut-off at crank 180 - asin(0.43) - advance: the piston at (1 - cos) / 2 of the stroke.
    const double cut =
        (180 - std::asin(0.43) * 180 / std::numbers::pi - advance) * std::numbers::pi / 180;
    EXPECT_NEAR(*end->cut_off, 100 * (1 - std::cos(cut)) / 2, 1e-6);
    // No exhaust lap: release and compression where the travel passes the middle.
    const double release = (180 - advance) * std::numbers::pi / 180;
    EXPECT_NEAR(*end->release, 100 * (1 - std::cos(release)) / 2, 1e-6);
    EXPECT_NEAR(*end->compression, *end->release, 1e-6);
  }
}

TEST(EquivalentEccentric, HarmonicEventsFallWhereTheTravelCrossesTheLapsAtBothEndsAndAdmissions) {
  // An eccentric with a mean offset, an exhaust lap and either admission: at each event the
  // travel, as the end's edge sees it, stands exactly at the lap or at minus the exhaust lap.
  const EquivalentEccentric e = equivalent_eccentric(harmonic_travel(0.02, 1.2, 31, 0).data());
  constexpr double kEdgeTolerance = 1e-9;
  for (Admission admission : {Admission::Outside, Admission::Inside}) {
    const PortFace face{0.45, 0.9, 0.05, admission};
    // Inside admission wants the advance turned half round to work; the crossings hold anyway.
    const HarmonicEvents h = harmonic_events(e, face, 1, 4);
    const double front_sign = admission == Admission::Outside ? 1 : -1;
    for (const auto& [end, sign, start] :
         {std::tuple{&h.front, front_sign, 0.0}, std::tuple{&h.back, -front_sign, 180.0}}) {
      const auto seen = [&, sign = sign, start = start](double psi_deg) {
        const double theta = (start + psi_deg) * std::numbers::pi / 180;
        return sign *
               (e.mean + e.radius * std::sin(theta + e.advance_deg * std::numbers::pi / 180));
      };
      ASSERT_TRUE(end->admission_deg && end->cut_off_deg && end->release_deg &&
                  end->compression_deg);
      EXPECT_NEAR(seen(-*end->admission_deg), face.lap, kEdgeTolerance);
      EXPECT_NEAR(seen(*end->cut_off_deg), face.lap, kEdgeTolerance);
      EXPECT_NEAR(seen(*end->release_deg), -face.exhaust_lap, kEdgeTolerance);
      EXPECT_NEAR(seen(*end->compression_deg), -face.exhaust_lap, kEdgeTolerance);
      // Steam is admitted between admission and cut-off, the exhaust open between release and
      // compression.
      EXPECT_GT(seen((*end->cut_off_deg - *end->admission_deg) / 2), face.lap);
      EXPECT_LT(seen((*end->release_deg + *end->compression_deg) / 2), -face.exhaust_lap);
    }
  }
}

TEST(EngineData, ValuesAreReadWithTheirUnits) {
  struct Case {
    Reading (*reader)(std::string_view);
    const char* text;
    double si;
  };
  const Case cases[] = {
      {read_pressure, "160psi", 160 * kPaPerPsi + kAtmospherePa},
      {read_pressure, "160 psig", 160 * kPaPerPsi + kAtmospherePa},
      {read_pressure, "100psia", 100 * kPaPerPsi},
      {read_pressure, "11bar", 11e5 + kAtmospherePa},
      {read_pressure, "11bara", 11e5},
      {read_pressure, "11 BarA", 11e5},
      {read_length, "68in", 68 * 0.0254},
      {read_length, "1727mm", 1.727},
      {read_length, "1.5e3mm", 1.5},
      {read_speed, "60mph", 60 * 0.44704},
      {read_speed, "100km/h", 100 / 3.6},
      {read_temperature, "300C", 573.15},
      {read_temperature, "212F", 373.15},
  };
  for (const Case& c : cases) {
    const Reading r = c.reader(c.text);
    ASSERT_TRUE(r.value) << c.text << ": " << r.why;
    EXPECT_NEAR(*r.value, c.si, 1e-9 * std::abs(c.si)) << c.text;
  }
}

Engine engine_of(const std::string& file_text) {
  return engine_from(read_engine_file(file_text, "loco.engine"), 0.66);
}

TEST(EngineData, EngineFileOfKeyValueLinesGivesTheEngine) {
  const Engine e = engine_of(
      "# a mixed-traffic engine\n"
      "bore = 18.5in\n"
      "stroke = 28in   # the crank is 14in\n"
      "\n"
      "clearance = 9%\r\n"
      "pressure = 225psi\n"
      "back-pressure = 18psia\n"
      "n = zeuner\n"
      "dryness = 0.95\n"
      "wheel = 1829mm\n"
      "speed = 50mph");
  EXPECT_NEAR(e.bore_m, 0.4699, 1e-12);
  EXPECT_NEAR(e.stroke_m, 0.7112, 1e-12);
  EXPECT_NEAR(e.clearance, 0.09, 1e-12);
  EXPECT_NEAR(e.chest_pa, 225 * kPaPerPsi + kAtmospherePa, 1e-6);
  EXPECT_NEAR(e.back_pa, 18 * kPaPerPsi, 1e-6);
  EXPECT_NEAR(e.n, 1.035 + 0.095, 1e-12);
  ASSERT_TRUE(e.wheel_m && e.speed_m_s);
  EXPECT_NEAR(*e.wheel_m, 1.829, 1e-12);
  // Defaults: the stroke given by the gear, 8 % clearance, the atmosphere behind the exhaust.
  const Engine d = engine_of("bore = 18in\npressure = 200psi\n");
  EXPECT_NEAR(d.stroke_m, 0.66, 1e-12);
  EXPECT_NEAR(d.clearance, 0.08, 1e-12);
  EXPECT_NEAR(d.back_pa, kAtmospherePa, 1e-9);
  EXPECT_EQ(d.n, 1);
}

TEST(EngineData, BadEngineDataIsRefusedNamingIt) {
  struct Case {
    const char* file;
    const char* named;  // what the message must say
  };
  const Case cases[] = {
      {"pressure = 200psi\n", "bore is not given"},
      {"bore = 18in\n", "pressure is not given"},
      {"bore = 18in\npressure = 200psi\nclearance = -2\n",
       "line 3 (clearance) '-2': the clearance must not be negative"},
      {"bore = 18in\npressure = 200\n", "line 2 (pressure) '200': a pressure needs its unit"},
      {"bore = 18in\npressure = 100psia\nback-pressure = 120psia\n",
       "line 3 (back-pressure) '120psia': the back pressure must be below the steam chest"},
      {"bore = 18\npressure = 200psi\n", "line 1 (bore) '18': a length needs its unit"},
      {"bore = 18 furlongs\npressure = 200psi\n", "unknown unit 'furlongs'"},
      {"bore = 18in\npressure = 200psi\ncolour = green\n", "line 3: unknown key 'colour'"},
      {"bore = 18in\nbore = 19in\n", "line 2: bore is given twice (first at loco.engine line 1)"},
      {"bore 18in\n", "line 1: 'bore 18in' is not key = value"},
      {"bore = 18in\npressure = 200psi\ntemperature = 150C\n", "below the saturation temperature"},
      {"bore = 18in\npressure = 200psi\nn = 3\n", "line 3 (n) '3': the exponent"},
      {"bore = -18in\npressure = 200psi\n", "the bore must be more than 0"},
  };
  for (const Case& c : cases) {
    try {
      engine_of(c.file);
      ADD_FAILURE() << "accepted: " << c.file;
    } catch (const EngineError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
          << "message: " << error.what() << "\nwanted: " << c.named;
    }
  }
}

}  // namespace
}  // namespace marvane::engine
