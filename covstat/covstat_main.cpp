#include "covstat/covstat_report.h"

int main() {
  return hydrokit::io::main("covstat", hydrokit::covstat::covstat_report);
}
