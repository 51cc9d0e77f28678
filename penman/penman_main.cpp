#include "penman/penman.h"

int main() {
  return hydrokit::io::main("penman", hydrokit::penman::penman);
}
