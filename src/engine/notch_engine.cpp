// From a notch's valve events to the engine's figures.
#include "engine/notch_engine.h"

namespace marvane::engine {

namespace {

// The fraction of its stroke at which an event falls. One that falls outside the stroke is taken
// at the end it passed: before the stroke began at its start; after it ended, or never, at its
// end (a cut-off held open admits all the stroke, a compression never begun traps nothing).
double fraction(const std::optional<double>& percent, Falls falls) {
  if (percent) return *percent / 100;
  return falls == Falls::Early ? 0 : 1;
}

// The events of one end; a port that never opens to steam admits none, cutting off at once.
EndEvents end_events(const std::optional<double>& cut, const marvane::EndEvents& end) {
  return {end.opening > 0 ? fraction(cut, end.falls.cut_off) : 0,
          fraction(end.release, end.falls.release),
          fraction(end.compression, end.falls.compression)};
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
