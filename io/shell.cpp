#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/shell.h>

namespace hydrokit::io {
namespace {

// A closed standard descriptor would be taken by the next open (parameter.txt read as standard
// input, say). Hold it with /dev/null opened for reading: input reads as empty, and writes to
// the output fail and are reported.
void hold_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

RecordReader Session::open_parameters() const {
  const std::string name = parameter_path.string();
  if (parameter_text) return RecordReader(name, *parameter_text);
  // Opened without a status: an absent file is created empty and kept.
  int fd = ::open(parameter_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    fd = ::open(parameter_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw InputError(name + ": cannot open: " + std::strerror(errno));
  return RecordReader(name, fd, {}, /*owns_fd=*/true);
}

Outcome run(std::string_view program, Session& session, Body body) {
  const std::string prefix = std::string(program) + ": ";
  Outcome outcome;
  // What was written before a failure stays written; a failure to write it is said as well,
  // unless the reader of a pipe has gone, which ends the run quietly.
  const auto keep_output = [&] {
    try {
      session.output.flush();
    } catch (const OutputError& e) {
      if (!e.broken_pipe()) outcome.diagnostics += prefix + e.what() + "\n";
    }
  };
  fp::clear_flags();
  try {
    body(session);
    session.output.flush();
    if (const unsigned flags = fp::raised_flags(); flags != 0) {
      outcome.diagnostics =
          prefix + "note: floating-point flags raised: " + fp::describe_flags(flags) + "\n";
    }
  } catch (const InputError& e) {
    outcome.status = ExitFailure;
    outcome.diagnostics = prefix + e.what() + "\n";
    keep_output();
  } catch (const OutputError& e) {
    outcome.status = ExitFailure;
    if (!e.broken_pipe()) outcome.diagnostics = prefix + e.what() + "\n";
  } catch (const std::bad_alloc&) {
    outcome.status = ExitFailure;
    outcome.diagnostics = prefix + "out of memory\n";
    keep_output();
  }
  return outcome;
}

int run_process(std::string_view program, Body body) {
  hold_standard_descriptors();
  RecordWriter output("standard output", 1);
  // Whoever reads the output sees every complete line before this program waits for input.
  RecordReader input("standard input", 0, [&output] {
    if (output.pending()) output.flush();
  });
  Session session{input, output};
  const Outcome outcome = run(program, session, body);
  write_all(2, outcome.diagnostics);
  return outcome.status;
}

}  // namespace hydrokit::io
