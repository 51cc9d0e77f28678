#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed-up of examples/grid_et.py's computation from 1 to N dask.distributed workers, beside
the module's own threads on the same grid in one process.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/grid_speedup.py \
        [--rows 100] [--columns 100] [--years 10] [--chunk 5x50] [--workers 1,2,4,8] \
        [--runs 5] [--cores 1-8]

Writes the synthetic weather grid once. For each count of workers, starts a LocalCluster of
that many single-threaded processes, each pinned to a core of --cores of its own (the client,
the scheduler and the nannies on the cores left), reads the NetCDF file into the workers'
memory, each chunk's four variables on one worker and the chunks dealt out in turn, then times
apart the one task of each chunk (its daily evapotranspiration, kept on the workers, and from it
its yearly totals and each cell's highest day) and the gathering of the totals and highest days
on the client. One warm-up run, then the median
of --runs runs and their spread; the speed-up of the median over one worker's and its share of
linear. Then hydrokit.et itself on the whole grid in memory, on 1 and on N threads pinned to
the same cores.

Computing is timed apart from reading: reading is bounded by the one file and the HDF5 library
decompressing it, not by the workers. The scheduler's work stealing is off: the chunks are
dealt out evenly, and a stolen task would move its chunk's 4 blocks to another worker. Each
chunk's task depends on its own blocks alone (grid_et.by_chunk), so none moves otherwise; the
bytes the workers sent one another while computing are said, the share of the time the
workers spent computing tasks (the rest lost to the scheduler, to waiting or to an uneven
share of the chunks), the CPU time of the worker processes as a share of their cores' time
(well below the first when other processes took turns on those cores), the time from
submitting the graph to the start of its first task (the client packing the graph and the
scheduler taking it in, the same for every count of workers) and the time from the first
worker's last task ending to the last worker's (an uneven share of the work). The warm-up
run's daily values, totals and highest days, and those of the module's threads, are checked
bit for bit against those computed at once in one process.

Measured on the shared 15-core machine (AMD EPYC, 32 MB of L3 cache for all cores), 100 x 100
cells over 10 years (36.5 million cell days), while other work kept the load average as said.
Medians of 5 runs [min-max], workers on cores 1 to 8, load 8 to 11:

    workers            1               2               4               8
    et          1.97 [1.88-2.16]  1.23 [0.94-1.36]  0.73 [0.66-0.89]  0.47 [0.43-0.53] s
                   100 %            80 %            67 %            52 % of linear
    computing   2.00 [1.91-2.19]  1.25 [0.97-1.38]  0.78 [0.69-0.92]  0.55 [0.47-0.57] s
                   100 %            80 %            64 %            46 % of linear
    workers computing 92, 84, 68, 54 % of the time; CPU 97, 88, 65, 49 % of their cores
    hydrokit.et in one process: 1.18 s on 1 thread, 0.29 s on 8 (51 % of linear)

with 0.9 MB sent a run (the totals and highest days). The shares follow the CPU the workers
got: half their cores' time at 8 workers, the rest taken by other work. The totals and highest
days, once separate small tasks after the daily values (0.24 s of 0.63 at 8 workers, load 8 to
10, when the same table gave 69 % of linear for et and 54 % for computing), take 0.03 s more
than the daily values alone. Over 20 years (--years 20 --workers 1,8 --runs 3, load 5 to 7)
et took 4.07 s on 1 worker and 1.32 s on 8 (39 % of linear), the workers computing 39 % of the
time (CPU 35 % of their cores), while the module's 8 threads in one process reached 110 %: the
workers waited, not for lack of cores; why is not yet known. At load 30 to 34 the same run gave 44 % of linear for et on 8 workers (CPU 40 % of their
cores), the module's threads 47 %. The program as it stood before (coordinates as chunks of
their own, 10 x 25 cells a chunk, no pinning, best of 3) gave 26 % of linear for computing on
8 workers at load 13 to 22, with 0.4 to 0.6 GB of weather moved between workers a run; at load
7 to 12, before the module's faster loops, 56 %. On a busy machine the shares follow the CPU the
workers get, and a worker whose core is shared finishes its chunks last.
"""

import argparse
import contextlib
import os
import pathlib
import statistics
import sys
import tempfile
import time

EXAMPLES = pathlib.Path(__file__).resolve().parents[1] / "examples"
sys.path.insert(0, str(EXAMPLES))
# The workers unpickle the example's functions by importing it.
os.environ["PYTHONPATH"] = os.pathsep.join(
    p for p in [str(EXAMPLES), os.environ.get("PYTHONPATH")] if p)

import dask  # noqa: E402
import numpy  # noqa: E402
import xarray  # noqa: E402
from dask.distributed import futures_of, get_task_stream, wait  # noqa: E402

import grid_et  # noqa: E402
import hydrokit  # noqa: E402


def cores_of(text):
    """CPU numbers from "1-8", "1,3,5" or "0-3,8-11"."""
    cores = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        cores.extend(range(int(first), int(last or first) + 1))
    return cores


def pin(core):
    os.sched_setaffinity(0, {core})


def sent(client):
    """Bytes the workers have sent one another (and the client) so far."""
    return sum(client.run(lambda dask_worker: dask_worker.transfer_outgoing_bytes_total).values())


def cpu(client):
    """Each worker process's CPU time so far, s."""
    return client.run(time.process_time)


