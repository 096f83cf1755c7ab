// The studio's server of the program: the module marvane-server.so, loaded by marvane studio
// alone, so that no other command loads cpp-httplib and what it pulls in (OpenSSL, zlib, brotli).
#include "app/commands/studio_server.h"
#include "modules/module.h"

namespace marvane {

std::unique_ptr<StudioServer> studio_server(ServeGet serve) {
  static const ServerEntry make = reinterpret_cast<ServerEntry>(
      module_entry(kServerModule, "the studio's web server", kServerEntry));
  return std::unique_ptr<StudioServer>(make(std::move(serve)));
}

}  // namespace marvane
