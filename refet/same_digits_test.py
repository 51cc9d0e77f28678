#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A year of a station's daily weather through the refet program and through the Python module:
the same digits, shortest and at two decimals.

    same_digits_test.py REFET

with the build's module on PYTHONPATH. Exit status 77 (a skip) when the module has no
reference evapotranspiration functions.
"""

import csv
import io
import math
import subprocess
import sys

import numpy

try:
    import hydrokit
    refet = getattr(hydrokit, "refet", hydrokit)
    refet.fao56_daily
except (ImportError, AttributeError) as e:
    print(f"skipped: {e}")
    sys.exit(77)

LATITUDE, ELEVATION, WIND_HEIGHT = 47.3, 420.0, 10.0


def station_year():
    """365 days of 2023 at a site of the latitude above: extremes, humidity, wind, sunshine."""
    rows = []
    for k in range(365):
        season = math.cos(2 * math.pi * (k - 200) / 365)
        t = 9.0 + 9.0 * season + 3.0 * math.sin(k * 1.7)
        span = 6.0 + 3.0 * math.sin(k * 0.9)
        rows.append({"date": str(numpy.datetime64("2023-01-01") + k),
                     "tmax": round(t + span / 2, 1), "tmin": round(t - span / 2, 1),
                     "rhmax": round(88 + 10 * math.sin(k * 0.37)),
                     "rhmin": round(50 + 20 * math.sin(k * 0.53)),
                     "wind": round(3.0 + 2.0 * math.sin(k * 0.61), 1),
                     "sunshine": round(max(0.0, (4.5 + 3.5 * season) * (1 + math.sin(k * 1.1))), 1)})
    return rows


def main():
    rows = station_year()
    text = io.StringIO()
    writer = csv.DictWriter(text, fieldnames=list(rows[0]), lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
    column = {name: numpy.array([r[name] for r in rows], dtype=float)
              for name in rows[0] if name != "date"}
    dates = numpy.array([r["date"] for r in rows], dtype="datetime64[D]")
    ea = refet.actual_vapour_pressure_from_rh(tmax=column["tmax"], tmin=column["tmin"],
                                              rh_max=column["rhmax"], rh_min=column["rhmin"])
    ra = refet.extraterrestrial_radiation(latitude=LATITUDE, date=dates)
    n = refet.daylight_hours(latitude=LATITUDE, date=dates)
    rs = refet.solar_radiation_from_sunshine(sunshine=column["sunshine"], daylight_hours=n, ra=ra)
    et0 = refet.fao56_daily(tmax=column["tmax"], tmin=column["tmin"], ea=ea, rs=rs,
                            wind=column["wind"], latitude=LATITUDE, elevation=ELEVATION,
                            date=dates, wind_height=WIND_HEIGHT)
    failures = 0
    for digits, form in (("full", repr), ("2", lambda v: f"{v:.2f}")):
        run = subprocess.run([sys.argv[1], "--latitude", str(LATITUDE), "--elevation",
                              str(ELEVATION), "--wind-height", str(WIND_HEIGHT), "--digits",
                              digits], input=text.getvalue(), capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stderr)
            return 1
        lines = run.stdout.splitlines()[1:]
        expected = [f"{r['date']},{form(float(v))}," for r, v in zip(rows, et0)]
        for got, want in zip(lines, expected):
            if got != want:
                print(f"--digits {digits}: refet wrote {got}, the module gives {want}")
                failures += 1
        if len(lines) != len(expected):
            print(f"--digits {digits}: {len(lines)} lines for {len(expected)} days")
            failures += 1
    print(f"{len(rows)} days, {'the same digits' if failures == 0 else f'{failures} differ'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
