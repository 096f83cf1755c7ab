// The small part of ASCII DXF (R2000) that a drawing needs, written by hand: the header with the
// drawing's units, the tables a CAD program expects (line types, layers, text style, the
// application name of the marks' own data), model and paper space, and lines, arcs, circles,
// polylines and texts. Every object has its handle and its owner, so the file audits clean.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "drawing/render.h"
#include "drawing/shortest_number.h"

namespace marvane::drawing {

namespace {

// The application name under which a mark's name travels as extended data.
constexpr const char* kAppName = "MARVANE";

// Collects DXF text as pairs of lines, a group code and then its value, and deals out the handles
// that objects refer to each other by. The counter belongs to the instance, so everything that
// needs a handle has to be written through the same DxfOut; two of them would give out the same
// handles.
class DxfOut {
 public:
  // The code is padded to three places on its own line: pair(0, "LINE") gives "  0", then "LINE".
  void pair(int code, std::string_view value) {
    char code_text[8];
    std::snprintf(code_text, sizeof code_text, "%3d", code);
    text_ += code_text;
    text_ += '\n';
    text_ += value;
    text_ += '\n';
  }
  // For whole numbers only. A double passed here would convert silently and lose its fraction,
  // 0.75 becoming 0, so lengths and angles go through real().
  void pair(int code, int value) { pair(code, std::to_string(value)); }
  // A negative zero compares equal to 0 and is swapped for plain 0.0, which keeps a stray minus
  // sign out of the file.
  void real(int code, double value) {
    // The shortest text that reads back as the same double: lengths survive the round trip.
    pair(code, shortest_number(value == 0 ? 0.0 : value));
  }
  // DXF spreads a point over codes ten apart: code 10 writes x at 10, y at 20 and z at 30, and
  // code 11 uses 11, 21 and 31. The drawing is flat, so z is 0.
  void point(int code, Point p) {
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, 0);
  }
  // Each call uses up a number, written in hexadecimal: the first is "20", the next "21". Keep the
  // result if another object must refer to it.
  std::string handle() {
    char text[16];
    std::snprintf(text, sizeof text, "%X", next_handle_++);
    return text;
  }
  // Looks at the counter without using up a handle; the header's $HANDSEED needs a value above all
  // the handles given out.
  int next_handle() const { return next_handle_; }
  std::string& text() { return text_; }

 private:
  std::string text_;
  int next_handle_ = 0x20;
};

// Text in the drawing's code page: anything beyond ASCII as \U+XXXX, as CAD programs read it.
std::string dxf_string(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += char(lead);
      i++;
      continue;
    }
    // The lead byte tells how many continuation bytes follow, and the mask below keeps just its
    // payload bits. The degree sign is C2 B0: one extra byte, C2 & 1F = 2, then (2 << 6) | 30 = B0
    // in hexadecimal, written as \U+00B0.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    unsigned code = lead & (0x3F >> extra);
    // The second condition stops at the end of the text when a sequence is cut short, so no byte
    // past it is read.
    for (int k = 1; k <= extra && i + k < utf8.size(); k++)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\U+%04X", code);
    out += escaped;
    i += std::size_t(extra) + 1;
  }
  return out;
}

// From a view's figure to the main view's: through the sheet and back.
struct ToMain {
  Mapping from, main;
  // Undoes the main view's mapping on a page point. Page y runs downward and figure y upward,
  // hence main.oy - page.y.
  Point operator()(Point p) const {
    const Point page = from.to_page(p);
    return {(page.x - main.ox) / main.sx, (main.oy - page.y) / main.sy};
  }
  // Uses the horizontal scales alone. A radius of 2 in a view at 14 mm per unit becomes 28 in a
  // main view at 1 mm per unit.
  double length(double figure_length) const { return figure_length * from.sx / main.sx; }
  // Text heights are given in millimetres on paper, so just the main view's scale matters, not
  // that of the view holding the text.
  double text_height(double height_mm) const { return height_mm / main.sy; }
};

// Filled by tables() and needed by blocks() and entity(), so the tables have to be written before
// either.
struct Tables {
  std::string model_space, paper_space;  // block record handles, the owners of entities
};

// Opens a table but does not close it: the caller writes as many records as it declares in
// entries, then ENDTAB. Owner "0" means that the table belongs to no other object.
void table_head(DxfOut& out, const char* name, const std::string& handle, int entries) {
  out.pair(0, "TABLE");
  out.pair(2, name);
  out.pair(5, handle);
  out.pair(330, "0");
  out.pair(100, "AcDbSymbolTable");
  out.pair(70, entries);
}

// Takes a fresh handle and does not hand it back, so it suits records that nothing else refers to
// by handle.
void record_head(DxfOut& out, const char* kind, const std::string& table, const char* subclass) {
  out.pair(0, kind);
  out.pair(5, out.handle());
  out.pair(330, table);
  out.pair(100, "AcDbSymbolTableRecord");
  out.pair(100, subclass);
}

