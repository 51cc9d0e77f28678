#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""hydrokit.covstat against numpy.cov on the same data.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/covstat_numpy.py [DATA [PARAMETERS]]

A million data of ten parameters by default, best of five runs, the data in C order (numpy's
own) and in F order. numpy.cov computes the unweighted covariance only; hydrokit.covstat the
weights, weighted means, covariances and correlations, each sum in ascending datum order.
"""

import sys

import numpy

import hydrokit
from et_numpy import best


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    m = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rng = numpy.random.default_rng(3)
    x = rng.normal(0, 1, (n, m))
    dx = rng.uniform(0.5, 2, (n, m))
    numpy_time, _ = best(lambda: numpy.cov(x, rowvar=False))
    print(f"{n} data x {m} parameters, best of 5:")
    print(f"  numpy.cov                  {numpy_time * 1e3:8.1f} ms")
    for order in ("C", "F"):
        xs, dxs = numpy.asarray(x, order=order), numpy.asarray(dx, order=order)
        took, _ = best(lambda: hydrokit.covstat(xs, dxs))
        print(f"  hydrokit.covstat, order {order}  {took * 1e3:8.1f} ms  "
              f"{numpy_time / took:5.2f} x numpy.cov")


if __name__ == "__main__":
    main()
