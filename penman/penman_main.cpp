#include "penman/penman_program.h"

int main() {
  return hydrokit::io::run_process("penman", hydrokit::penman::program);
}
