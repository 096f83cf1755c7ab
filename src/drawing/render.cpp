// Sheets into the bytes of a file: the format a file's name asks for, the checks every format
// makes first, and the painter (cairo) for SVG, PDF and PNG; DXF is written here without it.
#include "drawing/render.h"

#include <cctype>
#include <filesystem>

#include "drawing/painter.h"

namespace marvane::drawing {

std::optional<Format> format_of(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".svg") return Format::Svg;
  if (extension == ".pdf") return Format::Pdf;
  if (extension == ".png") return Format::Png;
  if (extension == ".dxf") return Format::Dxf;
  return std::nullopt;
}

std::string render(const Sheet& sheet, Format format, const std::string& title) {
  refuse_non_numbers(sheet);
  switch (format) {
    case Format::Svg:
      return painter().svg(sheet);
    case Format::Png:
      return painter().png(sheet);
    case Format::Pdf:
      return painter().pdf({sheet}, title);
    case Format::Dxf:
      break;
  }
  return dxf_text(sheet);
}

std::string render_pdf(const std::vector<Sheet>& pages, const std::string& title) {
  for (const Sheet& page : pages) refuse_non_numbers(page);
  return painter().pdf(pages, title);
}

}  // namespace marvane::drawing
