// The studio's small web server on 127.0.0.1 (cpp-httplib, which brings OpenSSL, zlib and brotli
// with it): in a module of its own that only marvane studio loads, or linked in (the tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marvane {

struct ServedRequest {
  std::string host;  // the Host header, as the browser sent it
  std::string path;
};

struct ServedReply {
  int status = 200;
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers one GET request; called on the server's threads.
using ServeGet = std::function<void(const ServedRequest&, ServedReply&)>;

class StudioServer {
 public:
  virtual ~StudioServer() = default;
  // Binds to the port of the host (0: one the system chooses) and gives the port, or -1 with
  // errno saying why; a port in use by another server is refused, not shared.
  virtual int bind(const std::string& host, int port) = 0;
  // Serves until stop(); returns when it stops, or at once when it cannot serve.
  virtual void listen() = 0;
  virtual bool is_running() const = 0;
  virtual void stop() = 0;
};

// A server that answers every GET with `serve`: cpp-httplib linked in
// (studio_server_linked.cpp), or its module loaded (studio_server_module.cpp).
std::unique_ptr<StudioServer> studio_server(ServeGet serve);

// cpp-httplib's server itself (studio_server_httplib.cpp).
std::unique_ptr<StudioServer> httplib_server(ServeGet serve);

// The module that holds it, and its entry point, which makes a server.
inline constexpr const char* kServerModule = "marvane-server.so";
inline constexpr const char* kServerEntry = "marvane_studio_server";
using ServerEntry = StudioServer* (*)(ServeGet serve);

}  // namespace marvane
