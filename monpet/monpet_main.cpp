#include "monpet/monpet_program.h"

int main() {
  return hydrokit::io::run_process("monpet", hydrokit::monpet::program);
}
