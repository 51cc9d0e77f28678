# SPDX-License-Identifier: MIT
"""The module against the programs: each program runs on its example and on random input, and
its report must equal, character for character, the report rebuilt from the module's results
with the same fixed fields. So every digit a program prints is a digit of the module's value."""

import math

import numpy
import pytest

import hydrokit
from reports import EXAMPLES, E, F, FreeForm, I, run

SEEDS = [1, 2, 3]


def test_yearday_on_dates_in_and_outside_the_calendar(tmp_path):
    rng = numpy.random.default_rng(7)
    years = rng.integers(-2000, 3000, 40)
    months = rng.integers(1, 14, 40)
    days = rng.integers(-10, 1100, 40)
    years[:4], months[:4], days[:4] = [400, 100, 4, 3], [3, 3, 2, 12], [1, 1, 29, 31]
    computed = hydrokit.doy(years, months, days)
    for year, month, day, j in zip(years, months, days, computed):
        assert run("yearday", f"{year} {month} {day}\n") == I(j, 3, 3) + "\n"
    example = (EXAMPLES / "yearday.in").read_text()
    assert run("yearday", example) == I(hydrokit.doy(*FreeForm(example).read(int, int, int)),
                                         3, 3) + "\n"


def penman_report(text):
    """The penman report of the input `text`, from hydrokit.et and Python's own sums."""
    input_ = FreeForm(text)
    albedo, factor, latitude, height, count = input_.read(float, float, float, float, int)
    days = [input_.read(int, int, int, float, float, float, float, float) for _ in range(count)]
    if not days:
        return ""
    year, month, day, t, rh, sunshine, wind, rain = map(numpy.array, zip(*days))
    daily = hydrokit.et(albedo, latitude, height, year, month, day, t, rh, sunshine, wind)
    ordinal = hydrokit.doy(year, month, day)
    lines, et_total, rain_total = [], 0.0, 0.0
    for k in range(count):
        scaled = float(daily[k]) * factor
        et_total = et_total + scaled
        rain_total = rain_total + float(rain[k])
        lines.append(" ".join([I(year[k], 4), I(month[k], 2), I(day[k], 2), I(ordinal[k], 3),
                               F(scaled, 9, 6), F(et_total, 13, 6), F(rain[k], 5, 1),
                               F(rain_total, 8, 1)]) + "\n")
    return "".join(lines)


def random_weather(seed, count=400):
    rng = numpy.random.default_rng(seed)
    latitude = rng.uniform(-75, 75)  # beyond about 66.5 degrees: polar days and nights, NaN
    lines = [f"{rng.uniform(0.05, 0.4)!r} {rng.uniform(0, 2)!r} {latitude!r} "
             f"{rng.uniform(0.5, 12)!r} {count}"]
    for _ in range(count):
        lines.append(" ".join([
            str(rng.integers(1, 3000)), str(rng.integers(1, 13)), str(rng.integers(1, 32)),
            repr(rng.uniform(-30, 45)), repr(rng.uniform(0, 105)), repr(rng.uniform(0, 18)),
            repr(rng.uniform(0, 12)), repr(round(rng.exponential(3), 1))]))
    return "\n".join(lines) + "\n"


def monpet_report(text):
    input_ = FreeForm(text)
    (precipitation,) = input_.read(float)
    months = [input_.read(int, float, float, int) for _ in range(12)]
    _, temperature, factor, days = map(list, zip(*months))
    year = hydrokit.monthly_pet(precipitation, temperature, factor, days)
    lines = [f"Precipitation      [mm/yr]: {F(year.precipitation, 16, 10)}",
             f"Evapotranspiration [mm/yr]: {F(year.evapotranspiration, 16, 10)}",
             f"Eff. Precipitation [mm/yr]: {F(year.effective_precipitation, 16, 10)}",
             f"Eff. Precipitation [ m/s ]: {E(year.effective_rate, 16, 10)}"]
    for k in range(12):
        lines.append(" ".join([I(year.month[k], 2), I(year.first_day[k], 3),
                               I(year.last_day[k], 3), F(year.monthly[k], 14, 10),
                               F(year.running_sum[k], 15, 10)]))
    return "".join(line + "\n" for line in lines)


def random_year(seed):
    rng = numpy.random.default_rng(seed)
    lines = [repr(rng.uniform(100, 1500))]
    for month in range(1, 13):
        days = 0 if seed == SEEDS[-1] and month == 5 else rng.integers(28, 32)
        lines.append(f"{month} {rng.uniform(-12, 30)!r} {rng.uniform(0.6, 1.5)!r} {days}")
    return "\n".join(lines) + "\n"


