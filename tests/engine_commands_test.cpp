// Whole runs of the commands that reach from the valve events to the engine: marvane indicator
// and marvane zeuner, the engine's columns of marvane events, the engine's plots and report
// pages; their numbers against the engine model and each other, and bad engine data refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/eccentric.h"
#include "engine/engine.h"
#include "engine/notch_engine.h"
#include "engine/quantity.h"
#include "gear/notch.h"
#include "gear/record_format.h"
#include "gear/sweep.h"
#include "run_binary.h"

namespace marvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Rounding to six decimals moves a printed value by at most 0.5e-6, so 1.5e-6 leaves some room for
// floating-point error while still catching a change of two in the last printed decimal.
constexpr double kSixDecimals = 1.5e-6;  // CSV and JSON carry six decimals

// Neither the clearance nor the back pressure is given here, so runs with these arguments take the
// command's defaults for both. demo_engine() states those defaults itself, and has to be changed
// together with this list.
const std::vector<std::string> kEngineArgs = {"--bore",  "4.5in", "--pressure", "100psi",
                                              "--wheel", "24in",  "--speed",    "10mph"};

// What a tool prints to standard output, such as pdftotext reading a PDF the program drew.
std::string tool_says(const std::string& command) {
  // The command goes through a shell. If the pipe cannot be opened the result is an empty string,
  // which makes a caller looking for words in it fail with its own message.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  // fread does not end the buffer with a null, so the count it returns is what says how much to
  // append; a count of 0, at the end of the output, ends the loop.
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// The final "-" sends the text to standard output instead of a file beside the PDF. The quotes let
// the path hold blanks, but it must not hold a single quote itself.
std::string pdf_text(const std::string& path) {
  return tool_says("pdftotext '" + path + "' -");
}

// The first list is taken by value, so the caller's list stays as it was and kEngineArgs can be
// shared between runs. The extra arguments go at the end: three for the command and the eight of
// kEngineArgs make eleven, in that order.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The engine of kEngineArgs on the demonstration gear, as the model has it.
engine::Engine demo_engine() {
  engine::Engine e;
  e.bore_m = 4.5 * engine::kMetresPerInch;
  // The stroke is not among the command line's engine data: it follows from the gear as twice ab,
  // the 8.50 in that the table output is checked for.
  e.stroke_m = 2 * demonstration_gear().ab * engine::kMetresPerInch;
  e.clearance = 0.08;
  // The model works in absolute pressures, whereas "100psi" on the command line is above the
  // atmosphere. Adding the atmosphere gives about 114.7 psi absolute; without it the expected
  // figures would belong to a weaker engine.
  e.chest_pa = 100 * engine::kPaPerPsi + engine::kAtmospherePa;
  e.back_pa = engine::kAtmospherePa;
  e.wheel_m = 24 * engine::kMetresPerInch;
  e.speed_m_s = 10 * engine::kMetresPerSecondPerMph;
  return e;
}

// Computes the expected values without running the binary: the valve events of one notch at slide
// angle w, then the engine model on those events. The result is dereferenced unchecked, so w must
// be a notch that has an indicator diagram. The tractive effort and power inside it are optional
// too, and are there because demo_engine() sets the wheel and the speed.
engine::IndicatorFigures demo_figures(double w) {
  const locodata gear = demonstration_gear();
  const NotchRow row = notch_row(gear, port_face(gear, 0, Admission::Outside), w);
  return *engine::engine_at_notch(demo_engine(), row.events).figures;
}

// The indicator command's CSV as figure/end -> value.
std::map<std::string, double> indicator_values(const std::string& csv) {
  std::map<std::string, double> values;
  const std::vector<std::string> lines = lines_of(csv);
  EXPECT_FALSE(lines.empty());
  // EXPECT_FALSE records the failure but lets the function go on, so this return is what keeps
  // lines[0] from being read in an empty list.
  if (lines.empty()) return values;
  EXPECT_EQ(lines[0], "figure,end,value,unit");
  for (std::size_t i = 1; i < lines.size(); i++) {
    // The fourth column, the unit, is left unread. A value that is not a number makes std::stod
    // throw, which ends the test as a failure, as does at() in the callers when a figure is
    // absent.
    std::stringstream in(lines[i]);
    std::string figure, end, value;
    std::getline(in, figure, ',');
    std::getline(in, end, ',');
    std::getline(in, value, ',');
    values[figure + "/" + end] = std::stod(value);
  }
  return values;
}

TEST(IndicatorCommand, FiguresOfBothEndsAndTheEngineInEveryFormat) {
  TempFolder folder;
  const engine::IndicatorFigures f = demo_figures(20);
  const BinaryRun csv = run_marvane(
      folder.path(), with({"indicator", "--angle", "20", "--format", "csv"}, kEngineArgs));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::map<std::string, double> v = indicator_values(csv.out);
  EXPECT_NEAR(v.at("mean_effective_pressure/front"), f.front.mep_pa / engine::kPaPerPsi,
              kSixDecimals);
  EXPECT_NEAR(v.at("mean_effective_pressure/back"), f.back.mep_pa / engine::kPaPerPsi,
              kSixDecimals);
  EXPECT_NEAR(v.at("tractive_effort/engine"), *f.tractive_effort_n / engine::kNewtonsPerLbf,
              kSixDecimals);
  EXPECT_NEAR(v.at("indicated_power/engine"), *f.power_w / engine::kWattsPerHp, kSixDecimals);
  EXPECT_NEAR(v.at("steam_mass/front"), f.front.steam_kg / engine::kKgPerLb, kSixDecimals);
  // Worked out by hand from the usual rating formula instead of the model: 0.85 x pressure x bore
  // squared x stroke / wheel diameter. In psi and inches that is 0.85 x 100 x 20.25 x 8.5 / 24,
  // about 609.61 lbf.
  EXPECT_NEAR(v.at("rated_tractive_effort/engine"),
              0.85 * 100 * 4.5 * 4.5 * 2 * demonstration_gear().ab / 24, 1e-5);

  const BinaryRun json = run_marvane(
      folder.path(), with({"indicator", "--angle", "20", "--format", "json"}, kEngineArgs));
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = Json::parse(json.out);
  // JSON is compared with the CSV value, not with the model. Both carry the same six decimals, so
  // they should agree far more closely than kSixDecimals.
  EXPECT_NEAR(doc["front"]["mean_effective_pressure"].get<double>(),
              v.at("mean_effective_pressure/front"), 1e-9);
  EXPECT_EQ(doc["units"]["mean_effective_pressure"], "psi");
  EXPECT_EQ(doc["units"]["tractive_effort"], "lbf");

  // SI units: the same engine in bar and kilonewtons.
  const BinaryRun si = run_marvane(
      folder.path(),
      with({"indicator", "--angle", "20", "--format", "csv", "--units", "si"}, kEngineArgs));
  ASSERT_EQ(si.status, 0) << si.err;
  EXPECT_NEAR(indicator_values(si.out).at("mean_effective_pressure/front"), f.front.mep_pa / 1e5,
              kSixDecimals);

  // With no --format the command prints its table for reading, so labels and units are looked for
  // instead of parsed values.
  const BinaryRun table =
      run_marvane(folder.path(), with({"indicator", "--angle", "20"}, kEngineArgs));
  ASSERT_EQ(table.status, 0) << table.err;
  for (const char* said :
       {"mean effective pressure (psi)", "tractive effort (lbf)", "indicated power (hp)",
        "steam per stroke (lb)", "compression-end pressure (psia)", "4.50 x 8.50 in cylinders"})
    EXPECT_NE(table.out.find(said), std::string::npos) << said << "\n" << table.out;
}

TEST(IndicatorCommand, DrawsThePvDiagramAndRefusesAFormatItCannotDraw) {
  TempFolder folder;
  for (const char* name : {"pv.svg", "pv.pdf", "pv.png"}) {
    const std::string path = (fs::path(folder.path()) / name).string();
    const BinaryRun run = run_marvane(
        folder.path(), with({"indicator", "--angle", "-15", "--output", path}, kEngineArgs));
    ASSERT_EQ(run.status, 0) << run.err;
    // The size only rules out an empty or barely started file; what the drawing says is checked
    // below, through the text of the PDF.
    EXPECT_GT(fs::file_size(path), 1000u) << name;
  }
  const std::string text = pdf_text((fs::path(folder.path()) / "pv.pdf").string());
  for (const char* said :
       {"cylinder pressure (psia)", "cylinder volume, clearance included (cu ft)", "front cut-off",
        "back compression", "mean effective pressure, psi"})
    EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;

  // DXF is a format the drawing layer can write for other sheets, so the refusal has to come from
  // this command. It must also come before the output file is created, hence the check that no
  // file is there.
  const std::string dxf = (fs::path(folder.path()) / "pv.dxf").string();
  const BinaryRun refused = run_marvane(
      folder.path(), with({"indicator", "--angle", "20", "--output", dxf}, kEngineArgs));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(".svg, .pdf or .png"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dxf));
}

