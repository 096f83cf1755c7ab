// The pages of the design report.
#include "drawing/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/gear_drawing.h"
#include "drawing/oval_drawing.h"
#include "drawing/render.h"
#include "gear/solver.h"

namespace marvane::drawing {

namespace {

// Puts together the report as a list of A4 sheets: dimensions and checks, the gear drawing, the
// ovals, the tables of events and a plot of the events. The rows and ovals arrive already worked
// out, and the checks are made first because the opening page prints them. Text pages are filled
// from the top down by a cursor that moves with each line, and they reach their sheet only when
// finished. A notch that failed stays in the table with its reason, on the layer for failures.
const Layer kText{"TEXT", {0, 0, 0, 7}, 0.25, false};
const Layer kFail{"FAILED", {0.8, 0, 0, 1}, 0.25, false};
constexpr double kLineMm = 5;
constexpr double kTextMm = 2.6;
// At 5 mm a line a full table takes 150 mm below its headings. TextPage does not watch for the
// bottom of the sheet, so this number is what keeps the rows on it.
constexpr std::size_t kRowsPerPage = 30;
// The arithmetic in oval_notches is written for five: two below mid gear, mid gear itself and two
// above.
constexpr int kOvalNotches = 5;

// What each dimension of the record is, in the order of the data file.
constexpr const char* kMeanings[] = {"crank radius (half the stroke)",
                                     "connecting rod",
                                     "anchor link",
                                     "lap of the slide valve",
                                     "port width",
                                     "height of the valve rod's line",
                                     "drive beam, d to e",
                                     "valve rod",
                                     "height of the slide centre",
                                     "drive beam, d to g1",
                                     "offset of g from g1",
                                     "vibrating lever, g to h",
                                     "vibrating lever, h to m",
                                     "offset of n from m",
                                     "slide radius",
                                     "place of d on the connecting rod",
                                     "depth of the anchor point",
                                     "anchor point from the axle",
                                     "slide centre from the axle"};

std::string fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A page of text lines from the top, each in its place, with room for more.
class TextPage {
 public:
  // The sheet must already have its height, since the first line is placed down from it.
  explicit TextPage(Sheet* sheet) : sheet_(sheet), y_(sheet->height_mm - kMarginMm - 4) {}
  void line(const std::string& text, double height = kTextMm, bool mono = false, double indent = 0,
            const Layer& layer = kText) {
    figure_.add(figure_.layer(layer), label({kMarginMm + 5 + indent, y_}, text, height,
                                            Across::Left, Upright::Top, mono));
    // Large text moves the cursor further: a title 5 mm high takes 9 mm, while 2.6 mm text would
    // need 4.68 and gets the usual 5.
    y_ -= std::max(kLineMm, 1.8 * height);
  }
  void skip(double mm = kLineMm) { y_ -= mm; }
  // Call once, after the last line: the sheet receives the figure as it stands at this point.
  void finish() { sheet_->views.push_back({figure_, page_mapping(*sheet_)}); }

