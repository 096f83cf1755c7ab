// The studio's server of a program that links cpp-httplib itself: the tests.
#include "app/commands/studio_server.h"

namespace marvane {

std::unique_ptr<StudioServer> studio_server(ServeGet serve) {
  return httplib_server(std::move(serve));
}

}  // namespace marvane
