// The studio's web server through cpp-httplib; built into the module marvane-server.so, which
// only marvane studio loads, and linked into the tests.
#include <httplib.h>
#include <sys/socket.h>

#include "app/commands/studio_server.h"

namespace marvane {

namespace {

class HttplibServer : public StudioServer {
 public:
  explicit HttplibServer(ServeGet serve) {
    // The library would share a port with another server (SO_REUSEPORT); a port in use is
    // refused.
    server_.set_socket_options([](int socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.Get(".*", [serve = std::move(serve)](const httplib::Request& request,
                                                 httplib::Response& response) {
      ServedReply reply;
      serve({request.get_header_value("Host"), request.path}, reply);
      response.status = reply.status;
      response.set_content(reply.body, reply.content_type);
      for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    });
  }
  int bind(const std::string& host, int port) override {
    if (port == 0) return server_.bind_to_any_port(host);
    return server_.bind_to_port(host, port) ? port : -1;
  }
  void listen() override { server_.listen_after_bind(); }
  bool is_running() const override { return server_.is_running(); }
  void stop() override { server_.stop(); }

 private:
  httplib::Server server_;
};

}  // namespace

std::unique_ptr<StudioServer> httplib_server(ServeGet serve) {
  return std::make_unique<HttplibServer>(std::move(serve));
}

}  // namespace marvane

// The module's entry point, which the program finds by name (kServerEntry).
extern "C" __attribute__((visibility("default"))) marvane::StudioServer* marvane_studio_server(
    marvane::ServeGet serve) {
  return marvane::httplib_server(std::move(serve)).release();
}
