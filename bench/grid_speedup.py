#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed-up of examples/grid_et.py's computation from 1 to N dask.distributed workers, beside
the module's own threads on the same grid in one process.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/grid_speedup.py \
        [--rows 100] [--columns 100] [--years 10] [--chunk 5x50] [--workers 1,2,4,8] \
        [--runs 5] [--cores 1-8]

Writes the synthetic weather grid once and computes it once in this process, the values every
run is checked against. Starts a LocalCluster of single-threaded processes for each count of
workers, all side by side, and runs on each in turn: a change of the machine's load weighs on
every count alike, and each count's share of linear is the median of its runs' speed-ups over
the run just before on the fewest workers. For a run, its workers are pinned each to a core of
--cores of its own, every thread (at rest they stay, with the client, the schedulers and the
nannies, on the cores left: an idle worker takes no turns on another's core); the garbage of
the runs before is collected; the NetCDF file is read into the workers' memory, each chunk's
four variables on one worker and the chunks dealt out in turn; then are timed apart the one
task of each chunk (its daily evapotranspiration, kept on the workers, and from it its yearly
totals and each cell's highest day) and the gathering of the totals and highest days on the
client. One warm-up run, whose values are checked bit for bit, then the median of --runs runs
and their spread. Beside each run of the clusters, the machine's own ceiling: the one worker's
loop with no dask at all (grid_et.chunk_et over every chunk in turn, its results kept to the
end, in the workers' environment) as 1 to N plain processes at once, each on a core of --cores
of its own; N of them taking the time of one alone is linear. Then hydrokit.et itself on the
whole grid in memory, on 1 and on N threads pinned to the same cores, checked too.

Computing is timed apart from reading: reading is bounded by the one file and the HDF5 library
decompressing it, not by the workers. The scheduler's work stealing is off: the chunks are
dealt out evenly, and a stolen task would move its chunk's 4 blocks to another worker (with
stealing on, none is stolen at 40 chunks). Each chunk's task depends on its own blocks alone
(grid_et.by_chunk), so none moves otherwise. Said for each count: the bytes the workers sent
while computing; the share of the time the workers spent computing tasks; the CPU time of the
worker processes as a share of their cores' time (below the first when other processes took
turns on those cores); the time from submitting the graph to the start of its first task (the
client packing the graph, the scheduler taking it in: the same for every count); the time from
the first worker's last task ending to the last worker's (an uneven share of the work).

Measured on the shared 15-core machine (AMD EPYC, 32 MB of L3 cache for all cores), 100 x 100
cells over 10 years (36.5 million cell days), 40 chunks of 5 x 50 cells, workers on cores 1 to
8, medians of 7 runs [min-max], load 0.5 to 3.4 (and, in brackets, a second run at load 1.7 to
3.3):

    workers            1               2               4               8
    et          1.19 [1.17-1.30]  0.64 [0.63-0.70]  0.37 [0.35-0.42]  0.27 [0.22-0.28] s
                   100 %            93 % (91)       82 % (70)       60 % (54) of linear
    computing   1.22 [1.21-1.34]  0.67 [0.66-0.73]  0.41 [0.37-0.44]  0.31 [0.26-0.32] s
                   100 %            92 % (88)       77 % (68)       55 % (49) of linear
    copies      1.20 [1.01-1.29]  1.26 [1.25-1.49]  1.34 [1.19-1.48]  1.49 [1.31-1.59] s
                   100 %            85 % (95)       89 % (94)       82 % (77) of linear
    first task 45, 43, 38, 35 ms after submitting; workers finishing over 0, 20, 48, 76 ms
    hydrokit.et in one process: 0.92 s on 1 thread, 0.14 s on 8 (81 % of linear)

One worker takes what the same loop takes in a plain process, 1.19 against 1.20 s; it took
1.75 to 1.97 s before its workers kept the memory they free (grid_et.worker_environ: dask's
MALLOC_TRIM_THRESHOLD_ had every result land on pages fresh from the system, each chunk's
first hydrokit.et call 36 to 40 ms against 27 ms on memory just freed) and the yearly totals
were summed by add.accumulate (4.0 against 0.22 ms a chunk). Beyond hydrokit.et on the whole
grid at once (0.92 s), the loop keeps 292 MB of results (a loop that drops each chunk's takes
0.94 s, one that keeps them 1.02 to 1.12 s) and takes the totals and highest days. The eight
workers' time did not change with that (0.29 to 0.38 s before, 0.27 to 0.31 s after): the
shares of linear measured before, 62 to 80 % at 8 workers, stood on a one-worker time
inflated by a cost every worker paid alike.

At 8 workers, where eight plain copies of the loop reach 77 to 82 % of linear in the same
runs, the tasks take 40 to 65 ms each where one worker's take 30 ms (the copies, over 1.2 s
each, slow by a fifth), the first starts 35 to 45 ms after submitting (the client optimising
and packing the graph 7 to 25 ms, the scheduler receiving it some 20 ms after submitting and
taking its 160 tasks in over 4 to 10 ms), and the workers' last tasks end over 50 to 110 ms:
with 5 tasks a worker and no stealing, a slow core's chunks wait for it, where the module's
threads take pieces of the grid as they go. Over 20 years (--years 20 --workers 1,8 --runs 3,
load 2 to 3.4) et took 2.70 s on 1 worker and 0.49 s on 8, 70 % of linear (computing 65 %),
where eight copies reached 64 % and the module's 8 threads 78 %: the fixed start weighs less
on a longer run. Smaller chunks (5 x 25, 80 tasks) gave 52 % at 8 workers, the first task 89
ms after submitting; with stealing on and the scheduler told of 2 GB/s between workers, no
chunk moved.
"""

import argparse
import contextlib
import gc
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


def pin(cores):
    """Every thread of this process, and those it starts, on `cores`."""
    for thread in os.listdir("/proc/self/task"):
        try:
            os.sched_setaffinity(int(thread), cores)
        except OSError:  # ended meanwhile
            pass


def put_on(client, workers, cores):
    """Each of `workers` on a core of its own of `cores`, or all on `cores` when there are
    fewer of them."""
    for k, worker in enumerate(workers):
        client.run(pin, {cores[k]} if len(cores) >= len(workers) else set(cores),
                   workers=[worker])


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


def start_cluster(stack, count, spare):
    """A client of a LocalCluster of `count` workers, open until `stack` closes, and its
    workers, at rest on the `spare` cores."""
    client = stack.enter_context(grid_et.client_for(None, count))
    client.wait_for_workers(count)
    workers = sorted(client.scheduler_info()["workers"])
    put_on(client, workers, spare)
    return client, workers


def run_cluster(client, workers, cores, spare, path, chunk, expected=None):
    """One run on the cluster of `client`: (the time of et, of the totals, the bytes sent while
    computing, the share of the time the workers were computing a task, their CPU time as a
    share of their cores' time, the time from submitting to the first task's start, the time
    between the first and the last worker finishing), the workers each on a core of `cores`,
    then back on the `spare` cores: an idle worker takes no turns on another's core. Given
    `expected`, checks the values."""
    count = len(workers)
    put_on(client, workers, cores)
    with client.as_current():
        weather = read(client, path, chunk, workers)
        # Building the graph on the client is not timed: a few milliseconds.
        daily, yearly, highest = grid_et.evapotranspiration(weather)
        # The garbage of the runs before, in this process (the clusters' schedulers too) and in
        # the workers, collected now rather than in the middle of this one.
        gc.collect()
        client.run(gc.collect)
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
    put_on(client, workers, spare)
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


def chunk_blocks(path, chunk):
    """The weather of `path` in memory as the workers hold it, with the latitudes of each chunk:
    for each chunk of (rows, columns) cells over the whole period, its four float32 blocks in
    C order and its rows' latitudes; then the dates."""
    with xarray.open_dataset(path) as weather:
        weather.load()
        fields = [weather[name].transpose("time", "lat", "lon").values for name in grid_et.WEATHER]
        latitude = weather["lat"].values.astype(numpy.float64)
        dates = weather["time"].values
    rows, columns = fields[0].shape[1:]
    blocks = [([numpy.ascontiguousarray(f[:, i:i + chunk[0], k:k + chunk[1]]) for f in fields],
               latitude[i:i + chunk[0]])
              for i in range(0, rows, chunk[0]) for k in range(0, columns, chunk[1])]
    return blocks, dates


