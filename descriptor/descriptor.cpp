// SPDX-License-Identifier: MIT
#include "descriptor/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace hydrokit::descriptor {
namespace {

// Waits until `fd` is ready for `events`. A failed poll (or one that reports the descriptor
// broken or closed) returns too: the read or write that follows then says what is wrong.
void wait_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

bool retry(ssize_t result, int fd, short events) {
  if (result >= 0) return false;
  if (errno == EINTR) return true;
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    wait_ready(fd, events);
    return true;
  }
  return false;
}

}  // namespace

ssize_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (!retry(got, fd, POLLIN)) return got;
  }
}

int open_path(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

ssize_t write_some(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t written = ::write(fd, data, size);
    if (!retry(written, fd, POLLOUT)) return written;
  }
}

}  // namespace hydrokit::descriptor
