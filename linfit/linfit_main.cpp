#include "linfit/linfit_program.h"

int main() {
  return hydrokit::io::run_process("linfit", hydrokit::linfit::program);
}
