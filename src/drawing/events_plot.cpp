// Plots of the valve events over the slide angle.
#include "drawing/events_plot.h"

#include <algorithm>
#include <cstdio>

namespace marvane::drawing {

namespace {

const Colour kFront{0.0, 0.2, 0.8, 5}, kBack{0.85, 0.1, 0.1, 1};
const Colour kFrontExhaust{0.0, 0.55, 0.1, 3}, kBackExhaust{0.9, 0.5, 0.0, 30};
const Layer kNotes{"NOTES", {0, 0, 0, 7}, 0.25, false};

// The series starts without values; events_plot adds one for each notch.
Series series(const std::string& name, const std::string& layer, Colour colour, bool dashed) {
  return {name, {layer, colour, 0.4, dashed}, {}};
}

std::string angle_text(double w) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", w);
  return text;
}

}  // namespace

// Each row adds one slide angle and one entry to every series, a value or a gap, so entry i of any
// series belongs to w[i]. A row that failed must still add its gaps, or the later values would
// slide to the wrong angles.
EventsPlot events_plot(const std::vector<NotchRow>& rows, LengthUnit unit) {
  EventsPlot plot;
  Panel cut{"Cut-off", "(per cent of the stroke)", {}, std::nullopt};
  cut.series = {series("front cut-off", "FRONT_CUT_OFF", kFront, false),
                series("back cut-off", "BACK_CUT_OFF", kBack, false)};
  // Settled over all the rows before any value is added, because the series must exist from the
  // first notch on. One release or compression at either end in a single row is enough to bring in
  // all four exhaust curves.
  const bool exhaust = std::any_of(rows.begin(), rows.end(), [](const NotchRow& row) {
    const FullValveEvents& e = row.events;
    return e.front.release || e.back.release || e.front.compression || e.back.compression;
  });
  if (exhaust) {
    cut.title = "Cut-off, release and compression";
    // The loop below fills these by position, 2 to 5, so their order here must match it. Release
    // and compression of one end share a colour and differ by the dashes.
    cut.series.push_back(series("front release", "FRONT_RELEASE", kFrontExhaust, false));
    cut.series.push_back(series("back release", "BACK_RELEASE", kBackExhaust, false));
    cut.series.push_back(series("front compression", "FRONT_COMPRESSION", kFrontExhaust, true));
    cut.series.push_back(series("back compression", "BACK_COMPRESSION", kBackExhaust, true));
  }
  Panel valve{
      "Lead and port opening", std::string("(") + units::unit_name(unit) + ")", {}, std::nullopt};
  valve.series = {series("front port opening", "FRONT_PORT", kFront, false),
                  series("back port opening", "BACK_PORT", kBack, false),
                  series("front lead", "FRONT_LEAD", kFront, true),
                  series("back lead", "BACK_LEAD", kBack, true)};
  for (const NotchRow& row : rows) {
    plot.w.push_back(row.w);
    const bool ok = !row.failure;
    const ValveEvents& e = row.events.row;
    const EndEvents &front = row.events.front, &back = row.events.back;
    // Ports and leads are plain numbers even in a row that failed, so this turns them into gaps
    // there. The cut-offs and exhaust events are optional already, and one missing from a notch
    // that did not fail leaves a gap too.
    auto value = [ok](double v) { return ok ? std::optional<double>(v) : std::nullopt; };
    cut.series[0].values.push_back(ok ? e.front_cut : std::nullopt);
    cut.series[1].values.push_back(ok ? e.back_cut : std::nullopt);
    if (exhaust) {
      cut.series[2].values.push_back(ok ? front.release : std::nullopt);
      cut.series[3].values.push_back(ok ? back.release : std::nullopt);
      cut.series[4].values.push_back(ok ? front.compression : std::nullopt);
      cut.series[5].values.push_back(ok ? back.compression : std::nullopt);
    }
    valve.series[0].values.push_back(value(e.front_port));
    valve.series[1].values.push_back(value(e.back_port));
    valve.series[2].values.push_back(value(e.front_lead));
    valve.series[3].values.push_back(value(e.back_lead));
    if (row.failure) plot.failures.push_back(angle_text(row.w) + ": " + *row.failure);
  }
  // The panels are copied here, so they must be complete by now.
  plot.panels = {cut, valve};
  return plot;
}

EventsSheet events_sheet(const EventsPlot& plot, const std::string& title) {
  EventsSheet result;
  Sheet& sheet = result.sheet;
  // More than the two panels of the events (the engine's beside them) stand on A4 upright.
  const bool upright = plot.panels.size() > 2;
  // Swapping the sides of kA4 turns the page upright.
  sheet.width_mm = upright ? kA4.height_mm : kA4.width_mm;
  sheet.height_mm = upright ? kA4.width_mm : kA4.height_mm;
  Figure figure;
  const int notes = figure.layer(kNotes);
  figure.add(notes, label({kMarginMm + 15, sheet.height_mm - kMarginMm}, title, 3.5, Across::Left,
                          Upright::Top));

  Range x{0, 1};
  if (!plot.w.empty()) {
    // Starts from the first angle rather than 0, so that a range such as 20 to 45 is not stretched
    // to take in 0. A single notch at 10 would give an axis of no length, and is widened to 9 to
    // 11.
    x = {plot.w.front(), plot.w.front()};
    for (double w : plot.w) x = {std::min(x.lo, w), std::max(x.hi, w)};
    if (x.hi == x.lo) x = {x.lo - 1, x.hi + 1};
  }
  const double left = kMarginMm + 15, width = sheet.width_mm - left - kMarginMm - 48;
  const double top = sheet.height_mm - kMarginMm - 14, bottom = kMarginMm + 18;
  const std::size_t n = plot.panels.size();
  const double gap = upright ? 19 : 22;
  // The n panels and the n - 1 gaps between them fill the room from top to bottom: with 142 mm,
  // two panels and a gap of 22, each panel is 60 mm high.
  const double height = (top - bottom - gap * double(n - 1)) / double(n);
  for (std::size_t i = 0; i < n; i++) {
    // The first panel stands at the top and the last ends at bottom. All share the range of x, so
    // a notch lies on one vertical through every panel, while each has its own range of y.
    Axes axes{left,  top - height - double(i) * (height + gap),
              width, height,
              x,     y_range_of(plot.panels[i])};
    draw_panel(&figure, plot.panels[i], plot.w, "slide angle (degrees, forward positive)", axes);
    result.axes.push_back(axes);
  }
  if (!plot.failures.empty()) {
    // Reads as "... at slide angle 10.0: reason; 12.5: reason", on the bottom margin below the
    // lowest panel.
    std::string text = "the gear cannot be placed at slide angle";
    for (std::size_t i = 0; i < plot.failures.size(); i++)
      text += (i ? "; " : " ") + plot.failures[i];
    figure.add(notes, label({left, kMarginMm}, text, 2.5));
  }
  // The view holds a copy of the figure, so every mark must be added before this.
  sheet.views.push_back({figure, page_mapping(sheet)});
  return result;
}

}  // namespace marvane::drawing
