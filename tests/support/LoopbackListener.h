#pragma once
// A server socket on 127.0.0.1, at a port of the system's choice, for the test servers: it accepts
// on a thread of its own and hands every connection to the server that owns it.
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackListener {
 public:
  // Called on the accepting thread with each new connection, which is already adopted.
  using Accepted = std::function<void(int client)>;

  // `who` names the server in the failure when no socket can listen.
  LoopbackListener(std::string_view who, Accepted accepted);
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  // Stops accepting, shuts every adopted socket down, joins every thread, then closes the sockets.
  ~LoopbackListener();

  int port() const noexcept { return port_; }

  // A socket shut down and closed with the listener.
  void adopt(int socket);
  // A thread joined by the destructor, after the adopted sockets are shut down.
  void spawn(std::function<void()> work);

 private:
  void acceptAll();

  int socket_ = -1;
  int port_ = 0;
  Accepted accepted_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;  // the lists below
  std::vector<int> adopted_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace testsupport