// Writes the three standard line types, which have no dash pattern, and then DASHED, the one that
// layers() names for dashed layers. The count of 4 covers them all.
void line_types(DxfOut& out) {
  const std::string table = out.handle();
  table_head(out, "LTYPE", table, 4);
  for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
    record_head(out, "LTYPE", table, "AcDbLinetypeTableRecord");
    out.pair(2, name);
    out.pair(70, 0);
    out.pair(3, std::string_view(name) == "Continuous" ? "Solid line" : "");
    out.pair(72, 65);
    out.pair(73, 0);
    out.real(40, 0);
  }
  record_head(out, "LTYPE", table, "AcDbLinetypeTableRecord");
  out.pair(2, "DASHED");
  out.pair(70, 0);
  out.pair(3, "Dashed __ __ __");
  out.pair(72, 65);
  // Two dash elements follow, and code 40 gives the length of the whole pattern: a stroke of 0.5
  // and a gap of 0.25, marked by its minus sign, make 0.75.
  out.pair(73, 2);
  out.real(40, 0.75);
  out.real(49, 0.5);
  out.pair(74, 0);
  out.real(49, -0.25);
  out.pair(74, 0);
  out.pair(0, "ENDTAB");
}

// The count is one more than the list because layer "0" is added; blocks() puts its entities on
// it.
void layers(DxfOut& out, const std::vector<Layer>& all) {
  const std::string table = out.handle();
  table_head(out, "LAYER", table, int(all.size()) + 1);
  auto layer = [&](const std::string& name, int colour, bool dashed, double width_mm) {
    record_head(out, "LAYER", table, "AcDbLayerTableRecord");
    out.pair(2, name);
    out.pair(70, 0);
    out.pair(62, colour);
    out.pair(6, dashed ? "DASHED" : "Continuous");
    // Line weights are hundredths of a millimetre, from a fixed list: the nearest one below.
    int weight = 0;
    // The list must stay in ascending order, since the last weight that fits wins: 0.22 mm gives
    // 20, and anything over 1 mm gives 100. The small slack keeps a product such as 0.29 * 100,
    // which falls just under 29, from slipping below a listed weight.
    for (int w : {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100})
      if (w <= width_mm * 100 + 1e-9) weight = w;
    out.pair(370, weight);
  };
  layer("0", 7, false, 0.25);
  for (const Layer& l : all) layer(l.name, l.colour.aci, l.dashed, l.width_mm);
  out.pair(0, "ENDTAB");
}

void empty_table(DxfOut& out, const char* name) {
  table_head(out, name, out.handle(), 0);
  out.pair(0, "ENDTAB");
}

// Writes the whole TABLES section and returns the handles of the two spaces. The view centre and
// height set what a CAD program shows when it opens the file.
Tables tables(DxfOut& out, const std::vector<Layer>& all, Point view_centre, double view_height) {
  out.pair(0, "SECTION");
  out.pair(2, "TABLES");

  const std::string vport = out.handle();
  table_head(out, "VPORT", vport, 1);
  record_head(out, "VPORT", vport, "AcDbViewportTableRecord");
  out.pair(2, "*Active");
  out.pair(70, 0);
  out.point(10, {0, 0});
  out.point(11, {1, 1});
  out.real(12, view_centre.x);
  out.real(22, view_centre.y);
  out.real(40, view_height);
  // Width over height of the opening view. dxf_text divides the drawing's width by the same 1.5
  // when it works out the height, so the two must change together.
  out.real(41, 1.5);
  out.pair(0, "ENDTAB");

  line_types(out);
  layers(out, all);

  const std::string style = out.handle();
  table_head(out, "STYLE", style, 1);
  record_head(out, "STYLE", style, "AcDbTextStyleTableRecord");
  out.pair(2, "Standard");
  out.pair(70, 0);
  out.real(40, 0);
  out.real(41, 1);
  out.real(50, 0);
  out.pair(71, 0);
  out.real(42, 2.5);
  out.pair(3, "txt");
  out.pair(4, "");
  out.pair(0, "ENDTAB");

  empty_table(out, "VIEW");
  empty_table(out, "UCS");

  // Extended data may only use a registered application name, so kAppName has to be listed here
  // for the names that entity() attaches to marks.
  const std::string appid = out.handle();
  table_head(out, "APPID", appid, 2);
  for (const char* name : {"ACAD", kAppName}) {
    record_head(out, "APPID", appid, "AcDbRegAppTableRecord");
    out.pair(2, name);
    out.pair(70, 0);
  }
  out.pair(0, "ENDTAB");

  const std::string dimstyle = out.handle();
  table_head(out, "DIMSTYLE", dimstyle, 1);
  out.pair(100, "AcDbDimStyleTable");
  out.pair(0, "DIMSTYLE");
  // A DIMSTYLE record carries its handle under code 105 instead of 5, so record_head cannot write
  // it.
  out.pair(105, out.handle());
  out.pair(330, dimstyle);
  out.pair(100, "AcDbSymbolTableRecord");
  out.pair(100, "AcDbDimStyleTableRecord");
  out.pair(2, "Standard");
  out.pair(70, 0);
  out.pair(0, "ENDTAB");

  Tables found;
  const std::string blocks = out.handle();
  table_head(out, "BLOCK_RECORD", blocks, 2);
  // Written out by hand instead of through record_head because the handles must be kept: they own
  // the blocks and the entities.
  for (std::string* owner : {&found.model_space, &found.paper_space}) {
    out.pair(0, "BLOCK_RECORD");
    *owner = out.handle();
    out.pair(5, *owner);
    out.pair(330, blocks);
    out.pair(100, "AcDbSymbolTableRecord");
    out.pair(100, "AcDbBlockTableRecord");
    out.pair(2, owner == &found.model_space ? "*Model_Space" : "*Paper_Space");
  }
  out.pair(0, "ENDTAB");
  out.pair(0, "ENDSEC");
  return found;
}

