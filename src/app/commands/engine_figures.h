// The engine's figures as the commands print and draw them: the indicator command's table, CSV
// and JSON, the p-V diagram in the units asked for, and the engine's columns of the notch table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/engine_options.h"
#include "app/commands/gear_options.h"
#include "drawing/engine_drawing.h"
#include "drawing/engine_plot.h"
#include "drawing/sheet.h"
#include "engine/engine.h"
#include "engine/notch_engine.h"
#include "gear/notch.h"

namespace marvane {

// One notch's diagrams with what they were read from.
struct IndicatorResult {
  double w = 0;
  engine::Engine engine;
  engine::EndEvents front, back;
  engine::IndicatorFigures figures;
};

std::string indicator_table(const ChosenGear& gear, const PortFace& face,
                            const IndicatorResult& result, const FigureUnits& units);
std::string indicator_csv(const IndicatorResult& result, const FigureUnits& units);
std::string indicator_json(const ChosenGear& gear, const PortFace& face,
                           const IndicatorResult& result, const FigureUnits& units);

// The diagram of both ends with the figures as notes, volumes and pressures in the units asked for.
drawing::PvDiagram pv_diagram(const std::string& title, const IndicatorResult& result,
                              const FigureUnits& units);

// Columns added to the notch table: the engine's figures at every notch, worked out row by row
// as the table is.
struct ExtraColumns {
  struct Column {
    std::string name;         // CSV heading and JSON key, with the unit
    std::string top, bottom;  // the table's two heading lines
    int decimals = 1;
  };
  // The figures of one row, a value for each column (none where the engine has none there),
  // and why the row has no diagram.
  struct Cells {
    std::vector<std::optional<double>> values;
    std::optional<std::string> failure;
  };
  std::vector<Column> columns;
  std::function<Cells(const NotchRow&)> cells;
  std::string engine;       // what engine it is, in one line
  std::string engine_json;  // and as a JSON object
};
ExtraColumns engine_columns(const engine::Engine& engine, const FigureUnits& units);

// The engine at each notch; a notch that cannot be placed has no figures.
std::vector<engine::NotchEngine> engine_rows(const engine::Engine& engine,
                                             const std::vector<NotchRow>& rows);

// The engine's curves over the notches, for the plots of the events.
drawing::EngineCurves engine_curves(const engine::Engine& engine, const std::vector<NotchRow>& rows,
                                    const FigureUnits& units);

// The report's pages of the engine: the diagrams at five notches of the range, and the curves
// over the range.
std::vector<drawing::Sheet> engine_report_pages(const ChosenGear& gear,
                                                const engine::Engine& engine,
                                                const std::vector<NotchRow>& rows,
                                                const FigureUnits& units);

}  // namespace marvane
