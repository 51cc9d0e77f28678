// SPDX-License-Identifier: MIT
// penman as a filter in a pipeline: each day's line must come out before the next day goes in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "testing/process.h"

namespace {

class Pipeline {
 public:
  explicit Pipeline(const std::string& program) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      signal(SIGPIPE, SIG_DFL);
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // A program that dies early must fail the test, not end it by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Pipeline() {
    close_input();
    if (from_ >= 0) close(from_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  bool started() const { return child_ > 0 && to_ >= 0; }

  void send(std::string_view text) {
    ASSERT_EQ(write(to_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    if (to_ >= 0) close(to_);
    to_ = -1;
  }

  /// The next line of output, or "" when none comes within ten seconds.
  std::string line() {
    std::string text;
    char c = 0;
    pollfd ready{from_, POLLIN, 0};
    while (poll(&ready, 1, 10000) == 1 && read(from_, &c, 1) == 1) {
      text += c;
      if (c == '\n') return text;
    }
    return "";
  }

  /// Waits for the exit status.
  int status() {
    int wstatus = 0;
    waitpid(child_, &wstatus, 0);
    child_ = -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }

 private:
  pid_t child_ = -1;
  int to_ = -1;
  int from_ = -1;
};

TEST(PenmanPipeline, WritesEachDayBeforeReadingTheNext) {
  Pipeline penman(hydrokit::testing::program_path("penman"));
  ASSERT_TRUE(penman.started());
  penman.send("0.23 1 50 2 2\n2001 7 15 20 70 8 2 1.5\n");
  EXPECT_EQ(penman.line(), "2001  7 15 196  3.844467      3.844467   1.5      1.5\n");
  penman.send("2001 7 16 21 65 9 3 0.4\n");
  EXPECT_EQ(penman.line(), "2001  7 16 197  4.619501      8.463967   0.4      1.9\n");
  penman.close_input();
  EXPECT_EQ(penman.status(), 0);
}

}  // namespace
