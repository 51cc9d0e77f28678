#include "calendar/yearday_program.h"

#include <hydrokit/calendar/doy.h>

#include "calendar/date_input.h"

namespace hydrokit::calendar {

void program(io::Session& session) {
  static const io::Format format("(I3.3)");
  std::int32_t year = 0, month = 0, day = 0;
  session.input.read(year, month, day);
  require_doy_defined(session.input, 0, year, month, day);
  session.output.write(format, doy(year, month, day));
}

}  // namespace hydrokit::calendar
