#include "testing/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hydrokit::testing {
namespace {

namespace fs = std::filesystem;

void put_file(const fs::path& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string get_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

RunResult run_program(const std::string& program, std::string_view input,
                      std::optional<std::string_view> parameter) {
  std::string pattern = (fs::temp_directory_path() / "hydrokit-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  const fs::path work = root / "work";
  fs::create_directory(work);
  put_file(root / "stdin", input);
  if (parameter) put_file(work / "parameter.txt", *parameter);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = open((root / "stdin").c_str(), O_RDONLY);
    const int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(work.c_str()) != 0) {
      _exit(126);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  while (waitpid(child, &wstatus, 0) < 0) {
  }
  RunResult result;
  result.out = get_file(root / "stdout");
  result.err = get_file(root / "stderr");
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  fs::remove_all(root);
  return result;
}

std::string program_path(std::string_view name) {
  return std::string(HYDROKIT_BIN_DIR) + "/" + std::string(name);
}

}  // namespace hydrokit::testing
