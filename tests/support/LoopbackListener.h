#pragma once
// A socket listening on 127.0.0.1 at a port of the system's choice, for the test servers.
#include <string_view>

namespace testsupport {

struct ListeningSocket {
  int socket = -1;
  int port = 0;
};

// `who` names the server in the failure when no socket can listen.
ListeningSocket listenOnLoopback(std::string_view who);

}  // namespace testsupport