def test_monpet_worked_year_summary():
    year = hydrokit.monthly_pet(
        800, [-2, 0.5, 4, 8.5, 13, 16.5, 18.5, 18, 14, 9, 4, 0],
        [0.74, 0.78, 1.02, 1.15, 1.33, 1.36, 1.37, 1.25, 1.06, 0.97, 0.76, 0.70],
        [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31])
    assert f"{year.heat_index:.3g} {year.exponent:.3g}" == "35.4 1.06"
    assert (year.month[6], year.first_day[6], year.last_day[6]) == (7, 182, 212)


def covstat_report(text):
    input_ = FreeForm(text)
    n, m = input_.read(int, int)
    data = numpy.array([input_.read(*[float] * (2 * m)) for _ in range(n)]).reshape(n, 2 * m)
    stats = hydrokit.covstat(data[:, :m], data[:, m:])

    def row(values):
        return "".join(" " + E(v, 20, 12) for v in values)

    lines = ["--- Number of data ---", I(n, 5), "--- Number of parameter ---", I(m, 5),
             "--- Average ---", row(stats.means), "--- Standard deviation ---",
             row(stats.standard_deviations), "--- Covariance ---"]
    lines += [row(stats.covariance[i]) for i in range(m)]
    lines += ["--- Correlation ---"] + [row(stats.correlation[i]) for i in range(m)]
    return "".join(line + "\n" for line in lines)


def random_measurements(seed):
    rng = numpy.random.default_rng(seed)
    n, m = int(rng.integers(1, 60)), int(rng.integers(1, 11))
    lines = [f"{n} {m}"]
    for _ in range(n):
        values = rng.normal(0, 10, m) * rng.uniform(0.1, 100, m)
        errors = rng.uniform(0.01, 5, m)
        lines.append(" ".join(repr(float(v)) for v in [*values, *errors]))
    return "\n".join(lines) + "\n"


def linfit_report(text):
    """linfit's report of every record of `text` (parameter.txt holding 0)."""
    input_ = FreeForm(text)
    (n,) = input_.read(int)
    x, y = map(numpy.array, zip(*[input_.read(float, float) for _ in range(n)]))
    line = hydrokit.linfit(x, y)
    lines = ["# Y = a + b * X"]
    lines += [f"# {label}: {E(v, 15, 8)}" for label, v in
              [("a   ", line.a), ("b   ", line.b), ("da  ", line.da), ("db  ", line.db),
               ("r^2 ", line.r2)]]
    lines += [f"# {label}: {I(v, 7)}" for label, v in [("n   ", n), ("n1  ", 1), ("n2  ", n)]]
    lines += [I(math.trunc(x[k]), 6) + F(y[k], 11, 3) + F(line.fitted[k], 11, 3) +
              F(line.residuals[k], 11, 3) for k in range(n)]
    return "".join(line + "\n" for line in lines)


def random_series(seed, count=1200):
    rng = numpy.random.default_rng(seed)
    slope, intercept = rng.normal(0, 0.01), rng.normal(10, 5)
    lines = [str(count)]
    for day in range(1, count + 1):
        value = intercept + slope * day + 3 * math.sin(2 * math.pi * day / 365) + rng.normal()
        lines.append(f"{day} {value!r}")
    return "\n".join(lines) + "\n"


@pytest.mark.parametrize("seed", [None] + SEEDS)
def test_linfit_and_movavg(seed, tmp_path):
    text = (EXAMPLES / "linfit.in").read_text() if seed is None else random_series(seed)
    report = run("linfit", text, cwd=tmp_path, parameters="0\n")
    assert report == linfit_report(text)

    # movavg reads the residuals back as printed, with three decimals.
    years = 1 if seed is None else 1 + seed % 3
    residuals = numpy.array([float(line.split()[3]) for line in report.splitlines()[9:]])
    means = hydrokit.running_mean(residuals, years)
    expected = []
    for k, (x, z) in enumerate(zip(residuals, means)):
        fields = I(k + 1, 6) + F(x, 11, 3)
        expected.append(fields + ("" if math.isnan(z) else F(z, 11, 3) + F(x - z, 11, 3)))
    assert run("movavg", report, cwd=tmp_path, parameters=f"{years}\n") == "".join(
        line + "\n" for line in expected)


# Each program with its random input and the report rebuilt from the module's results.
REBUILT = {"penman": (random_weather, penman_report), "monpet": (random_year, monpet_report),
           "covstat": (random_measurements, covstat_report)}


@pytest.mark.parametrize("program", REBUILT)
@pytest.mark.parametrize("seed", [None] + SEEDS)
def test_the_report_rebuilt_from_the_module(program, seed):
    """On the program's example (seed None) and on random input."""
    generate, rebuild = REBUILT[program]
    text = (EXAMPLES / f"{program}.in").read_text() if seed is None else generate(seed)
    assert run(program, text) == rebuild(text)
