#include "calendar/yearday_program.h"

int main() {
  return hydrokit::io::run_process("yearday", hydrokit::calendar::program);
}
