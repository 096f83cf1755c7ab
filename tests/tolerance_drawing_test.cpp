// Tolerance on the drawings: the ovals of gears made to tolerance behind the drawing's ovals,
// the bands about the events' curves, and the report's page.
#include "app/commands/tolerance_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/commands/commands.h"
#include "app/commands/drawing_options.h"
#include "app/commands/notch_table.h"
#include "drawing/oval_drawing.h"
#include "run_binary.h"

namespace marvane {
namespace {

using drawing::Mark;
using drawing::Polyline;

// Gives one tolerance t to the dimensions that made_dimensions lists for this gear. The rest keep
// what a default Tolerances holds, so they do not vary.
tolerance::Tolerances every_made(const locodata& gear, double t) {
  tolerance::Tolerances tol;
  for (int f : tolerance::made_dimensions(gear)) tol.field[f] = t;
  return tol;
}

// The closed outlines of a figure's layer, by its name.
std::vector<const Polyline*> on_layer(const drawing::Figure& figure, const std::string& name) {
  // The pointers reach into figure.marks, so the figure must outlive the result. A mark names its
  // layer by index, and marks of another shape, such as text, are passed over.
  std::vector<const Polyline*> lines;
  for (const Mark& mark : figure.marks)
    if (figure.layers[mark.layer].name == name)
      if (const auto* line = std::get_if<Polyline>(&mark.shape)) lines.push_back(line);
  return lines;
}

// Each text mark is searched by itself, so a phrase that is split over two marks is not found.
// Spaces and letter case must match exactly.
bool page_says(const std::vector<drawing::Sheet>& pages, const std::string& words) {
  for (const drawing::Sheet& page : pages)
    for (const drawing::View& view : page.views)
      for (const Mark& mark : view.figure.marks)
        if (const auto* text = std::get_if<drawing::Text>(&mark.shape))
          if (text->text.find(words) != std::string::npos) return true;
  return false;
}

TEST(ToleranceDrawing, MadeGearsOvalsStandPaleBehindEachOval) {
  const locodata gear = demonstration_gear();
  const std::vector<double> angles = {20, -20};
  const drawing::OvalBand band = oval_band(gear, angles, every_made(gear, 0.01), 6, 3);
  const drawing::OvalSheet drawn =
      drawing::oval_sheet(gear, angles, drawing::LengthUnit::Inch, std::nullopt, &band);
  const drawing::Figure& diagram = drawn.sheet.views[0].figure;
  // The layers are numbered from 1, one for each slide angle, and each holds one outline per made
  // gear: two angles and 6 gears give 12 outlines. The assertion stops the test before pale[0] is
  // read from an empty list.
  for (const char* layer : {"BAND_OVAL_1", "BAND_OVAL_2"}) {
    const auto pale = on_layer(diagram, layer);
    ASSERT_EQ(pale.size(), 6u) << layer;
    EXPECT_EQ(pale[0]->points.size(), 360u);
  }
  // Under the drawing's oval: every band mark comes before it.
  std::size_t last_band = 0, first_oval = diagram.marks.size();
  // One pass finds the last mark on a band layer and the first outline on OVAL_1. The position in
  // the list settles what lies under what, so these two indices are enough.
  for (std::size_t i = 0; i < diagram.marks.size(); i++) {
    const std::string& name = diagram.layers[diagram.marks[i].layer].name;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the name begins with BAND_.
    if (name.rfind("BAND_", 0) == 0) last_band = i;
    if (name == "OVAL_1" && std::holds_alternative<Polyline>(diagram.marks[i].shape))
      first_oval = std::min(first_oval, i);
  }
  EXPECT_LT(last_band, first_oval);
  // Paler than the pen of its oval.
  const auto colour = [&](const std::string& name) {
    // The sum of the three parts serves as brightness. A layer that is not there gives -1, so a
    // missing band layer cannot pass as the paler one.
    for (const drawing::Layer& layer : diagram.layers)
      if (layer.name == name) return layer.colour.r + layer.colour.g + layer.colour.b;
    return -1.0;
  };
  EXPECT_GT(colour("BAND_OVAL_1"), colour("OVAL_1"));
  EXPECT_TRUE(page_says({drawn.sheet}, "faint: the ovals of 6 gears made to uniform +-0.0100"));
}

TEST(ToleranceDrawing, EventBandsHoldTheDrawingsCurve) {
  const locodata gear = demonstration_gear();
  const PortFace face = port_face(gear, 0, Admission::Outside);
  const std::vector<double> angles = {-25, -15, 15, 25};
  // The study runs once without a sample count and once with 200, and the band must hold the curve
  // both ways.
  for (const std::optional<int> samples : {std::optional<int>(), std::optional<int>(200)}) {
    const ToleranceStudy study =
        tolerance_study(gear, face, angles, every_made(gear, 0.005), samples, 1);
    const std::vector<NotchRow> rows = notch_table(gear, face, angles);
    for (const drawing::CurveBand& band : curve_bands(study)) {
      // Only these two curves are compared, since the nominal figure below is picked from the row
      // by layer name. The cut-off is optional in the row and must be present at all four angles.
      if (band.layer != "FRONT_LEAD" && band.layer != "BACK_CUT_OFF") continue;
      for (std::size_t j = 0; j < angles.size(); j++) {
        // Either edge may be absent at an angle, so both are checked before they are dereferenced.
        ASSERT_TRUE(band.lo[j] && band.hi[j]) << band.layer;
        const double nominal = band.layer == "FRONT_LEAD" ? rows[j].events.row.front_lead
                                                          : *rows[j].events.row.back_cut;
        // Both comparisons are strict: a band of no width, with its edges on the nominal curve,
        // would fail.
        EXPECT_LT(*band.lo[j], nominal) << band.layer << " at " << angles[j];
        EXPECT_GT(*band.hi[j], nominal) << band.layer << " at " << angles[j];
      }
    }
    const drawing::EventsPlot plot = drawing::events_plot(rows, drawing::LengthUnit::Inch);
    drawing::EventsSheet sheet = drawing::events_sheet(plot, "events");
    // The bands go onto a sheet that is already laid out, and take the same plot the sheet was
    // made from.
    drawing::draw_curve_bands(&sheet, plot, curve_bands(study), "pale bands");
    const auto outline = on_layer(sheet.sheet.views.back().figure, "BAND_FRONT_LEAD");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(outline[0]->closed);
    // The outline has a lower and an upper edge with a point on each at every angle, so four
    // angles give 8 points.
    EXPECT_EQ(outline[0]->points.size(), 2 * angles.size());
  }
}

TEST(ToleranceDrawing, ReportPageRanksTheDimensionsAndGivesEveryNotch) {
  ChosenGear gear;
  gear.gear = demonstration_gear();
  const PortFace face = port_face(gear.gear, 0, Admission::Outside);
  tolerance::Tolerances tol;
  // The field is set by its index here, and the page's "on gh" below fails if the order of the
  // dimensions shifts.
  tol.field[11] = 0.004;  // gh
  const auto pages =
      tolerance_pages(gear, tolerance_study(gear.gear, face, {-20, 20}, tol, std::nullopt, 1));
  EXPECT_TRUE(page_says(pages, "Marvane_demo: tolerance and wear"));
  EXPECT_TRUE(page_says(pages, "uniform +-0.0040 on gh"));
  // gh is the only dimension with a tolerance, so it carries the whole spread.
  EXPECT_TRUE(page_says(pages, "gh       0.0040  100.0%"));
  // The angles are padded to seven characters, so -20.0 has two spaces before it and 20.0 has
  // three. The words end at +- and leave the size of the spread unchecked.
  EXPECT_TRUE(page_says(pages, "  -20.0  0.0704 +-"));
  EXPECT_TRUE(page_says(pages, "   20.0  0.0226 +-"));
}

TEST(ToleranceDrawing, DrawAndReportTakeTheToleranceOptions) {
  const std::string folder = ::testing::TempDir() + "/tolerance_drawing";
  std::filesystem::create_directories(folder);
  // Runs a command in this process and returns its exit status and error text. The normal output
  // is dropped.
  const auto run = [](std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = run_command(args, out, err);
    return std::make_pair(status, err.str());
  };
  // Counts the places where <path opens in the SVG text, stepping one character past each find so
  // that none is counted twice.
  const auto paths = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("<path"); at != std::string::npos;
         at = text.find("<path", at + 1))
      count++;
    return count;
  };
  const std::string plain = folder + "/plain.svg", banded = folder + "/banded.svg";
  EXPECT_EQ(run({"draw", "ovals", "--gear", "demo", "--output", plain}).first, 0);
  EXPECT_EQ(run({"draw", "ovals", "--gear", "demo", "--tol", "0.01", "--samples", "3", "--output",
                 banded})
                .first,
            0);
  // Three made gears' ovals at each of the three default slide angles, and the legend's note.
  EXPECT_GE(paths(read_text(banded)), paths(read_text(plain)) + 9);
  // A sample count without --tol is refused with status 2, and the message names the option.
  const auto refused = run(
      {"draw", "events", "--gear", "demo", "--samples", "30", "--output", folder + "/events.svg"});
  EXPECT_EQ(refused.first, 2);
  EXPECT_NE(refused.second.find("--samples"), std::string::npos);
  // The message repeats the argument as it was typed, and the refusal comes before a report is
  // written.
  const auto negative =
      run({"report", "--gear", "demo", "--tol", "cb=-1", "--output", folder + "/report.pdf"});
  EXPECT_EQ(negative.first, 2);
  EXPECT_NE(negative.second.find("cb=-1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/report.pdf"));
}

}  // namespace
}  // namespace marvane
