#include "movavg/movavg.h"

int main() {
  return hydrokit::io::main("movavg", hydrokit::movavg::movavg);
}
