// Drawings of the engine side: the indicator (p-V) diagram of both ends of a cylinder with its
// events marked, and the Zeuner valve diagram with the locus of the equivalent eccentric over
// the notches. The figures come in already in the units to be shown.
#pragma once

#include <string>
#include <vector>

#include "drawing/plot.h"
#include "drawing/sheet.h"

namespace marvane::drawing {

// One end's diagram: its outline round the cycle and the corners where the events fall.
struct PvEnd {
  std::string name;            // "front", "back"
  std::vector<Point> outline;  // (volume, pressure), closed
  Point admission, cut_off, release, compression;
};

struct PvDiagram {
  std::string title;
  std::string subtitle;                      // the engine, under the title of a sheet of its own
  std::string volume_title, pressure_title;  // what the axes are, with their units
  std::vector<PvEnd> ends;
  double atmosphere = 0;           // drawn as a dashed line, in the pressure's units
  std::vector<std::string> notes;  // the figures, under the legend
};

// The diagram inside the axes: frame, ticks, the ends' outlines, the events marked and named.
// Small diagrams (name_events false) have fewer ticks and no names at the events.
void draw_pv(Figure* figure, const PvDiagram& diagram, const Axes& axes, bool name_events);
// The axes' ranges for the diagram: volume from 0, pressure from 0 to above the highest point.
Axes pv_axes(const PvDiagram& diagram, double left, double bottom, double width, double height);
// The diagram on an A4 sheet of its own with its title, legend and notes.
Sheet pv_sheet(const PvDiagram& diagram);

// Diagrams of several notches side by side on one A4 sheet (up to six), each under its title,
// on the same axes so that they compare at a glance.
Sheet pv_grid_sheet(const std::vector<PvDiagram>& diagrams, const std::string& title,
                    const std::string& subtitle);

// The Zeuner diagram of one notch in the gear's units: the crank's plane, front dead centre to
// the right, the crank turning anticlockwise when the engine runs forward.
struct ZeunerEvent {
  std::string name;  // "admission", "cut-off", ...
  double crank_deg;  // in that plane
};
struct ZeunerDiagram {
  std::string title;
  std::string unit;  // of the gear's lengths
  Point eccentric;   // the eccentric's centre: the valve circle's diameter runs to it
  double lap = 0, exhaust_lap = 0;
  std::string steam_circle, exhaust_circle;  // what the valve circle and its opposite show
  std::vector<ZeunerEvent> events;
  std::vector<Point> locus;  // the eccentric's centre over the notches
  std::vector<std::string> notes;
};
Sheet zeuner_sheet(const ZeunerDiagram& diagram);

}  // namespace marvane::drawing
