// From a notch's valve events to the engine's figures.
#include "engine/notch_engine.h"

namespace marvane::engine {

namespace {

double fraction(const std::optional<double>& percent) {
  return percent ? *percent / 100 : 1;
}

}  // namespace

EndEvents front_end_events(const FullValveEvents& events) {
  return {fraction(events.row.front_cut), fraction(events.front.release),
          fraction(events.front.compression)};
}

EndEvents back_end_events(const FullValveEvents& events) {
  return {fraction(events.row.back_cut), fraction(events.back.release),
          fraction(events.back.compression)};
}

NotchEngine engine_at_notch(const Engine& engine, const FullValveEvents& events) {
  try {
    return {indicator(engine, front_end_events(events), back_end_events(events)), std::nullopt};
  } catch (const EngineError& error) {
    return {std::nullopt, error.what()};
  }
}

}  // namespace marvane::engine
