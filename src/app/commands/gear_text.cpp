// A gear's title and the model's messages as the commands write them; apart from the options so
// that the browser's build, which has no command line, writes them the same way.
#include <cstring>

#include "app/commands/gear_options.h"

namespace marvane {

std::string title_of(const locodata& record) {
  return std::string(record.name, strnlen(record.name, sizeof record.name));
}

std::string plain_reason(const std::string& message) {
  std::string reason = message.substr(0, message.find_last_not_of(" \n") + 1);
  constexpr std::string_view kKey = ", any key to proceed";
  if (reason.ends_with(kKey)) reason.resize(reason.size() - kKey.size());
  return reason;
}

}  // namespace marvane