TEST(IndicatorCommand, BadEngineDataIsRefusedNamingIt) {
  TempFolder folder;
  // The faulty entry stands on the fourth line on purpose, since the expected message names the
  // file, the line number and the key. Adding a line above it changes that number.
  write_text((fs::path(folder.path()) / "bad.engine").string(),
             "bore = 4.5in\npressure = 100psi\nclearance = 8 %\nback-pressure = 15\n");
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  // The cases run from missing or malformed data to values that clash. 7bara is about 101.5 psi
  // absolute, just above the chest's 100psia, so that case also shows that pressures are compared
  // after conversion. The last one has valid data and fails only at the notch, where steam would
  // be compressed into no volume.
  const Case cases[] = {
      {{"--pressure", "100psi"}, "the engine's bore is not given"},
      {{"--bore", "4.5in", "--pressure", "100psi", "--clearance", "-3"},
       "--clearance '-3': the clearance must not be negative"},
      {{"--bore", "4.5in", "--pressure", "100"}, "--pressure '100': a pressure needs its unit"},
      {{"--bore", "4.5in", "--pressure", "100psia", "--back-pressure", "7bara"},
       "--back-pressure '7bara': the back pressure must be below the steam chest pressure"},
      {{"--engine", "bad.engine"}, "bad.engine line 4 (back-pressure) '15': a pressure needs"},
      {{"--engine", "missing.engine"}, "--engine 'missing.engine': cannot be read"},
      {{"--bore", "4.5in", "--pressure", "100psi", "--clearance", "0"},
       "no clearance, yet the exhaust closes"},
  };
  for (const Case& c : cases) {
    const BinaryRun run = run_marvane(folder.path(), with({"indicator", "--angle", "20"}, c.args));
    // Only a non-zero status is asked for here, because the cases do not share one: the two runs
    // after the loop pin down 2 and 1.
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err << "\nwanted: " << c.named;
  }
  // Engine data that cannot work are the command line's fault; a notch without a diagram is not.
  EXPECT_EQ(run_marvane(folder.path(), {"indicator", "--angle", "20", "--pressure", "1psi"}).status,
            2);
  EXPECT_EQ(run_marvane(folder.path(), with({"indicator", "--angle", "20", "--clearance", "0"},
                                            {"--bore", "4in", "--pressure", "100psi"}))
                .status,
            1);
}

