// The drawing layer: the events plot against its reference picture, within a tolerance that
// survives anti-aliasing but not a curve out of place; scales and formats as the command line
// names them; gears and notches that cannot be placed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>

#include "app/commands/drawing_options.h"
#include "app/commands/notch_table.h"
#include "drawing/events_plot.h"
#include "drawing/gear_drawing.h"
#include "drawing/oval_drawing.h"
#include "drawing/render.h"
#include "png_compare.h"
#include "run_binary.h"

namespace marvane::drawing {
namespace {

std::vector<double> default_range() {
  std::vector<double> angles;
  for (int i = 0; i <= 20; i++) angles.push_back(-25 + 2.5 * i);
  return angles;
}

// The rows of the notch table as the command draw events takes them.
std::vector<NotchRow> rows(const std::vector<double>& angles) {
  const locodata gear = demonstration_gear();
  return notch_table(gear, port_face(gear, 0, Admission::Outside), angles);
}

RgbImage picture(const Sheet& sheet) {
  const TempFolder folder;
  const std::string path = folder.path() + "/picture.png";
  std::ofstream(path, std::ios::binary) << render(sheet, Format::Png, "test");
  return read_png(path);
}

const char* kTitle = "Marvane_demo: valve events over the slide angle";

class EventsPicture : public ::testing::Test {
 protected:
  EventsPlot plot = events_plot(rows(default_range()), LengthUnit::Inch);
  // The plot with the first curve of the lower panel moved up by `px` pixels, the panels'
  // ranges held as they were, so that nothing else moves.
  Sheet moved(double px) {
    const EventsSheet as_drawn = events_sheet(plot, kTitle);
    EventsPlot shifted = plot;
    for (std::size_t i = 0; i < shifted.panels.size(); i++)
      shifted.panels[i].y_range = as_drawn.axes[i].y;
    const double by = px * 25.4 / kPngDpi / as_drawn.axes[1].mm_per_y();
    for (std::optional<double>& v : shifted.panels[1].series[0].values) *v += by;
    return events_sheet(shifted, kTitle).sheet;
  }
};

TEST_F(EventsPicture, MatchesItsReference) {
  EXPECT_TRUE(matches_golden_within(picture(events_sheet(plot, kTitle).sheet), "events_demo"));
}

TEST_F(EventsPicture, ToleranceTakesTheShadesOfHalfAPixel) {
  EXPECT_TRUE(matches_golden_within(picture(moved(0.5)), "events_demo"));
  EXPECT_TRUE(matches_golden_within(picture(moved(-0.4)), "events_demo"));
}

TEST_F(EventsPicture, ACurveTwoPixelsOffFails) {
  EXPECT_FALSE(matches_golden_within(picture(moved(2)), "events_demo"));
}

// The chunks of a PNG file: type and data, each with its CRC checked.
std::vector<std::pair<std::string, std::string>> png_chunks(const std::string& png) {
  std::vector<std::pair<std::string, std::string>> chunks;
  auto number = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(png[at])) << 24 |
           std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t size = number(at);
    const std::string typed = png.substr(at + 4, 4 + size);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())),
              number(at + 8 + size))
        << typed.substr(0, 4);
    chunks.emplace_back(typed.substr(0, 4), typed.substr(4));
    at += 12 + size;
  }
  return chunks;
}

TEST(PngDrawing, CarriesItsResolutionSoThatItPrintsAtTrueSize) {
  // Given the events plot as a PNG
  const std::string png =
      render(events_sheet(events_plot(rows({-20, 0, 20}), LengthUnit::Inch), kTitle).sheet,
             Format::Png, "test");
  // Then a pHYs chunk after the header says 96 pixels to the inch (3780 to the metre) each way
  const auto chunks = png_chunks(png);
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, "IHDR");
  EXPECT_EQ(chunks[1].first, "pHYs");
  EXPECT_EQ(chunks[1].second, std::string("\0\0\x0e\xc4\0\0\x0e\xc4\x01", 9));
  EXPECT_EQ(chunks.back().first, "IEND");
  // And the file still reads as a picture
  const TempFolder folder;
  std::ofstream(folder.path() + "/p.png", std::ios::binary) << png;
  EXPECT_GT(read_png(folder.path() + "/p.png").width, 0);
}

TEST(DrawingScale, ReadAsEngineersWriteIt) {
  struct Case {
    const char* text;
    std::optional<double> factor;
  };
  for (const Case& c : std::initializer_list<Case>{{"1:5", 0.2},
                                                   {"2:1", 2},
                                                   {"0.25", 0.25},
                                                   {"1", 1},
                                                   {"1:0", std::nullopt},
                                                   {"0", std::nullopt},
                                                   {"-1:2", std::nullopt},
                                                   {"1:2:3", std::nullopt},
                                                   {"half", std::nullopt},
                                                   {"", std::nullopt}}) {
    const std::optional<Scale> scale = parse_scale(c.text);
    ASSERT_EQ(scale.has_value(), c.factor.has_value()) << c.text;
    if (scale) {
      EXPECT_DOUBLE_EQ(scale->factor, *c.factor) << c.text;
    }
  }
  EXPECT_EQ(parse_scale("0.2")->text, "1:5");
}

TEST(DrawingScale, LargestStandardScaleThatFits) {
  EXPECT_EQ(fitting_scale(100, 50, 277, 190).text, "2:1");
  EXPECT_EQ(fitting_scale(1270, 480, 277, 170).text, "1:5");
  EXPECT_EQ(fitting_scale(277, 190, 277, 190).text, "1:1");
}

