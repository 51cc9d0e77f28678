#include "movavg/movavg_program.h"

int main() {
  return hydrokit::io::run_process("movavg", hydrokit::movavg::program);
}