 private:
  // Not owned; the sheet must outlive the page.
  Sheet* sheet_;
  Figure figure_;
  double y_;
};

Sheet a4() {
  Sheet sheet;
  sheet.width_mm = kA4.width_mm;
  sheet.height_mm = kA4.height_mm;
  return sheet;
}

// Padded with blanks to `width` characters; a character of several bytes (the degree sign)
// takes one column.
std::string padded(std::string text, std::size_t width) {
  // Counts the bytes that begin a character and passes over UTF-8 continuation bytes, so the
  // degree sign's two bytes fill one column. Text already too wide comes back unchanged and shifts
  // what follows it.
  std::size_t columns = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) columns++;
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

Sheet title_page(const locodata& gear, double w_mid, LengthUnit unit,
                 const std::vector<Check>& checks) {
  Sheet sheet = a4();
  TextPage page(&sheet);
  page.line(title_text(gear) + ": design report", 5);
  page.line(std::string("radial valve gear for slide valves; lengths in ") + unit_words(unit) +
            "; " + (gear.slide == -1 ? "curved slide" : "straight slide") +
            "; mid gear at slide angle " + fixed(w_mid, 2) + "\u00b0");
  page.skip();
  page.line("Dimensions", 3.2);
  // Name, value and meaning are matched by index alone, so kMeanings must keep the order of
  // kDimensions and have an entry for each.
  for (std::size_t i = 0; i < kDimensions.size(); i++)
    page.line(padded(std::string(kDimensions[i].name), 5) +
                  padded(fixed(gear.*kDimensions[i].field, 3), 12) + kMeanings[i],
              kTextMm, true, 4);
  page.skip();
  page.line("Checks", 3.2);
  page.line(padded("check", 36) + padded("measured", 26) + padded("limit", 22) + "verdict", kTextMm,
            true, 4);
  // The column widths repeat those of the heading above, and a failed check moves to the red layer
  // as well as saying FAIL.
  for (const Check& check : checks)
    page.line(padded(check.name, 36) + padded(check.measured, 26) + padded(check.limit, 22) +
                  (check.pass ? "pass" : "FAIL"),
              kTextMm, true, 4, check.pass ? kText : kFail);
  page.finish();
  return sheet;
}

// What an event shows that is not read in its stroke: it does not happen, or falls before the
// stroke began or after it ended.
const char* absent_word(Falls falls) {
  return falls == Falls::Early ? "early" : falls == Falls::Late ? "late" : "never";
}

// A per cent of the stroke in 12 columns; the word of `falls` for an event not read in it.
std::string percent_column(const std::optional<double>& value, Falls falls = Falls::Never) {
  if (!value) {
    const std::string word = absent_word(falls);
    // The longest of the three words has five letters, so the unsigned subtraction cannot wrap.
    return std::string(12 - word.size(), ' ') + word;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%12.1f", *value);
  return text;
}

std::string table_row(const NotchRow& row, bool exhaust) {
  char angle[32];
  std::snprintf(angle, sizeof angle, "%8.1f", row.w);
  // A failed row ends here, before its events are read, and the reason runs on across the columns.
  if (row.failure) return angle + std::string("   the gear cannot be placed: ") + *row.failure;
  const FullValveEvents& e = row.events;
  std::string text =
      angle +
      event_columns(e.row, row.maxdie, absent_word(e.front.falls.cut_off),
                    absent_word(e.back.falls.cut_off)) +
      (row.cut_imbalance ? percent_column(*row.cut_imbalance) : std::string("           -"));
  if (exhaust)
    text += percent_column(e.front.release, e.front.falls.release) +
            percent_column(e.back.release, e.back.falls.release) +
            percent_column(e.front.compression, e.front.falls.compression) +
            percent_column(e.back.compression, e.back.falls.compression);
  return text;
}

std::vector<Sheet> table_pages(const locodata& gear, const std::vector<NotchRow>& rows,
                               LengthUnit unit) {
  // Decided once over all rows, so every page has the same columns. One release or compression
  // figure anywhere is enough; rows without one then show a word in its place.
  const bool exhaust = std::any_of(rows.begin(), rows.end(), [](const NotchRow& row) {
    const FullValveEvents& e = row.events;
    return e.front.release || e.back.release || e.front.compression || e.back.compression;
  });
  // The four extra columns lengthen a line from 104 characters to 152, so the text is made smaller
  // to suit the width.
  const double height = exhaust ? 1.9 : 2.4;
  std::vector<Sheet> pages;
  // Thirty-one rows make two pages, the second with a single row and the headings again; no rows
  // make no page.
  for (std::size_t first = 0; first < rows.size(); first += kRowsPerPage) {
    Sheet sheet = a4();
    TextPage page(&sheet);
    page.line(title_text(gear) + ": valve events notch by notch", 4);
    page.line(std::string("leads and openings in ") + unit_words(unit) +
              "; cut-offs, their imbalance (front less back), release and compression in per "
              "cent of the stroke");
    page.skip(2);
    page.line("   slide" + event_heading() + "   imbalance" +
                  (exhaust ? "  fr release  bk release    fr compr    bk compr" : ""),
              height, true);
    for (std::size_t i = first; i < std::min(rows.size(), first + kRowsPerPage); i++)
      page.line(table_row(rows[i], exhaust), height, true, 0, rows[i].failure ? kFail : kText);
    page.finish();
    pages.push_back(sheet);
  }
  return pages;
}

void must_fit(const Sheet& sheet, const char* what) {
  // A sheet of exactly A4 passes. The exception abandons the whole report rather than mixing page
  // sizes.
  if (sheet.width_mm > kA4.width_mm || sheet.height_mm > kA4.height_mm)
    throw DrawingError(std::string("the ") + what +
                       " at the scale asked for is larger than the report's A4 page: leave "
                       "out --scale or give a smaller one");
}

}  // namespace

std::vector<double> oval_notches(const std::vector<double>& angles, double w_mid) {
  // Without angles there is no smallest or largest to read below.
  if (angles.empty()) return {};
  const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
  // Mid gear may lie outside the angles asked for; it is brought to the nearer end so that no
  // target falls beyond them.
  const double mid = std::clamp(w_mid, *lo, *hi);
  std::vector<double> chosen;
  for (int i = 0; i < kOvalNotches; i++) {
    // For angles from -30 to 20 with mid gear at 0 the targets are -30, -15, 0, 10 and 20. The
    // product is a double before it is halved, so no half is lost.
    const double target = i < 2 ? *lo + (mid - *lo) * i / 2 : mid + (*hi - mid) * (i - 2) / 2;
    // Only angles from the list are chosen, since those are the ones asked for; of two equally
    // near, the earlier in the list wins.
    const double nearest = *std::min_element(angles.begin(), angles.end(), [&](double a, double b) {
      return std::fabs(a - target) < std::fabs(b - target);
    });
    // With few angles several targets meet at the same one, and it is kept once. Exact comparison
    // works because the values are copies from the list.
    if (std::find(chosen.begin(), chosen.end(), nearest) == chosen.end()) chosen.push_back(nearest);
  }
  return chosen;
}

Report design_report(const locodata& gear, const std::vector<NotchRow>& rows,
                     const std::vector<OvalRevolution>& ovals, const ReportRequest& request) {
  Report report;
  const double w_mid = request.w_mid;
  // Counts the failed table rows; a gear drawing that fails adds one more below, while the oval
  // sheet's own count is not added.
  for (const NotchRow& row : rows)
    if (row.failure) report.failed++;
  report.checks = design_checks(gear, rows, request.limits);

  report.pages.push_back(title_page(gear, w_mid, request.unit, report.checks));
  const GearSheet drawing = gear_sheet(gear, request.w, request.crank, request.unit, request.scale);
  // Only this drawing takes the scale asked for and so can outgrow A4; the ovals are given none
  // and choose one that fits.
  must_fit(drawing.sheet, "gear drawing");
  if (drawing.failure) report.failed++;
  report.pages.push_back(drawing.sheet);
  report.pages.push_back(oval_sheet(gear, ovals, request.unit, std::nullopt).sheet);
  // The table pages exist only for this loop, so each can be moved into the report instead of
  // copied.
  for (Sheet& page : table_pages(gear, rows, request.unit)) report.pages.push_back(std::move(page));
  report.pages.push_back(events_sheet(events_plot(rows, request.unit),
                                      title_text(gear) + ": valve events over the slide angle")
                             .sheet);
  return report;
}

}  // namespace marvane::drawing
