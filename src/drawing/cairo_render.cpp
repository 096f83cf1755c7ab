// One drawing code for SVG, PDF and PNG: cairo paints the sheets, in millimetres, on its SVG, PDF
// and image surfaces, and the bytes are kept in memory until the file is written whole. Built into
// the module marvane-cairo.so, which only drawings load, and linked into the tests.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "drawing/painter.h"
#include "drawing/render.h"
#include "numerics/angles.h"

namespace marvane::drawing {

namespace {

// The capital height of DejaVu Sans, as a part of its em: a text's height is its capitals'.
constexpr double kCapHeight = 0.729;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPdfLargestPt = 14400;  // 200 inches, the largest page a PDF may have
constexpr int kPngLargestPx = 32767;

cairo_status_t append(void* bytes, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(bytes)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDone {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDone {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDone>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDone>;

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw DrawingError(cairo_status_to_string(status));
}

void set_pen(cairo_t* c, const Layer& layer) {
  cairo_set_source_rgb(c, layer.colour.r, layer.colour.g, layer.colour.b);
  cairo_set_line_width(c, layer.width_mm);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  const double dashes[] = {3 * layer.width_mm + 1.5, 2 * layer.width_mm + 1};
  cairo_set_dash(c, dashes, layer.dashed ? 2 : 0, 0);
}

// The same fonts and the same smoothing everywhere, whatever the machine's font settings, so that
// a PNG comes out alike on every machine with the same fonts.
void set_font(cairo_t* c, const Text& text) {
  cairo_select_font_face(c, text.mono ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c, text.height_mm / kCapHeight);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(c, options);
  cairo_font_options_destroy(options);
}

void draw_text(cairo_t* c, const Text& text, Point at) {
  set_font(c, text);
  cairo_text_extents_t size;
  cairo_text_extents(c, text.text.c_str(), &size);
  double x = at.x, y = at.y;
  if (text.across == Across::Centre) x -= size.x_advance / 2;
  if (text.across == Across::Right) x -= size.x_advance;
  if (text.upright == Upright::Middle) y += text.height_mm / 2;
  if (text.upright == Upright::Top) y += text.height_mm;
  cairo_move_to(c, x, y);
  cairo_show_text(c, text.text.c_str());
  cairo_new_path(c);
}

// Cairo holds a path on a grid of 1/256 of a device unit and leaves out a vertex that lies
// exactly on the line through its neighbours there, or on its predecessor. A polyline keeps
// every vertex (an oval one for each crank degree, which a reader of the file counts): such a
// vertex is moved by one step of that grid, which no drawing shows.
void polyline_path(cairo_t* c, const Polyline& polyline, const Mapping& m) {
  struct Fixed {
    long x, y;
  };
  auto on_grid = [c](Point page) {
    double x = page.x, y = page.y;
    cairo_user_to_device(c, &x, &y);
    return Fixed{std::lround(x * 256), std::lround(y * 256)};
  };
  auto merged = [](Fixed a, Fixed b, Fixed p) {
    const long ax = b.x - a.x, ay = b.y - a.y, bx = p.x - b.x, by = p.y - b.y;
    return (bx == 0 && by == 0) || (ax * by == ay * bx && ax * bx + ay * by >= 0);
  };
  const std::size_t n = polyline.points.size();
  std::vector<Fixed> kept;
  for (std::size_t i = 0; i < n; i++) {
    Fixed p = on_grid(m.to_page(polyline.points[i]));
    const bool closing = polyline.closed && i + 1 == n && n > 2;
    for (int tries = 0; tries < 4 && kept.size() >= 2; tries++) {
      const Fixed a = kept[kept.size() - 2], b = kept.back();
      const Fixed first = kept.front();
      if (!merged(a, b, p) && !(closing && merged(b, p, first))) break;
      (std::labs(p.x - b.x) >= std::labs(p.y - b.y) ? p.y : p.x) += 1;
    }
    kept.push_back(p);
  }
  for (std::size_t i = 0; i < kept.size(); i++) {
    double x = double(kept[i].x) / 256, y = double(kept[i].y) / 256;
    cairo_device_to_user(c, &x, &y);
    if (i == 0)
      cairo_move_to(c, x, y);
    else
      cairo_line_to(c, x, y);
  }
  if (polyline.closed) cairo_close_path(c);
}

// Arcs and circles only come on views that keep the figure's proportions (sx == sy). The sheet's
// y runs downward, so an arc anticlockwise in the figure is drawn clockwise on the sheet.
void draw_mark(cairo_t* c, const Mark& mark, const Mapping& m) {
  if (const auto* line = std::get_if<Line>(&mark.shape)) {
    const Point a = m.to_page(line->a), b = m.to_page(line->b);
    cairo_move_to(c, a.x, a.y);
    cairo_line_to(c, b.x, b.y);
  } else if (const auto* arc = std::get_if<Arc>(&mark.shape)) {
    const Point centre = m.to_page(arc->centre);
    cairo_new_sub_path(c);
    cairo_arc_negative(c, centre.x, centre.y, arc->radius * m.sx,
                       -arc->start_deg / kDegreesPerRadian, -arc->end_deg / kDegreesPerRadian);
  } else if (const auto* circle = std::get_if<Circle>(&mark.shape)) {
    const Point centre = m.to_page(circle->centre);
    cairo_new_sub_path(c);
    cairo_arc(c, centre.x, centre.y, circle->radius * m.sx, 0, 2 * kPi);
    cairo_close_path(c);
  } else if (const auto* polyline = std::get_if<Polyline>(&mark.shape)) {
    polyline_path(c, *polyline, m);
  } else if (const auto* text = std::get_if<Text>(&mark.shape)) {
    draw_text(c, *text, m.to_page(text->at));
    return;
  }
  cairo_stroke(c);
}

// Paints the sheet in millimetres on a context whose user space is already millimetres.
void paint(cairo_t* c, const Sheet& sheet) {
  for (const View& view : sheet.views) {
    for (const Mark& mark : view.figure.marks) {
      set_pen(c, view.figure.layers.at(mark.layer));
      draw_mark(c, mark, view.mapping);
    }
  }
  check(cairo_status(c));
}

std::string size_text(const Sheet& sheet) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f x %.0f mm", sheet.width_mm, sheet.height_mm);
  return text;
}

std::string render_svg(const Sheet& sheet) {
  std::string bytes;
  {
    SurfacePtr surface(
        cairo_svg_surface_create_for_stream(append, &bytes, sheet.width_mm, sheet.height_mm));
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_MM);
    ContextPtr context(cairo_create(surface.get()));
    paint(context.get(), sheet);
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
  }
  return bytes;
}

// The CRC of a PNG chunk's type and data (the standard's CRC-32, bit by bit: a chunk is short).
std::uint32_t png_crc(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

std::string big_endian(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The picture's resolution as a pHYs chunk after the header chunk, which cairo does not write, so
// that the drawing prints at its true size.
std::string with_resolution(const std::string& png, double dpi) {
  constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR
  const std::uint32_t per_metre = std::uint32_t(std::lround(dpi / 0.0254));
  const std::string chunk = "pHYs" + big_endian(per_metre) + big_endian(per_metre) + '\1';
  return png.substr(0, kAfterHeader) + big_endian(9) + chunk + big_endian(png_crc(chunk)) +
         png.substr(kAfterHeader);
}

std::string render_png(const Sheet& sheet) {
  const double px_per_mm = kPngDpi / 25.4;
  const double width = std::ceil(sheet.width_mm * px_per_mm);
  const double height = std::ceil(sheet.height_mm * px_per_mm);
  if (width > kPngLargestPx || height > kPngLargestPx)
    throw DrawingError("the sheet is " + size_text(sheet) +
                       ", too large for a PNG picture: draw it at a smaller --scale");
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height)));
  check(cairo_surface_status(surface.get()));
  ContextPtr context(cairo_create(surface.get()));
  cairo_t* c = context.get();
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_scale(c, px_per_mm, px_per_mm);
  paint(c, sheet);
  std::string bytes;
  check(cairo_surface_write_to_png_stream(surface.get(), append, &bytes));
  return with_resolution(bytes, kPngDpi);
}

std::string render_pages(const std::vector<Sheet>& pages, const std::string& title) {
  for (const Sheet& sheet : pages)
    if (sheet.width_mm * kPointsPerMm > kPdfLargestPt ||
        sheet.height_mm * kPointsPerMm > kPdfLargestPt)
      throw DrawingError("the sheet is " + size_text(sheet) +
                         ", larger than a PDF page can be: draw it at a smaller --scale");
  std::string bytes;
  {
    const Sheet& first = pages.at(0);
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(
        append, &bytes, first.width_mm * kPointsPerMm, first.height_mm * kPointsPerMm));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "marvane");
    ContextPtr context(cairo_create(surface.get()));
    cairo_t* c = context.get();
    for (const Sheet& sheet : pages) {
      cairo_pdf_surface_set_size(surface.get(), sheet.width_mm * kPointsPerMm,
                                 sheet.height_mm * kPointsPerMm);
      cairo_save(c);
      cairo_scale(c, kPointsPerMm, kPointsPerMm);
      paint(c, sheet);
      cairo_restore(c);
      cairo_show_page(c);
    }
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
  }
  return bytes;
}

}  // namespace

const Painter& cairo_painter() {
  static constexpr Painter kCairo{render_svg, render_png, render_pages};
  return kCairo;
}

}  // namespace marvane::drawing

// The module's entry point, which the program finds by name (kCairoEntry).
extern "C" __attribute__((visibility("default"))) const marvane::drawing::Painter*
marvane_cairo_painter() {
  return &marvane::drawing::cairo_painter();
}
