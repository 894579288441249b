/*
 * Listens on a loopback port and passes each accepted client to the owner's callback on one
 * accepting thread. The owner may add worker threads with spawn(); the destructor ends them by
 * shutting down the sockets they block on.
 */
#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace testsupport {

LoopbackListener::LoopbackListener(std::string_view who, Accepted accepted) : accepted_(std::move(accepted)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error(std::string(who) + " has no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 from the zeroed address lets the system choose; getsockname then writes the chosen port
  // back.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 16) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(socket_);
    throw std::runtime_error(std::string(who) + " cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptAll(); });
}

LoopbackListener::~LoopbackListener() {
  stopping_ = true;
  ::shutdown(socket_, SHUT_RDWR);
  // Once the acceptor has ended, it can adopt no further client.
  acceptor_.join();
  ::close(socket_);
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(mutex_);
    for (const int socket : adopted_) ::shutdown(socket, SHUT_RDWR);
    // Joining happens outside the lock, as a worker calling adopt() would otherwise wait for the
    // mutex forever.
    threads.swap(threads_);
  }
  for (std::thread& thread : threads) thread.join();
  for (const int socket : adopted_) ::close(socket);
}

void LoopbackListener::adopt(int socket) {
  const std::lock_guard lock(mutex_);
  adopted_.push_back(socket);
}

void LoopbackListener::spawn(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  threads_.emplace_back(std::move(work));
}

void LoopbackListener::acceptAll() {
  for (;;) {
    const int client = ::accept(socket_, nullptr, nullptr);
    if (stopping_) {
      // A client accepted during the stop was not adopted, so it is closed here.
      if (client >= 0) ::close(client);
      return;
    }
    if (client < 0) continue;
    adopt(client);
    accepted_(client);
  }
}

}  // namespace testsupport
