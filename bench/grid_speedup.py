#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed-up of examples/grid_et.py's computation from 1 to N dask.distributed workers.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/grid_speedup.py \
        [--rows 100] [--columns 100] [--years 10] [--workers 1,2,4,8]

Writes the synthetic weather grid once, then for each count of workers starts a LocalCluster
of that many single-threaded processes and times the computation of the daily
evapotranspiration of every cell, from the NetCDF file to the yearly totals and each cell's
highest day (gathered on the client; the daily values stay on the workers). Prints the time,
the speed-up over one worker and its share of linear, and apart from them the time the client
takes to open the file and build the task graph. Best of --runs runs per count.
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
                times, setups = [], []
                for _ in range(args.runs):
                    started = time.perf_counter()
                    with grid_et.open_weather(path, chunk) as weather:
                        daily, yearly = grid_et.evapotranspiration(weather)
                        result = xarray.Dataset({"et_year": yearly,
                                                 "et_highest": daily.max("time")})
                        built = time.perf_counter()
                        result.compute()
                    times.append(time.perf_counter() - built)
                    setups.append(built - started)
            took = min(times)
            baseline = baseline or took * workers
            speedup = baseline / took
            print(f"{workers:3d} workers: {took:7.2f} s  speed-up {speedup:5.2f}  "
                  f"({100 * speedup / workers:3.0f} % of linear); "
                  f"opening the file and building the graph on the client {min(setups):.2f} s")


if __name__ == "__main__":
    main()
