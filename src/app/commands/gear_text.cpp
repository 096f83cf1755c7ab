// A gear's title as the commands write it; apart from the options so that the browser's build,
// which has no command line, writes it the same way.
#include "app/commands/gear_options.h"

namespace marvane {

std::string title_of(const locodata& record) {
  return title_text(record);
}

}  // namespace marvane
