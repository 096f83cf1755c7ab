// Whole runs of the commands with lengths in inches and millimetres: the record's unit and the
// unit shown, lengths typed in either unit or as fractions, the units every output names, and
// drawings at true size in the unit shown.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/unit_options.h"
#include "gear/record_format.h"
#include "run_binary.h"

namespace marvane {
namespace {

using Json = nlohmann::json;

constexpr double kMm = 25.4;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The JSON a command prints, its run having succeeded.
Json json_of(const std::string& folder, const std::vector<std::string>& args) {
  const BinaryRun run = run_marvane(folder, with(args, {"--format", "json"}));
  EXPECT_EQ(run.status, 0) << run.err;
  return Json::parse(run.out);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

TEST(CommandUnits, EveryDimensionGoesToMillimetresAndBackWithinAMillionth) {
  // Given the demonstration gear, in inches
  const locodata inches = demonstration_gear();
  // When it is taken to millimetres, and back
  const locodata mm =
      gear_converted(inches, units::LengthUnit::Inch, units::LengthUnit::Millimetre);
  const locodata back = gear_converted(mm, units::LengthUnit::Millimetre, units::LengthUnit::Inch);
  // Then every dimension is 25.4 times as many millimetres and comes back as it was; the slide's
  // kind is no length
  for (const Dimension& d : kDimensions) {
    EXPECT_NEAR(mm.*d.field, inches.*d.field * kMm, 1e-6) << d.name;
    EXPECT_NEAR(back.*d.field, inches.*d.field, 1e-6) << d.name;
  }
  EXPECT_EQ(mm.slide, inches.slide);

  // and so does the record a command prints: shown in mm from inches, and shown in inches from
  // that gear typed in mm
  const TempFolder folder;
  const Json shown = json_of(folder.path(), {"events", "--angle", "20", "--show", "mm"});
  std::vector<std::string> typed = {"events", "--angle", "20", "--unit", "mm", "--show", "in"};
  for (const Dimension& d : kDimensions) {
    const double value = shown["gear"][std::string(d.name)].get<double>();
    EXPECT_NEAR(value, inches.*d.field * kMm, 1e-6) << d.name;
    std::ostringstream setting;
    setting.precision(17);
    setting << d.name << "=" << value;
    typed.insert(typed.end(), {"--set", setting.str()});
  }
  const Json round = json_of(folder.path(), typed);
  for (const Dimension& d : kDimensions)
    EXPECT_NEAR(round["gear"][std::string(d.name)].get<double>(), inches.*d.field, 1e-6) << d.name;
}

TEST(CommandUnits, LengthsTypedAsFractionsOrInEitherUnitAreTheirValues) {
  const TempFolder folder;
  const struct {
    std::vector<std::string> args;
    const char* field;
    double value;  // in the unit shown
  } cases[] = {
      {{"--set", "lap=3/32"}, "lap", 0.09375},
      {{"--set", "ab=1 1/16"}, "ab", 1.0625},
      {{"--set", "ab=4-1/4"}, "ab", 4.25},
      {{"--set", "pn=508mm"}, "pn", 20},
      {{"--set", "lap=1/8in", "--unit", "mm"}, "lap", 3.175},
      {{"--set", "lap=3/32", "--show", "mm"}, "lap", 0.09375 * kMm},
  };
  for (const auto& c : cases) {
    const Json json = json_of(folder.path(), with({"events", "--angle", "20"}, c.args));
    EXPECT_NEAR(json["gear"][c.field].get<double>(), c.value, 1e-12) << c.args[1];
  }
  // The other lengths typed on the command line are read the same way.
  const Json lapped =
      json_of(folder.path(), {"events", "--angle", "20", "--exhaust-lap", "1/32", "--show", "mm"});
  EXPECT_NEAR(lapped["options"]["exhaust_lap"].get<double>(), kMm / 32, 1e-12);
  const Json tolerated = json_of(
      folder.path(), {"tolerance", "--angle", "20", "--tol", "1/64", "--pin-clearance", "0.1mm"});
  EXPECT_NEAR(tolerated["tolerances"]["pin_clearance"].get<double>(), 0.1 / kMm, 1e-12);
}

TEST(CommandUnits, ShownInMillimetresEveryLengthIsScaledAndEveryPerCentAndAngleKept) {
  // Given the notch table of the same gear shown in inches and in millimetres
  const TempFolder folder;
  const std::vector<std::string> args = {"events", "--angles", "-20:20:20", "--format", "csv"};
  const std::vector<std::string> in = lines_of(run_marvane(folder.path(), args).out);
  const std::vector<std::string> mm =
      lines_of(run_marvane(folder.path(), with(args, {"--show", "mm"})).out);
  ASSERT_EQ(in.size(), 4u);
  ASSERT_EQ(mm.size(), 4u);
  const std::vector<std::string> names_in = fields_of(in[0]), names_mm = fields_of(mm[0]);
  ASSERT_EQ(names_in.size(), names_mm.size());
  for (std::size_t row = 1; row < in.size(); row++) {
    const std::vector<std::string> a = fields_of(in[row]), b = fields_of(mm[row]);
    ASSERT_EQ(a.size(), names_in.size() - 1) << in[row];  // the failure column left empty
    for (std::size_t c = 0; c < a.size(); c++) {
      const std::string& name = names_in[c];
      // Then a length column is named in mm and holds 25.4 times the inches (six decimals each);
      // the others hold the same figures
      if (name.ends_with("_in")) {
        EXPECT_EQ(names_mm[c], name.substr(0, name.size() - 3) + "_mm");
        EXPECT_NEAR(std::stod(b[c]), std::stod(a[c]) * kMm, 1e-5 * kMm) << name;
      } else {
        EXPECT_EQ(names_mm[c], name);
        EXPECT_NEAR(std::stod(b[c]), std::stod(a[c]), 2e-6) << name;
      }
    }
  }
}

TEST(CommandUnits, TheEnginesFiguresAreTheSameWhateverUnitTheGearIsShownIn) {
  // Given the indicator diagram's figures, the stroke twice the crank by default
  const TempFolder folder;
  const std::vector<std::string> args = {"indicator",  "--angle", "20",       "--bore", "18in",
                                         "--pressure", "200psi",  "--format", "csv"};
  const BinaryRun in = run_marvane(folder.path(), args);
  const BinaryRun mm = run_marvane(folder.path(), with(args, {"--show", "mm"}));
  ASSERT_EQ(in.status, 0) << in.err;
  // Then the gear shown in mm gives the engine the same stroke and every figure the same
  EXPECT_EQ(mm.out, in.out);
}

TEST(CommandUnits, EveryFormatOfEveryCommandNamesItsUnits) {
  // Given each command in each of its formats, lengths shown in millimetres
  const TempFolder folder;
  const std::vector<std::string> engine = {"--bore", "18in", "--pressure", "200psi"};
  const struct {
    std::vector<std::string> command;
    std::vector<std::string> formats;
    const char* table_says;  // in the table
    const char* csv_says;    // in the CSV
  } cases[] = {
      {{"events", "--angle", "20"},
       {"table", "csv", "json"},
       "      deg       mm       mm        %",
       "slide_angle_deg,front_lead_mm,"},
      {{"trace", "--angle", "20"}, {"csv", "json"}, "", "crank_deg,piston_mm,piston_pct,"},
      {{"tolerance", "--angle", "20", "--tol", "0.005"},
       {"table", "csv", "json"},
       "lengths in mm",
       ",front_lead,mm,"},
      {{"zeuner", "--angle", "20"}, {"table", "json"}, "lengths in mm", ""},
      {with({"indicator", "--angle", "20"}, engine),
       {"table", "csv", "json"},
       "exhaust lap 0.000 mm",
       "mean_effective_pressure,front,"},
      {{"study", "--vary", "lap=0.40:0.44:0.02", "--over", "20"},
       {"table", "csv", "json"},
       "lengths in mm",
       "lap_mm,imbalance_pct,leadspread_mm,"},
      {{"optimise", "--vary", "lap", "--over", "20", "--evaluations", "60"},
       {"table", "csv", "json"},
       "dimensions in millimetres",
       ",unit\n"},
  };
  for (const auto& c : cases) {
    for (const std::string& format : c.formats) {
      SCOPED_TRACE(c.command[0] + " " + format);
      // When it runs
      const BinaryRun run =
          run_marvane(folder.path(), with(c.command, {"--show", "mm", "--format", format}));
      ASSERT_EQ(run.status, 0) << run.err;
      // Then a JSON has its units object, lengths in mm and the record in inches; a table and a
      // CSV say so where their readers look
      if (format == "json") {
        const Json units = Json::parse(run.out)["units"];
        EXPECT_EQ(units["lengths"], "mm") << units;
        EXPECT_EQ(units["record"], "in") << units;
        EXPECT_EQ(units["angles"], "degrees") << units;
      } else {
        const std::string says = format == "csv" ? c.csv_says : c.table_says;
        EXPECT_NE(run.out.find(says), std::string::npos) << says << "\n" << run.out;
        EXPECT_EQ(run.out.find("the gear's units"), std::string::npos) << run.out;
      }
    }
  }
}

TEST(CommandUnits, TablesShowLengthsToTheDecimalsAskedOrToASixtyFourth) {
  const TempFolder folder;
  const auto row = [&](const std::vector<std::string>& options) {
    const BinaryRun run = run_marvane(folder.path(), with({"events", "--angle", "20"}, options));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    return lines.size() == 5 ? lines[4] : std::string();
  };
  // The front lead 0.0226 in and port opening 0.6528 in, cut-off 76.9 % whatever the lengths do
  EXPECT_EQ(row({}).substr(9, 27), "    0.023    0.653     76.9");
  EXPECT_EQ(row({"--decimals", "5"}).substr(9, 27), "  0.02263  0.65275     76.9");
  EXPECT_EQ(row({"--fractions"}).substr(9, 27), "     1/64    21/32     76.9");
  EXPECT_EQ(row({"--show", "mm", "--decimals", "1"}).substr(9, 27), "      0.6     16.6     76.9");
  // and a study's lengths go the same way, its per cents and degrees as they were
  const std::vector<std::string> study =
      lines_of(run_marvane(folder.path(),
                           {"study", "--vary", "lap=0.40:0.40:1", "--over", "20", "--fractions"})
                   .out);
  ASSERT_EQ(study.size(), 3u);
  EXPECT_EQ(study[2].substr(0, 36), "       13/32       5.231        1/64");
  // and a CSV keeps its six decimals for other programs
  const std::vector<std::string> csv = {"events", "--angle", "20", "--format", "csv"};
  EXPECT_EQ(run_marvane(folder.path(), with(csv, {"--decimals", "2"})).out,
            run_marvane(folder.path(), csv).out);
}

TEST(CommandUnits, DrawingsShownInMillimetresAreAtTrueSizeAndSayBothUnits) {
  const TempFolder folder;
  const auto draw = [&](const std::string& file, const std::vector<std::string>& options) {
    const std::string path = folder.path() + "/" + file;
    const BinaryRun run =
        run_marvane(folder.path(), with({"draw", "gear", "--output", path}, options));
    EXPECT_EQ(run.status, 0) << run.err;
    return read_text(path);
  };
  // Given the gear drawn as DXF in inches and in millimetres
  const std::string dxf_in = draw("in.dxf", {});
  const std::string dxf_mm = draw("mm.dxf", {"--show", "mm"});
  // Then the DXF names its units, 1 inches and 4 millimetres
  EXPECT_NE(dxf_in.find("$INSUNITS\n 70\n1\n"), std::string::npos);
  EXPECT_NE(dxf_mm.find("$INSUNITS\n 70\n4\n"), std::string::npos);
  // and the crank ab is 4.25 in long, or 107.95 mm
  const auto crank_length = [](const std::string& dxf) {
    const std::size_t named = dxf.find("\n1000\nab\n");
    const auto value = [&](const char* code) {
      const std::size_t at = dxf.rfind(code, named);
      return std::stod(dxf.substr(at + std::string(code).size()));
    };
    return std::hypot(value("\n 11\n") - value("\n 10\n"), value("\n 21\n") - value("\n 20\n"));
  };
  EXPECT_NEAR(crank_length(dxf_in), 4.25, 1e-9);
  EXPECT_NEAR(crank_length(dxf_mm), 4.25 * kMm, 1e-9);
  // and the sheet says what the drawing is in and what the record is in
  EXPECT_NE(dxf_mm.find("lengths in millimetres; the gear record is in inches"), std::string::npos);
  EXPECT_EQ(dxf_in.find("the gear record is in"), std::string::npos);
  // An SVG is sized in millimetres, the same sheet at the same scale either way
  const std::string svg_in = draw("in.svg", {});
  const std::string svg_mm = draw("mm.svg", {"--show", "mm"});
  const auto size = [](const std::string& svg) {
    const std::size_t at = svg.find("width=\"");
    return svg.substr(at, svg.find(" viewBox", at) - at);
  };
  EXPECT_EQ(size(svg_mm), "width=\"297mm\" height=\"210mm\"");
  EXPECT_EQ(size(svg_mm), size(svg_in));
}

TEST(CommandUnits, BadLengthsAndUnitsAreRefusedNamingThem) {
  const TempFolder folder;
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"events", "--set", "lap=3/x"}, "--set lap '3/x'"},
      {{"events", "--set", "ab=4 1/4 1/2"}, "--set ab '4 1/4 1/2'"},
      {{"events", "--set", "ab=5/4 in 2"}, "--set ab"},
      {{"events", "--set", "slide=1mm"}, "--set slide=1mm"},
      {{"events", "--exhaust-lap", "1/0"}, "--exhaust-lap '1/0'"},
      {{"events", "--exhaust-lap", "1e308", "--show", "mm"}, "--exhaust-lap '1e308'"},
      {{"events", "--unit", "cm"}, "--unit 'cm'"},
      {{"events", "--show", "ft"}, "--show 'ft'"},
      {{"events", "--decimals", "12"}, "--decimals 12"},
      {{"events", "--show", "mm", "--fractions"}, "--fractions"},
      {{"tolerance", "--tol", "1/64ft"}, "--tol '1/64ft'"},
      {{"tolerance", "--pin-clearance", "thin"}, "--pin-clearance 'thin'"},
      {{"report", "--lead-min", "a", "--output", "r.pdf"}, "--lead-min 'a'"},
      {{"draw", "gear", "--show", "cm", "--output", "g.svg"}, "--show 'cm'"},
  };
  for (const auto& c : cases) {
    const BinaryRun run = run_marvane(folder.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.named << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.named;
  }
}

TEST(CommandUnits, AGearFoundShownInMillimetresIsSavedInTheRecordsUnit) {
  // Given a search shown in millimetres over a gear recorded in inches
  const TempFolder folder;
  const BinaryRun run =
      run_marvane(folder.path(), {"optimise", "--vary", "lap", "--over", "20", "--evaluations",
                                  "60", "--show", "mm", "--save", "MetricView"});
  ASSERT_EQ(run.status, 0) << run.err;
  // When the saved gear is read again in inches
  const Json saved = json_of(folder.path(), {"events", "--gear", "MetricView", "--angle", "20"});
  const Json demo = json_of(folder.path(), {"events", "--gear", "demo", "--angle", "20"});
  // Then its lengths are inches, as the record's others: the crank unchanged, the lap near its
  // start
  EXPECT_EQ(saved["gear"]["ab"], demo["gear"]["ab"]);
  EXPECT_NEAR(saved["gear"]["lap"].get<double>(), 0.43, 0.1);
}

}  // namespace
}  // namespace marvane
