// From a notch's valve events to the engine's figures.
#include "engine/notch_engine.h"

namespace marvane::engine {

namespace {

double fraction(const std::optional<double>& percent) {
  return percent ? *percent / 100 : 1;
}

// The events of one end; a port that never opens to steam admits none, cutting off at once.
EndEvents end_events(const std::optional<double>& cut, const marvane::EndEvents& end) {
  return {end.opening > 0 ? fraction(cut) : 0, fraction(end.release), fraction(end.compression)};
}

}  // namespace

EndEvents front_end_events(const FullValveEvents& events) {
  return end_events(events.row.front_cut, events.front);
}

EndEvents back_end_events(const FullValveEvents& events) {
  return end_events(events.row.back_cut, events.back);
}

NotchEngine engine_at_notch(const Engine& engine, const FullValveEvents& events) {
  try {
    return {indicator(engine, front_end_events(events), back_end_events(events)), std::nullopt};
  } catch (const EngineError& error) {
    return {std::nullopt, error.what()};
  }
}

}  // namespace marvane::engine
