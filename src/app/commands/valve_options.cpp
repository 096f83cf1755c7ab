// The options of the valve that the gear record does not hold.
#include "app/commands/valve_options.h"

#include <CLI/CLI.hpp>

#include "app/commands/command_error.h"
#include "app/commands/help_style.h"
#include "app/commands/near_miss.h"

namespace marvane {

// Binds the exhaust lap and the admission edges to the caller's strings, and later builds the port
// face from them. The lap stays text until resolve_face, because the unit of a bare number comes
// from the resolved gear's length style.
void add_valve_options(CLI::App* command, std::string* exhaust_lap, std::string* admission) {
  command
      ->add_option("--exhaust-lap", *exhaust_lap,
                   "overlap of the exhaust edges, negative for exhaust clearance; a length, as "
                   "1/32 or 0.8mm")
      ->type_name("E")
      ->capture_default_str()
      ->group(kValveGroup);
  command
      ->add_option("--admission", *admission,
                   "steam enters past the valve's outside edges (slide valve) or inside edges "
                   "(piston valve)")
      ->type_name("outside|inside")
      ->check(CLI::Validator(
          [](const std::string& edges) {
            // CLI11 takes an empty string from a validator as a pass and other text as the error.
            return not_one_of(edges, {"outside", "inside"}, "an admission");
          },
          ""))
      ->capture_default_str()
      ->group(kValveGroup);
}

PortFace resolve_face(const ChosenGear& gear, const std::string& exhaust_lap,
                      const std::string& admission) {
  // Any word but inside counts as outside; the option's validator has already limited the choice.
  return port_face(gear.gear, shown_length(exhaust_lap, "--exhaust-lap", gear.lengths),
                   admission == "inside" ? Admission::Inside : Admission::Outside);
}

}  // namespace marvane
