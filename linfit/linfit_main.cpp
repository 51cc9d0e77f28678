#include "linfit/linfit_report.h"

int main() {
  return hydrokit::io::main("linfit", hydrokit::linfit::linfit_report);
}