def spread(times):
    return f"{statistics.median(times):6.3f} s [{min(times):.3f}-{max(times):.3f}]"


def load():
    return "load " + " ".join(f"{v:.1f}" for v in os.getloadavg())


def read(client, path, chunk, workers):
    """The weather file in the workers' memory: the chunks dealt out to the workers in turn,
    each chunk's four variables on the same worker."""
    blocks = {}

    def place(key):
        if isinstance(key, tuple) and len(key) == 4:
            return [workers[blocks.setdefault(key[1:], len(blocks)) % len(workers)]]
        return workers

    with dask.annotate(workers=place):
        weather = grid_et.open_weather(path, chunk)
    # Optimising the graph would drop the annotations.
    loaded = client.persist(weather, optimize_graph=False)
    wait([f for v in loaded.data_vars.values() for f in futures_of(v.data)])
    weather.close()
    return loaded


def same_bits(computed, expected):
    """Whether every array of `computed` holds the bits of the same array of `expected`."""
    return all(numpy.array_equal(numpy.asarray(a, dtype=numpy.float64).view(numpy.uint64),
                                 numpy.asarray(b, dtype=numpy.float64).view(numpy.uint64))
               for a, b in zip(computed, expected))


def one_process(path):
    """The daily values, yearly totals and highest days computed at once in this process."""
    with xarray.open_dataset(path) as weather:
        return [a.values for a in grid_et.evapotranspiration(weather.load())]


def start_cluster(stack, count, cores):
    """A client of a LocalCluster of `count` workers, pinned to the first of `cores`, open
    until `stack` closes, and its workers."""
    client = stack.enter_context(grid_et.client_for(None, count))
    client.wait_for_workers(count)
    workers = sorted(client.scheduler_info()["workers"])
    for core, worker in zip(cores, workers):
        client.run(pin, core, workers=[worker])
    return client, workers


def run_cluster(client, workers, path, chunk, expected=None):
    """One run on the cluster of `client`: (the time of et, of the totals, the bytes sent while
    computing, the share of the time the workers were computing a task, their CPU time as a
    share of their cores' time, the time from submitting to the first task's start, the time
    between the first and the last worker finishing). Given `expected`, checks the values."""
    count = len(workers)
    with client.as_current():
        weather = read(client, path, chunk, workers)
        # Building the graph on the client is not timed: a few milliseconds.
        daily, yearly, highest = grid_et.evapotranspiration(weather)
        before, used = sent(client), cpu(client)
        with get_task_stream(client) as stream:
            submitted = time.time()  # the task stream's clock
            started = time.perf_counter()
            # The three from one task a chunk: persisted together, that task runs once.
            daily, yearly, highest = client.persist([daily, yearly, highest])
            wait(futures_of(daily.data) + futures_of(yearly.data) + futures_of(highest.data))
            computed = time.perf_counter()
            xarray.Dataset({"et_year": yearly, "et_highest": highest}).compute()
            finished = time.perf_counter()
        used = sum(cpu(client)[w] - used[w] for w in workers)
        moved = sent(client) - before
        if expected is not None and not same_bits(
                dask.compute(daily.data, yearly.data, highest.data), expected):
            sys.exit(f"{count} workers: not the values computed in one process")
    spans = [(task["worker"], span) for task in stream.data
             for span in task["startstops"] if span["action"] == "compute"]
    last = {}
    for worker, span in spans:
        last[worker] = max(last.get(worker, 0), span["stop"])
    return (computed - started, finished - computed, moved,
            sum(span["stop"] - span["start"] for _, span in spans) / count / (finished - started),
            used / count / (finished - started),
            min(span["start"] for _, span in spans) - submitted,
            max(last.values()) - min(last.values()))


