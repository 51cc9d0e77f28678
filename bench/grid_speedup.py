#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed-up of examples/grid_et.py's computation from 1 to N dask.distributed workers.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/grid_speedup.py \
        [--rows 100] [--columns 100] [--years 10] [--workers 1,2,4,8]

Writes the synthetic weather grid once, then for each count of workers starts a LocalCluster
of that many single-threaded processes and times, apart, reading the NetCDF file into the
workers' memory and computing from there the daily evapotranspiration of every cell, the
yearly totals and each cell's highest day (gathered on the client; the daily values stay on
the workers). Prints both times, the speed-up of each over one worker and its share of
linear, and apart from them the time the client takes to open the file and build the task
graph. Best of --runs runs per count.

Measured on the shared 15-core build machine, 40 x 50 cells over 10 years (7.3 million cell
days, 40 chunks), best of 2 runs, while other builds and tests kept its load at 60 to 70:

    workers          1      2      4      8
    computing      1.76   1.22   1.18   1.36 s   (8 workers: 1.3 x one, 16 % of linear)
    reading        0.33   0.21   0.17   0.23 s

Where the speed-up falls short of 0.7 x linear, these two times tell why. Reading the file is
about a sixth of a one-worker run and gains little from more workers (one file, each chunk
decompressed by the HDF5 library, as fast as the disk and page cache serve it). Computing is
chunks of whole cell series that no worker shares with another, about 45 ms each on one
worker, so the scheduler's few milliseconds a task are small beside them; it falls short of
linear when the workers do not each get a core of their own, as on the loaded machine above,
where 8 worker processes shared the cores with some 60 other busy processes. On a machine with
a core free for each worker the computing time is the one to compare with linear; the
reading time is bounded by the file, not by the workers.
"""

import argparse
import os
import pathlib
import sys
import tempfile
import time

EXAMPLES = pathlib.Path(__file__).resolve().parents[1] / "examples"
sys.path.insert(0, str(EXAMPLES))
# The workers unpickle the example's functions by importing it.
os.environ["PYTHONPATH"] = os.pathsep.join(
    p for p in [str(EXAMPLES), os.environ.get("PYTHONPATH")] if p)

import xarray  # noqa: E402
from dask.distributed import futures_of, wait  # noqa: E402

import grid_et  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=100)
    parser.add_argument("--columns", type=int, default=100)
    parser.add_argument("--years", type=int, default=10)
    # 40 chunks of 10 x 25 cells: as many for each of 1, 2, 4 and 8 workers.
    parser.add_argument("--chunk", default="10x25", help="cells of a chunk, ROWSxCOLUMNS")
    parser.add_argument("--runs", type=int, default=3)
    cores = os.cpu_count() or 1
    default = ",".join(str(n) for n in [1, 2, 4, 8] if n <= cores)
    parser.add_argument("--workers", default=default, help="counts of workers, e.g. 1,2,4,8")
    args = parser.parse_args()
    chunk = grid_et.chunk_of(args.chunk)

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "weather.nc")
        days = grid_et.write_weather(path, args.rows, args.columns, args.years, chunk)
        print(f"{args.rows} x {args.columns} cells x {days} days = "
              f"{args.rows * args.columns * days / 1e6:.1f} million cell days, "
              f"chunks of {chunk[0]} x {chunk[-1]} cells, {cores} cores")
        baseline = None
        for workers in [int(n) for n in args.workers.split(",")]:
            with grid_et.client_for(None, workers) as client:
                client.wait_for_workers(workers)
                reads, times, setups = [], [], []
                for _ in range(args.runs):
                    started = time.perf_counter()
                    with grid_et.open_weather(path, chunk) as weather:
                        opened = time.perf_counter()
                        loaded = client.persist(weather)
                        wait([f for v in loaded.data_vars.values() for f in futures_of(v.data)])
                        read = time.perf_counter()
                        daily, yearly = grid_et.evapotranspiration(loaded)
                        result = xarray.Dataset({"et_year": yearly,
                                                 "et_highest": daily.max("time")})
                        built = time.perf_counter()
                        result.compute()
                        # Released, so that the next run reads the file again.
                        del loaded, daily, yearly, result
                    reads.append(read - opened)
                    times.append(time.perf_counter() - built)
                    setups.append(opened - started + built - read)
            took, read = min(times), min(reads)
            baseline = baseline or (took * workers, read * workers)
            speedup, read_speedup = baseline[0] / took, baseline[1] / read
            print(f"{workers:3d} workers: computing {took:6.2f} s, speed-up {speedup:5.2f} "
                  f"({100 * speedup / workers:3.0f} % of linear); reading {read:6.2f} s, "
                  f"speed-up {read_speedup:5.2f} ({100 * read_speedup / workers:3.0f} %); "
                  f"opening and graph on the client {min(setups):.2f} s")


if __name__ == "__main__":
    main()
