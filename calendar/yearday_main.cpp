#include "calendar/yearday.h"

int main() {
  return hydrokit::io::main("yearday", hydrokit::calendar::yearday);
}