def run_threads(path, count, cores, runs, expected):
    """Times of hydrokit.et on the whole grid in memory on `count` threads."""
    with xarray.open_dataset(path) as weather:
        weather.load()
        dates = weather["time"].to_index()
        arguments = (grid_et.ALBEDO, weather["lat"].values[:, None], grid_et.HEIGHT,
                     *(numpy.asarray(v, dtype=numpy.int32)[:, None, None]
                       for v in (dates.year, dates.month, dates.day)),
                     *(weather[name].values for name in grid_et.WEATHER))
    mask = os.sched_getaffinity(0)
    os.sched_setaffinity(0, set(cores[:count]))
    try:
        times = []
        for run in range(runs + 1):
            started = time.perf_counter()
            daily = hydrokit.et(*arguments, threads=count)
            if run == 0 and not same_bits([daily], expected):
                sys.exit(f"hydrokit.et on {count} threads: not the values of one process")
            if run > 0:
                times.append(time.perf_counter() - started)
    finally:
        os.sched_setaffinity(0, mask)
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=100)
    parser.add_argument("--columns", type=int, default=100)
    parser.add_argument("--years", type=int, default=10)
    # 40 chunks of 5 x 50 cells: as many for each of 1, 2, 4 and 8 workers, each a task of some
    # 30 ms, long beside the scheduler's milliseconds; rows of 50 cells that share their dates.
    parser.add_argument("--chunk", default="5x50", help="cells of a chunk, ROWSxCOLUMNS")
    parser.add_argument("--runs", type=int, default=5)
    available = sorted(os.sched_getaffinity(0))
    counts = [n for n in [1, 2, 4, 8] if n < len(available)] or [1]
    parser.add_argument("--workers", default=",".join(map(str, counts)),
                        help="counts of workers, e.g. 1,2,4,8")
    parser.add_argument("--cores", help="the workers' cores, one each, e.g. 1-8 (by default "
                        "all but the first the process may use)")
    args = parser.parse_args()
    chunk = grid_et.chunk_of(args.chunk)
    counts = [int(n) for n in args.workers.split(",")]
    cores = cores_of(args.cores) if args.cores else available[1:] or available
    if len(cores) < max(counts):
        parser.error(f"--cores: {len(cores)} cores for {max(counts)} workers")
    # The client, the scheduler and the nannies: on the cores the workers do not use.
    os.sched_setaffinity(0, set(available) - set(cores[:max(counts)]) or set(available))

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "weather.nc")
        days = grid_et.write_weather(path, args.rows, args.columns, args.years, chunk)
        chunks = -(-args.rows // chunk[0]) * -(-args.columns // chunk[1])
        print(f"{args.rows} x {args.columns} cells x {days} days = "
              f"{args.rows * args.columns * days / 1e6:.1f} million cell days, {chunks} chunks "
              f"of {chunk[0]} x {chunk[1]} cells; workers on cores {cores[:max(counts)]}; "
              f"median [min-max] of {args.runs} runs after one; {load()}", flush=True)
        # Every run's values are checked against these, bit for bit, after its warm-up round.
        expected = one_process(path)
        # The clusters side by side, one run on each in turn: a change of the load between
        # them weighs on every count alike. Idle, a cluster's workers use next to no CPU.
        runs = {count: [] for count in counts}
        with dask.config.set({"distributed.scheduler.work-stealing": False}), \
                contextlib.ExitStack() as stack:
            clusters = [start_cluster(stack, count, cores) for count in counts]
            for run in range(args.runs + 1):
                for count, (client, workers) in zip(counts, clusters):
                    # The first run on each warms its workers up; its values are checked.
                    measured = run_cluster(client, workers, path, chunk,
                                           expected if run == 0 else None)
                    if run > 0:
                        runs[count].append(measured)
        first = counts[0]
        for count in counts:
            et_times, total_times, moved, busy, shares, starts, ends = zip(*runs[count])
            both = [a + b for a, b in zip(et_times, total_times)]
            # Of linear: each run's speed-up over the run just before it on the fewest workers.
            share = {name: 100 * statistics.median(
                first * sum(one[:k]) / sum(many[:k]) / count
                for one, many in zip(runs[first], runs[count])) for name, k in
                [("et", 1), ("computing", 2)]}
            print(f"{count:2d} workers: et {spread(et_times)} ({share['et']:3.0f} % of linear), "
                  f"totals {spread(total_times)}, computing {spread(both)} "
                  f"({share['computing']:3.0f} % of linear); {max(moved) / 1e6:.1f} MB sent; "
                  f"workers computing {100 * statistics.median(busy):3.0f} % of the time, "
                  f"CPU {100 * statistics.median(shares):3.0f} % of their cores; first task "
                  f"{1e3 * statistics.median(starts):3.0f} ms after submitting, workers "
                  f"finishing over {1e3 * statistics.median(ends):3.0f} ms", flush=True)
        print(load(), flush=True)
        one = None
        for count in sorted({1, max(counts)}):
            times = run_threads(path, count, cores, args.runs, expected)
            one = one or statistics.median(times)
            print(f"hydrokit.et on {count:2d} threads in one process: {spread(times)} "
                  f"({100 * one / statistics.median(times) / count:3.0f} % of linear); "
                  f"{load()}", flush=True)


if __name__ == "__main__":
    main()