TEST(DrawingFormat, FollowsTheExtension) {
  EXPECT_EQ(format_of("gear.svg"), Format::Svg);
  EXPECT_EQ(format_of("out/Gear.PDF"), Format::Pdf);
  EXPECT_EQ(format_of("a.b.png"), Format::Png);
  EXPECT_EQ(format_of("gear.dxf"), Format::Dxf);
  EXPECT_FALSE(format_of("gear.jpg"));
  EXPECT_FALSE(format_of("gear"));
  EXPECT_FALSE(format_of("svg"));
}

TEST(DrawingFormat, AMarkThatIsNotANumberIsRefusedInEveryFormat) {
  // Given a sheet with one line whose end is not a number
  Sheet sheet;
  View view;
  view.figure.add(view.figure.layer({"LINKS", {}, 0.25, false}), Line{{0, 0}, {std::nan(""), 1}});
  sheet.views.push_back(view);
  // When it is written in any format, then it is refused, and nothing holding "nan" comes out
  for (Format format : {Format::Svg, Format::Pdf, Format::Png, Format::Dxf})
    EXPECT_THROW(render(sheet, format, "t"), NotANumberError);
  // And the same sheet with finite marks is written
  std::get<Line>(sheet.views[0].figure.marks[0].shape).b.x = 1;
  EXPECT_NO_THROW(render(sheet, Format::Dxf, "t"));
}

// The anchor point far beyond the reach of the anchor link and the drive beam.
locodata unreachable_anchor() {
  locodata gear = demonstration_gear();
  gear.fs = 80;
  return gear;
}

bool says(const Sheet& sheet, const std::string& words) {
  for (const View& view : sheet.views)
    for (const Mark& mark : view.figure.marks)
      if (const auto* text = std::get_if<Text>(&mark.shape))
        if (text->text.find(words) != std::string::npos) return true;
  return false;
}

TEST(GearDrawing, AGearThatCannotBePlacedIsDrawnWithTheReason) {
  const GearSheet drawn = gear_sheet(unreachable_anchor(), 0, 0, LengthUnit::Inch, std::nullopt);
  ASSERT_TRUE(drawn.failure);
  EXPECT_EQ(*drawn.failure, "anchor link too short");
  EXPECT_TRUE(
      says(drawn.sheet, "cannot be placed at this slide angle and crank: anchor link too short"));
  EXPECT_NE(render(drawn.sheet, Format::Dxf, "x").find("SLIDE"), std::string::npos);
}

// A text of the sheet with its runs of blanks closed up to one.
bool says_words(const Sheet& sheet, const std::string& words) {
  for (const View& view : sheet.views)
    for (const Mark& mark : view.figure.marks)
      if (const auto* text = std::get_if<Text>(&mark.shape)) {
        std::string closed;
        for (char c : text->text)
          if (c != ' ' || (!closed.empty() && closed.back() != ' ')) closed += c;
        if (closed.find(words) != std::string::npos) return true;
      }
  return false;
}

TEST(OvalDrawing, TheLegendGivesTheRowsOfTheOvalScreen) {
  const OvalSheet drawn =
      oval_sheet(demonstration_gear(), {0.3, 20, -20}, LengthUnit::Inch, std::nullopt);
  EXPECT_EQ(drawn.failed, 0);
  EXPECT_TRUE(says_words(drawn.sheet, "0.3 0.050 0.051 7.1 0.050 0.051 5.9 2.129"));
  EXPECT_TRUE(says_words(drawn.sheet, "20.0 0.023 0.653 76.9 0.032 0.505 82.2 2.302"));
  EXPECT_TRUE(says_words(drawn.sheet, "-20.0 0.070 0.498 81.4 0.076 0.611 75.5 2.290"));
}

TEST(OvalDrawing, APortThatNeverOpensHasNoCutOff) {
  // Given the demonstration gear at 20 with a lap wider than its valve's travel either way, and
  // with a lap that only the front port's travel passes
  for (const auto& [lap, words] :
       {std::pair(2.0, "20.0 -1.547 -0.917 never -1.538 -1.065 never 2.302"),
        std::pair(1.0, "20.0 -0.547 0.083 40.8 -0.538 -0.065 never 2.302")}) {
    SCOPED_TRACE(lap);
    locodata gear = demonstration_gear();
    gear.lap = lap;
    // When its ovals are drawn, then a port that never opens has no cut-off in the legend
    const OvalSheet drawn =
        oval_sheet(gear, std::vector<double>{20}, LengthUnit::Inch, std::nullopt);
    EXPECT_TRUE(says_words(drawn.sheet, words));
  }
}

TEST(OvalDrawing, ANotchThatCannotBePlacedSaysSoAndTheOthersAreDrawn) {
  const OvalSheet drawn =
      oval_sheet(demonstration_gear(), {20, -40, -20}, LengthUnit::Inch, std::nullopt);
  EXPECT_EQ(drawn.failed, 1);
  EXPECT_TRUE(
      says(drawn.sheet, "-40.0   the gear cannot be placed: set points too far apart in SEEKER"));
  int ovals = 0;
  for (const Mark& mark : drawn.sheet.views[0].figure.marks)
    if (const auto* line = std::get_if<Polyline>(&mark.shape))
      if (line->points.size() == 360) ovals++;
  EXPECT_EQ(ovals, 2);
}

TEST(EventsPlotData, ANotchThatCannotBePlacedLeavesAGapAndANote) {
  const EventsPlot plot = events_plot(rows({-20, -40, 20}), LengthUnit::Inch);
  ASSERT_EQ(plot.failures.size(), 1u);
  EXPECT_EQ(plot.failures[0], "-40.0: set points too far apart in SEEKER");
  for (const Panel& panel : plot.panels)
    for (const Series& series : panel.series) {
      EXPECT_TRUE(series.values[0] && series.values[2]) << series.name;
      EXPECT_FALSE(series.values[1]) << series.name;
    }
}

}  // namespace
}  // namespace marvane::drawing