// The head every entity has: its kind, handle and owner, its layer and its subclass. Paper
// space's own entities say where they belong.
void entity_head(DxfOut& out, const char* kind, const std::string& owner, const std::string& layer,
                 const char* subclass, bool paper_space = false) {
  out.pair(0, kind);
  out.pair(5, out.handle());
  out.pair(330, owner);
  out.pair(100, "AcDbEntity");
  if (paper_space) out.pair(67, 1);
  out.pair(8, layer);
  out.pair(100, subclass);
}

// Gives each block record its BLOCK and ENDBLK pair. Both blocks are empty here; model space's
// marks follow in the ENTITIES section under the same owner handle.
void blocks(DxfOut& out, const Tables& owners) {
  out.pair(0, "SECTION");
  out.pair(2, "BLOCKS");
  for (const std::string* owner : {&owners.model_space, &owners.paper_space}) {
    const bool paper = owner == &owners.paper_space;
    const char* name = paper ? "*Paper_Space" : "*Model_Space";
    entity_head(out, "BLOCK", *owner, "0", "AcDbBlockBegin", paper);
    out.pair(2, name);
    out.pair(70, 0);
    out.point(10, {0, 0});
    out.pair(3, name);
    out.pair(1, "");
    entity_head(out, "ENDBLK", *owner, "0", "AcDbBlockEnd", paper);
  }
  out.pair(0, "ENDSEC");
}

// Arcs and circles keep their shape only where the view keeps the figure's proportions, as the
// sheet's own drawing does.
void entity(DxfOut& out, const Mark& mark, const std::string& layer, const ToMain& to_main,
            const std::string& owner) {
  if (const auto* line = std::get_if<Line>(&mark.shape)) {
    entity_head(out, "LINE", owner, layer, "AcDbLine");
    out.point(10, to_main(line->a));
    out.point(11, to_main(line->b));
  } else if (const auto* arc = std::get_if<Arc>(&mark.shape)) {
    entity_head(out, "ARC", owner, layer, "AcDbCircle");
    out.point(10, to_main(arc->centre));
    out.real(40, to_main.length(arc->radius));
    // An ARC is a circle followed by a second subclass with its angles. They pass unchanged,
    // because the mappings scale and shift but do not turn.
    out.pair(100, "AcDbArc");
    out.real(50, arc->start_deg);
    out.real(51, arc->end_deg);
  } else if (const auto* circle = std::get_if<Circle>(&mark.shape)) {
    entity_head(out, "CIRCLE", owner, layer, "AcDbCircle");
    out.point(10, to_main(circle->centre));
    out.real(40, to_main.length(circle->radius));
  } else if (const auto* polyline = std::get_if<Polyline>(&mark.shape)) {
    entity_head(out, "LWPOLYLINE", owner, layer, "AcDbPolyline");
    // The number of vertices comes before them and has to match the pairs written below.
    out.pair(90, int(polyline->points.size()));
    out.pair(70, polyline->closed ? 1 : 0);
    for (const Point& p : polyline->points) {
      const Point q = to_main(p);
      out.real(10, q.x);
      out.real(20, q.y);
    }
  } else if (const auto* text = std::get_if<Text>(&mark.shape)) {
    entity_head(out, "TEXT", owner, layer, "AcDbText");
    const Point at = to_main(text->at);
    out.point(10, at);
    out.real(40, to_main.text_height(text->height_mm));
    out.pair(1, dxf_string(text->text));
    out.pair(7, "Standard");
    const int across = text->across == Across::Left ? 0 : text->across == Across::Centre ? 1 : 2;
    const int upright = text->upright == Upright::Baseline ? 0
                        : text->upright == Upright::Middle ? 2
                                                           : 3;
    if (across != 0) out.pair(72, across);
    // Once a text is aligned other than left on the baseline, readers place it by this second
    // point and not by the first. Right on the baseline, for instance, writes 72 as 2 and point
    // 11, but no 73.
    if (across != 0 || upright != 0) out.point(11, at);
    // The subclass marker is repeated on purpose: code 73 belongs to the second AcDbText part of a
    // TEXT entity.
    out.pair(100, "AcDbText");
    if (upright != 0) out.pair(73, upright);
  }
  // Extended data must come after all the entity's own groups, so this stays last.
  if (!mark.name.empty()) {
    out.pair(1001, kAppName);
    out.pair(1000, dxf_string(mark.name));
  }
}

