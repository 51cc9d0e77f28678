#include "monpet/monpet.h"

int main() {
  return hydrokit::io::main("monpet", hydrokit::monpet::monpet);
}
