#include "covstat/covstat_program.h"

int main() {
  return hydrokit::io::run_process("covstat", hydrokit::covstat::program);
}
