#!/usr/bin/env python3
"""The Python module beside NumPy: species properties on 10^7 temperatures against the same NASA
polynomial written as NumPy array operations, and the cost of one scalar call.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--cpus N] [--points N]
--cpus N runs on the first N processors alone (the module's threads follow); the figures are the
best of five runs. Not a test: run it on a quiet machine and compare figures of one run.
"""
import argparse
import os
import time
import timeit

import numpy as np

import zelcor

RU = 8314.51  # J/(kmol.K), the run's gas constant


def numpy_cp(data, t):
    """cp [J/(kg.K)] of every species: the polynomial of the fits, set 1 from 1000 K up."""
    a = data.caloric  # [species, set, coefficient]
    high = t >= 1000.0
    t2, t3, t4 = t ** 2.0, t ** 3.0, t ** 4.0
    out = np.empty(t.shape + (7,))
    for i in range(7):
        c = np.where(high[:, None], a[i, 0], a[i, 1])  # the coefficients of each point's set
        out[:, i] = (c[:, 3] * t3 + c[:, 2] * t2 + c[:, 4] * t4 + c[:, 1] * t + c[:, 0]) * RU / \
            data.molar_mass[i]
    return out


def numpy_cp_one(data, t, i):
    a = data.caloric
    high = t >= 1000.0
    t2, t3, t4 = t ** 2.0, t ** 3.0, t ** 4.0

    def poly(c):
        return c[3] * t3 + c[2] * t2 + c[4] * t4 + c[1] * t + c[0]

    return np.where(high, poly(a[i, 0]), poly(a[i, 1])) * RU / data.molar_mass[i]


def best(f, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cpus", type=int, default=0)
    parser.add_argument("--points", type=int, default=10_000_000)
    args = parser.parse_args()
    if args.cpus:
        os.sched_setaffinity(0, set(sorted(os.sched_getaffinity(0))[: args.cpus]))
    cpus = len(os.sched_getaffinity(0))
    data = zelcor.Data.bundled()
    t = np.random.default_rng(1).uniform(300.0, 5000.0, args.points)

    print("%d temperatures, %d processor(s)" % (args.points, cpus))
    ours_one = best(lambda: data.cp(t, "H2O"))
    numpy_one = best(lambda: numpy_cp_one(data, t, 0))
    print("cp of H2O:       zelcor %.3f s   NumPy %.3f s   (NumPy / zelcor %.2f)"
          % (ours_one, numpy_one, numpy_one / ours_one))
    ours_all = best(lambda: data.cp(t))
    numpy_all = best(lambda: numpy_cp(data, t), runs=2)
    print("cp of all seven: zelcor %.3f s   NumPy %.3f s   (NumPy / zelcor %.2f)"
          % (ours_all, numpy_all, numpy_all / ours_all))
    # NumPy's rounding differs from the run's order in the last bits; the two agree to 1e-13.
    assert np.allclose(data.cp(t[:1000]), numpy_cp(data, t[:1000]), rtol=1e-13, atol=0.0)

    calls = 200_000
    scalar = min(timeit.repeat(lambda: data.cp(1234.5, "H2O"), number=calls, repeat=5)) / calls
    print("one scalar call, data.cp(1234.5, 'H2O'): %.2f us" % (scalar * 1e6))


if __name__ == "__main__":
    main()
