// The engine at one notch of the reverser: the indicator diagrams of both ends read from the
// notch's valve events. This is the one question the faces ask the engine side: an engine and a
// notch's events in, the figures (or the reason there are none) out.
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "gear/valve_events.h"

namespace marvane::engine {

// The events of each end as the diagram takes them: a port that never closes cuts off at the
// end of the stroke, one that never opens at its start; an exhaust that never opens in the
// working stroke releases at its end, one that never closes compresses nothing.
EndEvents front_end_events(const FullValveEvents& events);
EndEvents back_end_events(const FullValveEvents& events);

struct NotchEngine {
  std::optional<IndicatorFigures> figures;
  std::optional<std::string> failure;  // why the diagram cannot be drawn at this notch
};
NotchEngine engine_at_notch(const Engine& engine, const FullValveEvents& events);

}  // namespace marvane::engine