TEST(EventsCommand, EngineDataAddTheEnginesFiguresToEveryRow) {
  TempFolder folder;
  const BinaryRun run = run_marvane(
      folder.path(), with({"events", "--angles", "-20:20:10", "--format", "csv"}, kEngineArgs));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  // The range -20:20:10 gives five notches, and the header makes six lines, so the row of 20
  // degrees is the last, at index 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find(",failure,front_mep_psi,back_mep_psi,tractive_effort_lbf,"
                          "indicated_power_hp,front_steam_lb,back_steam_lb,engine_failure"),
            std::string::npos)
      << lines[0];
  // The row of 20 degrees holds the indicator command's figures.
  const engine::IndicatorFigures f = demo_figures(20);
  std::vector<std::string> fields;
  std::stringstream in(lines[5]);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  // The header names 29 columns up to engine_failure, but getline yields no field after a trailing
  // comma. When the engine has not failed, that last column is empty and 28 fields are read. Index
  // 22 is the front mean effective pressure and 24 the tractive effort.
  ASSERT_GE(fields.size(), 28u);
  EXPECT_NEAR(std::stod(fields[22]), f.front.mep_pa / engine::kPaPerPsi, kSixDecimals);
  EXPECT_NEAR(std::stod(fields[24]), *f.tractive_effort_n / engine::kNewtonsPerLbf, kSixDecimals);

  // Without wheels there is no tractive effort or power, and no column for them.
  const BinaryRun bare = run_marvane(
      folder.path(), {"events", "--angle", "20", "--bore", "4.5in", "--pressure", "100psi"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(bare.out.find("mep psi"), std::string::npos) << bare.out;
  EXPECT_EQ(bare.out.find("eff. lbf"), std::string::npos) << bare.out;
  // A notch without a diagram says why in its row, and the run fails as for a row that failed.
  const BinaryRun trapped =
      run_marvane(folder.path(), {"events", "--angles", "10:20:10", "--bore", "4.5in", "--pressure",
                                  "100psi", "--clearance", "0"});
  EXPECT_EQ(trapped.status, 1);
  const std::vector<std::string> rows = lines_of(trapped.out);
  ASSERT_EQ(rows.size(), 7u) << trapped.out;
  EXPECT_NE(rows[5].find("       -  engine: no clearance, yet the exhaust closes"),
            std::string::npos)
      << rows[5];
  // Without engine data the table is as it always was.
  const BinaryRun plain = run_marvane(folder.path(), {"events", "--angle", "20"});
  EXPECT_EQ(plain.out.find("mep"), std::string::npos);
  EXPECT_EQ(plain.out.find("engine:"), std::string::npos);
}

TEST(ZeunerCommand, EquivalentEccentricBesideTheGearAndItsDiagram) {
  TempFolder folder;
  const BinaryRun run = run_marvane(folder.path(), {"zeuner", "--angle", "20", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json doc = Json::parse(run.out);
  const locodata gear = demonstration_gear();
  // The expected eccentric is derived from the valve travel over a whole sweep of the crank at
  // this slide angle, the same way for every value compared below.
  const Sweep s = sweep(gear, 20);
  const engine::EquivalentEccentric e = engine::equivalent_eccentric(s.valtrav.data());
  EXPECT_NEAR(doc["eccentric"]["radius"].get<double>(), e.radius, kSixDecimals);
  EXPECT_NEAR(doc["eccentric"]["advance_deg"].get<double>(), e.advance_deg, kSixDecimals);
  // The lead of the harmonic motion is the eccentric's x less the lap, plus its mean.
  const Json lead = doc["events"][0];
  EXPECT_EQ(lead["event"], "lead");
  EXPECT_NEAR(lead["harmonic_front"].get<double>(), e.mean + e.x - gear.lap, kSixDecimals);
  // The locus runs through the notches, backward ones with the crank turning the other way.
  ASSERT_EQ(doc["locus"].size(), 21u);
  // The notches go from -25 in steps of 2.5, so index 18 is -25 + 45 = 20. Indexes 0 and 20 are
  // the two ends, full backward and full forward, whose y must have opposite signs.
  const Json& at_20 = doc["locus"][18];
  EXPECT_EQ(at_20["slide_angle"].get<double>(), 20);
  // The largest of the higher harmonics is given as a percentage of the eccentric's radius, hence
  // the factor of 100.
  EXPECT_NEAR(at_20["largest_higher_pct"].get<double>(),
              100 * *std::max_element(e.higher.begin(), e.higher.end()) / e.radius, kSixDecimals);
  EXPECT_LT(doc["locus"][0]["y"].get<double>(), 0);
  EXPECT_GT(doc["locus"][20]["y"].get<double>(), 0);

  const std::string pdf = (fs::path(folder.path()) / "z.pdf").string();
  const BinaryRun drawn = run_marvane(folder.path(), {"zeuner", "--angle", "-20", "--output", pdf});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const std::string text = pdf_text(pdf);
  for (const char* said : {"front cut-off", "front release", "back dead centre", "clockwise"})
    EXPECT_NE(text.find(said), std::string::npos) << said;

  // A range reads first:last:step, so 1:2:0 has a step of 0 and could never reach its end. It gets
  // status 2, as unusable engine data do.
  const BinaryRun bad =
      run_marvane(folder.path(), {"zeuner", "--angle", "20", "--angles", "1:2:0"});
  EXPECT_EQ(bad.status, 2);
}

TEST(DrawEventsAndReport, EngineDataAddTheEnginesPlotsAndPages) {
  TempFolder folder;
  const std::string plain = (fs::path(folder.path()) / "plain.pdf").string();
  const std::string engine = (fs::path(folder.path()) / "engine.pdf").string();
  ASSERT_EQ(run_marvane(folder.path(), {"draw", "events", "--output", plain}).status, 0);
  const BinaryRun drawn =
      run_marvane(folder.path(), with({"draw", "events", "--output", engine}, kEngineArgs));
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // The plain drawing must lack the engine's panels; otherwise finding them in the second one
  // would not show that the engine data brought them in.
  EXPECT_EQ(pdf_text(plain).find("Mean effective pressure"), std::string::npos);
  const std::string text = pdf_text(engine);
  for (const char* said : {"Mean effective pressure", "Tractive effort of two cylinders",
                           "Indicated power of two cylinders", "Steam per stroke"})
    EXPECT_NE(text.find(said), std::string::npos) << said;
  // A4 is 210 x 297 mm, and at 72 points to 25.4 mm that is 595.276 x 841.89. The width comes
  // first, so the smaller number there means the sheet is upright.
  EXPECT_NE(tool_says("pdfinfo '" + engine + "'").find("595.276 x 841.89 pts (A4)"),
            std::string::npos)
      << "an upright A4 sheet";

  const std::string report = (fs::path(folder.path()) / "r.pdf").string();
  const std::string with_engine = (fs::path(folder.path()) / "re.pdf").string();
  ASSERT_EQ(run_marvane(folder.path(), {"report", "--output", report}).status, 0);
  ASSERT_EQ(
      run_marvane(folder.path(), with({"report", "--output", with_engine}, kEngineArgs)).status, 0);
  // Reads the number after "Pages:" in what pdfinfo prints; the six skipped characters are that
  // label, and std::stoi passes over the blanks that follow. The result is -1 when there is no
  // such line, which the check for more than 0 pages catches.
  const auto pages = [](const std::string& path) {
    const std::string info = tool_says("pdfinfo '" + path + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  };
  EXPECT_GT(pages(report), 0);
  // Comparing with the plain report instead of a fixed count lets the rest of the report grow. The
  // two pages added are the indicator diagrams and the plots over the slide angle, looked for by
  // their titles below.
  EXPECT_EQ(pages(with_engine), pages(report) + 2);
  const std::string said = pdf_text(with_engine);
  EXPECT_NE(said.find("indicator diagrams at five notches"), std::string::npos);
  EXPECT_NE(said.find("the engine over the slide angle"), std::string::npos);
}

}  // namespace
}  // namespace marvane