def copy_of_worker(path, chunk, spare, starts, commands, results):
    """One of the plain processes that measure the machine's own ceiling: the one worker's
    chunk loop (grid_et.chunk_et over every chunk in turn, each result kept until the last
    ends, as a worker keeps them) each time `commands` gives it a core, its time into
    `results`; the copies of a round start together, at `starts` of their count."""
    pin(set(spare))
    blocks, dates = chunk_blocks(path, chunk)
    results.put(None)
    for count, core in iter(commands.get, None):
        pin({core})
        gc.collect()
        starts[count].wait()
        started = time.perf_counter()
        kept = [grid_et.chunk_et(*weather, latitude, dates) for weather, latitude in blocks]
        took = time.perf_counter() - started
        del kept
        pin(set(spare))
        results.put(took)


class Copies:
    """max(counts) processes, each a copy of the one worker's loop with no dask at all, started
    with the environment dask gives its workers: run side by side with the clusters, what `count`
    of them take at once against one alone is what the machine allows `count` workers."""

    def __init__(self, path, chunk, counts, spare):
        import multiprocessing

        context = multiprocessing.get_context("spawn")
        self.starts = {count: context.Barrier(count) for count in counts}
        self.results = context.Queue()
        self.commands = [context.Queue() for _ in range(max(counts))]
        given = {**grid_et.worker_environ(), **dask.config.get("distributed.nanny.environ", {})}
        saved = {name: os.environ.get(name) for name in given}
        os.environ.update({name: str(value) for name, value in given.items()})
        try:
            self.processes = [context.Process(
                target=copy_of_worker, daemon=True,
                args=(path, chunk, spare, self.starts, commands, self.results))
                for commands in self.commands]
            for process in self.processes:
                process.start()
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name)
                else:
                    os.environ[name] = value
        for _ in self.processes:
            self.results.get()

    def run(self, count, cores):
        """The slowest of `count` copies run at once, each on a core of `cores`, s."""
        for k in range(count):
            self.commands[k].put((count, cores[k]))
        return max(self.results.get() for _ in range(count))

    def close(self):
        for commands in self.commands:
            commands.put(None)
        for process in self.processes:
            process.join()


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
    # The client, the schedulers, the nannies and the workers at rest: on the cores the
    # workers do not compute on.
    spare = sorted(set(available) - set(cores[:max(counts)])) or available
    os.sched_setaffinity(0, set(spare))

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
            clusters = [start_cluster(stack, count, spare) for count in counts]
            copies = Copies(path, chunk, counts, spare)
            stack.callback(copies.close)
            alone = {count: [] for count in counts}
            for run in range(args.runs + 1):
                for count, (client, workers) in zip(counts, clusters):
                    # The first run on each warms its workers up; its values are checked.
                    measured = run_cluster(client, workers, cores, spare, path, chunk,
                                           expected if run == 0 else None)
                    if run > 0:
                        runs[count].append(measured)
                for count in counts:
                    took = copies.run(count, cores)
                    if run > 0:
                        alone[count].append(took)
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
        for count in counts:
            # Each copy does the one worker's whole work: linear is `count` of them at once
            # taking the time of the fewest.
            share = 100 * statistics.median(
                one / many for one, many in zip(alone[first], alone[count]))
            print(f"{count:2d} copies of the one worker's loop as plain processes at once: "
                  f"{spread(alone[count])} ({share:3.0f} % of linear)", flush=True)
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
