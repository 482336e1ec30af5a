#!/usr/bin/env python3
"""Runs the rocket's stations (tests/rocket/rocket_probe) and the independent decimal computation
(rocket_ref.py) on random cases and on hard ones, and compares them: temperatures to 1e-8 K, c*,
Isp, Ivac and the pressures to a relative 1e-10, the major mole fractions to 1e-9.

Usage: rocket_differential.py PROBE_EXE [random cases] [seed]
Prints each case and the largest differences; exits 1 at the first case beyond a tolerance,
leaving its folder behind.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal as D

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import rocket_ref as R  # noqa: E402
import zelcor_ref  # noqa: E402

FLOWS = ["shifting", "frozen_chamber", "frozen_throat"]
# The hard ones: very lean and very rich, 1 and 300 bar, area ratios to 200, subsonic stations.
HARD = [
    # pc, O/F, flow, pressure ratios, supersonic, subsonic
    (53.3172, 5.55157, 0, [10, 100, 1000], [], []),
    (300.0, 40.0, 0, [3000], [200], []),
    (1.0, 1.2, 0, [50], [20], [3]),
    (20.0, 8.0, 1, [5], [80], [1.5]),
    (100.0, 6.0, 2, [20], [150], [2]),
]


def write_case(work, pc, of, flow, ratios, sup, sub):
    lines = [repr(pc), "3", "2", "20.27", "-9012.0", "2", "2", "90.17", "-12979.0", "1", repr(of)]
    lines += ["1" if flow == 0 else "0", "1" if flow == 1 else "0", "1" if flow == 2 else "0"]
    for lst in (ratios, sup, sub):
        lines.append(str(len(lst)))
        lines += [repr(float(v)) for v in lst]
    lines += ["0", "1", "1"]
    with open(os.path.join(work, "foguete.dat"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def compare(probe, fits, work, case):
    pc, of, flow, ratios, sup, sub = case
    write_case(work, pc, of, flow, ratios, sup, sub)
    run = subprocess.run([probe], cwd=work, capture_output=True, text=True)
    if run.returncode != 0:
        return "probe failed: " + run.stdout + run.stderr
    got = [list(map(float, line.split())) for line in run.stdout.splitlines()]
    ref = R.case(fits, ("H2", D("20.27"), D("-9012")), ("O2", D("90.17"), D("-12979")),
                 D(repr(of)), D(repr(pc)), FLOWS[flow], [D(repr(float(v))) for v in ratios],
                 [D(repr(float(v))) for v in sup], [D(repr(float(v))) for v in sub])
    worst = {"T": 0.0, "rel": 0.0, "x": 0.0}
    for g, (name, st, u, a, eps, cstar, cf, isp, ivac) in zip(got, ref):
        dt = abs(D(repr(g[4])) - st.t)
        worst["T"] = max(worst["T"], float(dt))
        if dt > D("1e-8"):
            return "%s: T %r against %s" % (name, g[4], st.t)
        pairs = [(g[3], st.p)]
        if name != "chamber":
            pairs += [(g[5], isp), (g[6], ivac), (g[7], eps), (g[8], cstar)]
        for v, r in pairs:
            rel = abs(D(repr(v)) - r) / abs(r)
            worst["rel"] = max(worst["rel"], float(rel))
            if rel > D("1e-10"):
                return "%s: %r against %s (relative %.2e)" % (name, v, r, rel)
        for j, xv in zip(R.NAMES, g[10:]):
            xr = st.x[j]
            if xr > D("1e-3"):
                rel = abs(D(repr(xv)) - xr) / xr
                worst["x"] = max(worst["x"], float(rel))
                if rel > D("1e-9"):
                    return "%s: x %s %r against %s" % (name, j, xv, xr)
    if len(got) != len(ref):
        return "%d stations against %d" % (len(got), len(ref))
    print("  pc %-8g O/F %-8.4g %-14s T %.1e K, relative %.1e, x %.1e" %
          (pc, of, FLOWS[flow], worst["T"], worst["rel"], worst["x"]))
    return None


def main():
    probe = os.path.abspath(sys.argv[1])
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    _, _, _, massa, _, acoef, _, _ = zelcor_ref.read_inputs(os.path.join(ROOT, "examples"))
    fits = R.Fits(massa, acoef)
    todo = list(HARD)
    for _ in range(cases):
        todo.append((round(10 ** rng.uniform(0, 2.477), 4), round(rng.uniform(1.5, 30), 4),
                     rng.randrange(3), [round(10 ** rng.uniform(0.5, 3), 3)],
                     [round(10 ** rng.uniform(0.3, 2.3), 3)], []))
    for case in todo:
        work = tempfile.mkdtemp(prefix="rocket-diff-")
        for name in ("zelcor1.dat", "zelcor2.dat"):
            shutil.copy(os.path.join(ROOT, "examples", name), work)
        why = compare(probe, fits, work, case)
        if why:
            print("case %r (seed %d) in %s: %s" % (case, seed, work, why))
            return 1
        shutil.rmtree(work)
    print("%d cases agree (seed %d)" % (len(todo), seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
