#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""inputs.py DIR [SCALE]: writes deterministic inputs for every program into DIR, for comparing
the reports of two builds (testing/cross/compare.sh). Each program gets typical and edge values
(zeros, negatives, NaN, infinities, huge, tiny and subnormal numbers, polar latitudes); at SCALE 1
(the default) penman, linfit and movavg make about 10^6 report lines each. yearday and monpet
read one record per run: DIR/yearday.runs and DIR/monpet.runs hold one run's input a line, with
"|" for its line ends. refet reads station files DIR/refet*.csv, daily and hourly, from pole to
pole, with gaps; DIR/refet.runs holds a run a line: the file's name, then the command line."""
import datetime
import math
import os
import random
import sys

out = sys.argv[1]
scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
os.makedirs(out, exist_ok=True)
rand = random.Random(2026)


def count(n):
    return max(1, int(n * scale))


def odd_real():
    return rand.choice(['0', '-0', 'NaN', 'Inf', '-Inf', '1e300', '-1e-310', '5e-324', '1e-5',
                        '123456789.123456789', '-0.000001'])


def real(low, high, decimals=1, edge=0.0):
    if rand.random() < edge:
        return odd_real()
    return '%.*f' % (decimals, rand.uniform(low, high))


def write(name, lines):
    with open(os.path.join(out, name), 'w') as f:
        f.write('\n'.join(lines) + '\n')


# penman: long runs at latitudes from pole to pole, one with edge values.
for index, (lat, days, edge) in enumerate([(52.1, 400000, 0.0), (-33.9, 300000, 0.0),
                                           (89.9, 100000, 0.0), (-90.0, 50000, 0.0),
                                           (66.5, 100000, 0.0), (10.0, 50000, 0.05)]):
    n = count(days)
    lines = ['%.3f %.3f %s %.1f %d' % (rand.uniform(0.1, 0.3), rand.uniform(0.5, 1.5), lat,
                                       rand.uniform(1, 20), n)]
    for i in range(n):
        year, doy = 1900 + i // 365, i % 365
        month, day = min(12, doy // 31 + 1), doy % 28 + 1
        lines.append('%d %d %d %s %s %s %s %s' % (
            year, month, day, real(-30, 40, 1, edge), real(5, 100, 0, edge),
            real(0, 16, 1, edge), real(0, 20, 1, edge), real(0, 30, 1, edge)))
    write('penman%d.in' % index, lines)

# linfit (and movavg on its reports): series with trends, seasons and noise.
for index, (n, parameter) in enumerate([(count(500000), '0'), (count(400000), '1\n1000 300000'),
                                        (count(100000), '0')]):
    lines = ['%d' % n]
    for i in range(1, n + 1):
        lines.append('%.1f %.4f' % (i / 10, 12 + 1e-4 * i + 5 * math.sin(i / 58.1) +
                                    2 * (rand.random() - 0.5)))
    write('linfit%d.in' % index, lines)
    write('linfit%d.par' % index, [parameter])
write('movavg.par', ['1'])
write('movavg3.par', ['3'])

# covstat: many data, up to ten parameters, uncertainties equal and unequal.
for index, (n, m) in enumerate([(count(200000), 10), (count(50000), 3), (1000, 1)]):
    lines = ['%d %d' % (n, m)]
    for _ in range(n):
        values = ['%.4f' % (j * 10 + 3 * (rand.random() + rand.random() - 1)) for j in range(m)]
        sigmas = ['%.3f' % (0.1 + rand.random()) for _ in range(m)]
        lines.append(' '.join(values + sigmas))
    write('covstat%d.in' % index, lines)

# yearday: dates, ordinary and odd.
runs = []
for _ in range(count(1000)):
    year = rand.choice([rand.randint(-3000, 3000), 1900, 2000, 2100, 2400, 0, -1])
    month = rand.choice([rand.randint(1, 12), 2, 13, 0])
    day = rand.choice([rand.randint(1, 31), 29, 0, 366])
    runs.append('%d %d %d' % (year, month, day))
write('yearday.runs', runs)

# monpet: years from the tropics to the subarctic, some with frost months.
runs = []
for _ in range(count(1000)):
    warm = rand.uniform(5, 35)
    rows = ['%8.1f' % rand.uniform(0, 3000)]
    for month in range(1, 13):
        t = warm - rand.uniform(0, 25) * (1 + math.cos(2 * math.pi * (month - 7) / 12)) / 2
        days = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
        rows.append('%4d %s %.2f %d' % (month, real(t - 2, t + 2, 1, 0.01),
                                        rand.uniform(0.7, 1.3), days))
    runs.append('|'.join(rows))
write('monpet.runs', runs)

# refet: daily station files from pole to pole with gaps and odd values, an hourly one; each run
# with every digit (--digits full), where a last bit would show.
def station(name, steps, hourly, lat):
    first = datetime.datetime(1950 if not hourly else 2000, 1, 1)
    lines = ['date,tmax,tmin,tmean,rhmax,rhmin,tdew,rs,sunshine,wind,precipitation']
    for i in range(steps):
        if hourly:
            date = (first + datetime.timedelta(hours=i + 1)).strftime('%Y-%m-%dT%H:%M')
        else:
            date = (first + datetime.timedelta(days=i)).strftime('%Y-%m-%d')
        t = 10 + 15 * math.sin(i / (24 * 58.0 if hourly else 58.0)) - abs(lat) / 6
        values = [t + rand.uniform(2, 8), t - rand.uniform(2, 8), t, rand.uniform(60, 100),
                  rand.uniform(10, 60), t - rand.uniform(1, 10),
                  rand.uniform(0, 3.5) if hourly else rand.uniform(0, 30),
                  rand.uniform(0, 1) if hourly else rand.uniform(0, 16), rand.uniform(0.5, 8),
                  max(0.0, rand.gauss(0, 3))]
        fields = ['%.2f' % v for v in values]
        for k in range(len(fields)):
            if rand.random() < 0.02:
                fields[k] = rand.choice(['', 'NA', '-999'])
        lines.append(','.join([date] + fields))
    write(name, lines)


runs = []
for index, lat in enumerate([52.1, -33.9, 0.0, 78.2, -89.5]):
    name = 'refet%d.csv' % index
    station(name, count(12000), False, lat)
    runs.append('%s|--latitude %s --elevation 150 --digits full --columns ra,rso,rn,es,ea'
                % (name, lat))
    runs.append('%s|--latitude %s --elevation 150 --method asce-tall --digits full' % (name, lat))
    runs.append('%s|--latitude %s --method hargreaves --digits full' % (name, lat))
station('refet_hourly.csv', count(20000), True, 16.2)
runs.append('refet_hourly.csv|--latitude 16.2 --longitude -16.25 --timezone-longitude -15 '
            '--elevation 8 --digits full --columns ra,rn')
runs.append('refet_hourly.csv|--latitude 16.2 --longitude -16.25 --timezone-longitude -15 '
            '--elevation 8 --method asce-short --digits full')
write('refet.runs', runs)
