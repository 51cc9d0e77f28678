#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Daily Penman evapotranspiration over a grid of cells, on a dask.distributed cluster.

    grid_et.py [--rows 20] [--columns 20] [--years 2] [--workers N | --scheduler ADDRESS]
               [--weather weather.nc] [--output et.nc]

Writes a synthetic NetCDF grid of daily weather (air temperature, relative humidity, sunshine,
wind; a latitude per row), computes each cell's daily evapotranspiration with hydrokit.et,
one dask task for each chunk of whole cell series, which also adds up the yearly totals (the
sum of a year's days in date order, as penman's running total adds them) and finds each cell's
highest day, and writes all three to NetCDF. A chunk's task depends on that chunk's weather
alone, its latitudes and dates inside the task, so that it runs where its weather was read.
The cluster is a LocalCluster of --workers processes, one thread each, unless --scheduler
gives the address of a running scheduler (tcp://host:8786). Every cell's values are those of
hydrokit.et on that cell alone, whatever the chunks and the workers. The sizes of both files
are said before they are written: the defaults make a few megabytes, and 100 x 100 cells over
10 years about 0.9 GB.

Run as a script, or its functions called from one, the code that starts the cluster stands
under `if __name__ == "__main__":`: the cluster's worker processes import the script that
started them, and would each start a cluster of their own.
"""

import argparse
import os
import time

import numpy
import xarray

import hydrokit

ALBEDO = 0.23  # grass
HEIGHT = 2.0  # m, the wind measurement


def write_weather(path, rows, columns, years, chunk=(10, 25), first_year=2001, seed=1):
    """A NetCDF file of daily weather on rows × columns cells over `years` years.

    Seasonal cycles that follow the latitude of each row (from 40 to 60 degrees north), cell
    to cell differences and day to day noise; float32, as gridded products store them, in
    blocks of a year by the cells of a `chunk` (rows, columns), so that reading the file in
    those chunks reads no cell twice.
    """
    chunk = chunk_of(chunk)
    import netCDF4

    rng = numpy.random.default_rng(seed)
    latitude = numpy.linspace(40.0, 60.0, rows)
    longitude = numpy.linspace(5.0, 15.0, columns)
    days = numpy.arange(f"{first_year}-01-01", f"{first_year + years}-01-01",
                        dtype="datetime64[D]")
    with netCDF4.Dataset(path, "w") as nc:
        nc.createDimension("time", None)
        nc.createDimension("lat", rows)
        nc.createDimension("lon", columns)
        time_ = nc.createVariable("time", "i4", ("time",))
        time_.units = f"days since {first_year}-01-01"
        time_.calendar = "proleptic_gregorian"
        nc.createVariable("lat", "f8", ("lat",))[:] = latitude
        nc.variables["lat"].units = "degrees_north"
        nc.createVariable("lon", "f8", ("lon",))[:] = longitude
        nc.variables["lon"].units = "degrees_east"
        # Sunshine in "h": xarray would read "hours" as a time duration, not a number.
        units = {"t": "degC", "rh": "percent", "sunshine": "h", "wind": "m s-1"}
        for name, unit in units.items():
            variable = nc.createVariable(
                name, "f4", ("time", "lat", "lon"),
                chunksizes=(366, min(rows, chunk[0]), min(columns, chunk[1])))
            variable.units = unit
        offset = rng.normal(0, 1.5, (rows, columns))  # each cell a little warmer or colder
        start = 0
        for year in range(first_year, first_year + years):
            stop = start + (366 if year % 4 == 0 and (year % 100 or year % 400 == 0) else 365)
            j = numpy.arange(1, stop - start + 1)[:, None, None]
            season = numpy.cos(2 * numpy.pi * (j - 200) / 365.25)
            cold = (latitude[None, :, None] - 40) / 20  # 0 in the south, 1 in the north
            shape = (stop - start, rows, columns)
            nc["t"][start:stop] = (12 - 6 * cold + (9 + 3 * cold) * season + offset
                                   + rng.normal(0, 2.5, shape))
            nc["rh"][start:stop] = numpy.clip(75 - 12 * season + rng.normal(0, 8, shape), 20, 100)
            nc["sunshine"][start:stop] = numpy.clip(
                (5 + 4 * season) * rng.uniform(0.1, 1.6, shape), 0, 15)
            nc["wind"][start:stop] = numpy.abs(3 + rng.normal(0, 1.5, shape))
            nc["time"][start:stop] = numpy.arange(start, stop)
            start = stop
    return len(days)


def file_sizes(rows, columns, years, chunk=(10, 25), first_year=2001):
    """The days of the grid and about the bytes of the weather file and of the
    evapotranspiration file: four float32 variables, stored in whole blocks of 366 days by the
    cells of a `chunk`, then the daily values, yearly totals and highest days in float64."""
    days = int((numpy.datetime64(f"{first_year + years}-01-01")
                - numpy.datetime64(f"{first_year}-01-01")).astype(int))
    rows_in, columns_in = (min(n, c) for n, c in zip((rows, columns), chunk_of(chunk)))
    stored = (-(-days // 366) * 366) * (-(-rows // rows_in) * rows_in) * (
        -(-columns // columns_in) * columns_in)
    return days, 4 * 4 * stored, 8 * rows * columns * (days + years + 1)


def year_totals(daily, years):
    """The total of each year's days along the first axis, added in date order as a running
    total adds them: (time, ...) to (year, ...), for `years` the year of each day, ascending."""
    starts = numpy.flatnonzero(numpy.r_[True, years[1:] != years[:-1]])
    ends = numpy.r_[starts[1:], len(years)]
    totals = numpy.empty((len(starts),) + daily.shape[1:], daily.dtype)
    days = numpy.ascontiguousarray(daily).reshape(len(daily), -1)
    for k, (start, end) in enumerate(zip(starts, ends)):
        if days.shape[1] > 1:
            # Down the days of a C-order array numpy adds one day's row after the other, each
            # cell's total in date order, the cells side by side: a twentieth of the time of
            # add.accumulate, which runs through the days one cell at a time.
            numpy.add.reduce(days[start:end], axis=0, out=totals[k].reshape(-1))
        else:
            # One cell: its days lie side by side, and along them numpy adds pairwise.
            totals[k] = numpy.add.accumulate(daily[start:end], axis=0)[-1]
    return totals


WEATHER = ("t", "rh", "sunshine", "wind")  # hydrokit.et's temperature, humidity, sunshine, wind


def daily_et(t, rh, sunshine, wind, latitude, dates):
    """hydrokit.et of a block of cells over (time, lat, lon), given the latitude of each of its
    rows and the date (numpy datetime64) of each of its days."""
    year, month, day = (v[:, None, None] for v in calendar_of(dates))
    return hydrokit.et(ALBEDO, latitude[:, None], HEIGHT, year, month, day, t, rh, sunshine, wind,
                       threads=1)  # the cluster's workers are the parallelism


def chunk_et(t, rh, sunshine, wind, latitude, dates):
    """daily_et of a block of cells over the whole period, its yearly totals and each cell's
    highest day (NaN days skipped, as xarray's max skips them)."""
    daily = daily_et(t, rh, sunshine, wind, latitude, dates)
    return daily, year_totals(daily, calendar_of(dates)[0]), numpy.fmax.reduce(daily, axis=0)


def calendar_of(dates):
    """The year, month and day (int32) of each of numpy datetime64 `dates`."""
    days = numpy.asarray(dates, dtype="datetime64[D]")
    years, months = days.astype("datetime64[Y]"), days.astype("datetime64[M]")
    return ((years.astype(numpy.int64) + 1970).astype(numpy.int32),
            (months - years.astype("datetime64[M]")).astype(numpy.int32) + 1,
            (days - months.astype("datetime64[D]")).astype(numpy.int32) + 1)


def by_chunk(function, arrays, along, name, chunks=None):
    """The dask array whose chunk (i, j, k) is function(chunk (i, j, k) of each of `arrays`,
    then for each axis of `along` in its order (a dict of axis: numpy vector as long as the
    axis), that vector's stretch over the chunk); of the chunks of the arrays, or `chunks`.
    Given a list of chunks, one for each array that `function` returns (a tuple), the list of
    those dask arrays, all from the one task of each chunk; one with fewer axes takes the last
    of the chunk's indices.

    The vectors' stretches go inside each chunk's task, rather than as chunks of their own: each
    task depends only on its chunks of `arrays`, so the scheduler runs it on the worker that
    holds them, and no chunk moves to another worker for the sake of a few dates or latitudes.
    """
    import itertools

    import dask.array
    import dask.base
    from dask.highlevelgraph import HighLevelGraph

    blocks = arrays[0].chunks
    starts = [numpy.cumsum((0,) + extents) for extents in blocks]
    name = f"{name}-{dask.base.tokenize(function, *arrays, *along.items(), chunks)}"
    layer = {}
    for index in itertools.product(*(range(len(extents)) for extents in blocks)):
        stretches = [values[starts[axis][index[axis]]:starts[axis][index[axis] + 1]]
                     for axis, values in along.items()]
        layer[(name,) + index] = (function, *[(a.name,) + index for a in arrays], *stretches)
    graph = HighLevelGraph.from_collections(name, layer, dependencies=arrays)
    if not isinstance(chunks, list):
        return dask.array.Array(graph, name, chunks or blocks, dtype=numpy.float64)
    import operator

    parts = []
    for part, extents in enumerate(chunks):
        key = f"{name}-{part}"
        layer = {(key,) + index[len(index) - len(extents):]: (operator.getitem, (name,) + index, part)
                 for index in itertools.product(*(range(len(e)) for e in blocks))}
        both = HighLevelGraph({**graph.layers, key: layer},
                              {**graph.dependencies, key: {name}})
        parts.append(dask.array.Array(both, key, extents, dtype=numpy.float64))
    return parts


def evapotranspiration(weather):
    """Daily evapotranspiration (mm/day) of every cell of `weather`, its yearly totals (mm) and
    each cell's highest day (mm/day): lazy, one task for each dask chunk of cells over the whole
    period, as chunk_et computes them (at once when the weather is not in dask chunks)."""
    fields = [weather[name].transpose("time", "lat", "lon") for name in WEATHER]
    latitude = weather["lat"].values.astype(numpy.float64)
    dates = weather["time"].values
    years = calendar_of(dates)[0]
    listed = numpy.unique(years)
    if fields[0].chunks is None:
        values = [f.values for f in fields]
        daily_values, yearly_values, highest_values = chunk_et(*values, latitude, dates)
    else:
        import dask.array

        # A year's total adds all its days: the whole period in one chunk.
        values = dask.array.core.unify_chunks(
            *[x for f in fields for x in (f.data.rechunk({0: -1}), "tyx")])[1]
        cells = values[0].chunks[1:]
        daily_values, yearly_values, highest_values = by_chunk(
            chunk_et, values, {1: latitude, 0: dates}, "et",
            [values[0].chunks, ((len(listed),),) + cells, cells])
    daily = xarray.DataArray(daily_values, coords=fields[0].coords, dims=fields[0].dims,
                             attrs={"units": "mm day-1", "long_name": "Penman evapotranspiration",
                                    "albedo": ALBEDO, "wind_height_m": HEIGHT})
    yearly = xarray.DataArray(
        yearly_values, dims=("year", "lat", "lon"),
        coords={"year": listed, "lat": weather["lat"], "lon": weather["lon"]},
        attrs={"units": "mm", "long_name": "yearly total of Penman evapotranspiration"})
    highest = xarray.DataArray(
        highest_values, dims=("lat", "lon"), coords={"lat": weather["lat"], "lon": weather["lon"]},
        attrs={"units": "mm day-1", "long_name": "highest daily Penman evapotranspiration"})
    return daily, yearly, highest


def chunk_of(chunk):
    """(rows, columns) of a chunk given as that pair, as one number (a square of cells) or as
    text, "ROWSxCOLUMNS" or one number."""
    if isinstance(chunk, str):
        chunk = tuple(int(n) for n in chunk.split("x"))
    if isinstance(chunk, int):
        chunk = (chunk,)
    return (chunk[0], chunk[0]) if len(chunk) == 1 else (chunk[0], chunk[1])


def open_weather(path, chunk):
    """The weather file in chunks of (rows, columns) cells (an int: a square) over the whole
    period."""
    rows, columns = chunk_of(chunk)
    return xarray.open_dataset(path, chunks={"time": -1, "lat": rows, "lon": columns})


def worker_environ():
    """The environment of the LocalCluster's worker processes: dask's own but for
    MALLOC_TRIM_THRESHOLD_.

    Setting that variable also fixes the C library's threshold above which an allocation is a
    mapping of its own, unmapped as soon as it is freed: each chunk's results and temporaries
    then land on pages fresh from the system, each first written at the cost of a page fault
    (and, for numpy's arrays of 4 MB or more, of the huge pages it asks for). A worker took
    some 40 % longer over its chunks than the same loop in a plain process; without the
    variable, as long.
    """
    import dask
    import distributed  # noqa: F401 (its configuration)

    environ = dict(dask.config.get("distributed.nanny.pre-spawn-environ"))
    environ.pop("MALLOC_TRIM_THRESHOLD_", None)
    return environ


def client_for(scheduler, workers):
    import dask
    from dask.distributed import Client, LocalCluster

    if scheduler:
        return Client(scheduler)
    with dask.config.set({"distributed.nanny.pre-spawn-environ": worker_environ()}):
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                               dashboard_address=":0")
    return Client(cluster)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=20, help="cells north to south")
    parser.add_argument("--columns", type=int, default=20, help="cells west to east")
    parser.add_argument("--years", type=int, default=2)
    parser.add_argument("--chunk", default="10x25",
                        help="cells of a dask chunk, ROWSxCOLUMNS or one number for a square")
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1),
                        help="processes of the LocalCluster")
    parser.add_argument("--scheduler", help="address of a running dask scheduler instead")
    parser.add_argument("--weather", default="weather.nc", help="the weather file to write")
    parser.add_argument("--output", default="et.nc", help="the evapotranspiration file")
    args = parser.parse_args(argv)

    chunk = chunk_of(args.chunk)
    days, weather_bytes, et_bytes = file_sizes(args.rows, args.columns, args.years, chunk)
    print(f"{args.weather}: {args.rows} x {args.columns} cells, {days} days, about "
          f"{weather_bytes / 1e6:.1f} MB; then {args.output}, about {et_bytes / 1e6:.1f} MB",
          flush=True)
    started = time.perf_counter()
    write_weather(args.weather, args.rows, args.columns, args.years, chunk)
    print(f"{args.weather}: written ({time.perf_counter() - started:.1f} s)")

    with client_for(args.scheduler, args.workers) as client:
        started = time.perf_counter()
        with open_weather(args.weather, chunk) as weather:
            daily, yearly, highest = evapotranspiration(weather)
            result = xarray.Dataset({"et": daily, "et_year": yearly, "et_highest": highest})
            result.to_netcdf(args.output)
        workers = len(client.scheduler_info()["workers"])
        print(f"{args.output}: daily, yearly and highest evapotranspiration on {workers} workers "
              f"({time.perf_counter() - started:.1f} s)")


if __name__ == "__main__":
    main()