// Writes the root dictionary with its one entry, an empty ACAD_GROUP dictionary.
void objects(DxfOut& out) {
  out.pair(0, "SECTION");
  out.pair(2, "OBJECTS");
  // Both handles are taken up front because the root names the groups dictionary before that one
  // is written.
  const std::string root = out.handle(), groups = out.handle();
  out.pair(0, "DICTIONARY");
  out.pair(5, root);
  out.pair(330, "0");
  out.pair(100, "AcDbDictionary");
  out.pair(281, 1);
  out.pair(3, "ACAD_GROUP");
  out.pair(350, groups);
  out.pair(0, "DICTIONARY");
  out.pair(5, groups);
  out.pair(330, root);
  out.pair(100, "AcDbDictionary");
  out.pair(281, 1);
  out.pair(0, "ENDSEC");
}

}  // namespace

std::string dxf_text(const Sheet& sheet) {
  refuse_non_numbers(sheet);
  // Everything is expressed in the first view's figure units, so the order of the views decides
  // the file's coordinates. A sheet without views throws here.
  const Mapping main = sheet.views.at(0).mapping;
  std::vector<Layer> all;
  // Views may share layer names, but the table must hold each name once; the first view to use a
  // name settles its colour, width and dashes.
  std::map<std::string, bool> seen;
  Box box;
  for (const View& view : sheet.views) {
    for (const Layer& layer : view.figure.layers)
      if (!seen[layer.name]) {
        seen[layer.name] = true;
        all.push_back(layer);
      }
    const ToMain to_main{view.mapping, main};
    const Box part = extent(view.figure);
    // An empty figure has no corners to count, so it is kept out of the bounds.
    if (!part.empty) {
      box.take(to_main({part.x0, part.y0}));
      box.take(to_main({part.x1, part.y1}));
    }
  }

  // The entities go first into their own text, so that the header can give the next handle.
  DxfOut body;
  // The height is the larger of the drawing's own and the one its width calls for, plus a tenth. A
  // box of 300 by 100 needs 300 / 1.5 = 200, so the view is 220 high.
  const Tables owners = tables(body, all, {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2},
                               std::max(box.height(), box.width() / 1.5) * 1.1);
  blocks(body, owners);
  body.pair(0, "SECTION");
  body.pair(2, "ENTITIES");
  for (const View& view : sheet.views) {
    const ToMain to_main{view.mapping, main};
    // A mark's layer is an index into its own view's list, not into the merged one; the name is
    // what ties it to the table.
    for (const Mark& mark : view.figure.marks)
      entity(body, mark, view.figure.layers.at(mark.layer).name, to_main, owners.model_space);
  }
  body.pair(0, "ENDSEC");
  objects(body);
  body.pair(0, "EOF");

  // The header takes no handles, so this second writer's counter cannot clash with the body's.
  DxfOut head;
  head.pair(0, "SECTION");
  head.pair(2, "HEADER");
  head.pair(9, "$ACADVER");
  head.pair(1, "AC1015");
  head.pair(9, "$HANDSEED");
  char seed[16];
  std::snprintf(seed, sizeof seed, "%X", body.next_handle());
  head.pair(5, seed);
  head.pair(9, "$INSUNITS");
  // Inches are 1 and millimetres 4 in $INSUNITS; $MEASUREMENT below is 0 for inch drawings and 1
  // for metric ones.
  head.pair(70, sheet.units == LengthUnit::Inch ? 1 : 4);
  head.pair(9, "$MEASUREMENT");
  head.pair(70, sheet.units == LengthUnit::Inch ? 0 : 1);
  head.pair(9, "$EXTMIN");
  head.point(10, {box.x0, box.y0});
  head.pair(9, "$EXTMAX");
  head.point(10, {box.x1, box.y1});
  head.pair(0, "ENDSEC");
  head.pair(0, "SECTION");
  head.pair(2, "CLASSES");
  head.pair(0, "ENDSEC");
  return head.text() + body.text();
}

}  // namespace marvane::drawing
