// Sheets into the bytes of a file: SVG, PDF and PNG drawn by cairo, DXF written by hand.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/sheet.h"

namespace marvane::drawing {

enum class Format { Svg, Pdf, Png, Dxf };

// The format that the file name's extension names, whatever its case; nothing for another one.
std::optional<Format> format_of(std::string_view path);

// A drawing that cannot be made in the format asked for (a sheet too large for it); the message
// says why and what to do.
struct DrawingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A mark whose place or size is not a finite number: the drawing is refused rather than written
// with "nan" in it.
struct NotANumberError : DrawingError {
  using DrawingError::DrawingError;
};

// Throws NotANumberError when any mark of the sheet, or a view's mapping, is not finite.
void refuse_non_numbers(const Sheet& sheet);

// PNG pictures have this many pixels to the inch.
inline constexpr double kPngDpi = 96;

// One sheet as SVG (sized in millimetres), PDF (its physical size) or PNG (at kPngDpi).
std::string render(const Sheet& sheet, Format format, const std::string& title);
// The sheet as an ASCII DXF (R2000) in the units of its main view, each layer a layer.
std::string dxf_text(const Sheet& sheet);
// Sheets as the pages of one PDF.
std::string render_pdf(const std::vector<Sheet>& pages, const std::string& title);

}  // namespace marvane::drawing
