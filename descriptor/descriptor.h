// SPDX-License-Identifier: MIT
// Reads and writes on a file descriptor whatever its mode: a call interrupted by a signal is
// made again, and one that finds a non-blocking descriptor not ready waits for it with poll.
// The descriptor's mode is left as it is: a parent may share it with other processes.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace hydrokit::descriptor {

/// read(2) of up to `size` bytes into `data`: the bytes read, 0 at the end of input, or -1 with
/// errno set on a failure other than EINTR, EAGAIN or EWOULDBLOCK.
ssize_t read_some(int fd, char* data, std::size_t size);

/// open(2) of `path`: the descriptor, or -1 with errno set on a failure other than EINTR (an
/// open of a FIFO waits for its other end, and a signal may interrupt the wait).
int open_path(const char* path, int flags, mode_t mode = 0);

/// write(2) of up to `size` bytes of `data`: the bytes written (at least 1), or -1 with errno
/// set on a failure other than EINTR, EAGAIN or EWOULDBLOCK.
ssize_t write_some(int fd, const char* data, std::size_t size);

}  // namespace hydrokit::descriptor
