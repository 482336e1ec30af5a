#!/usr/bin/env python3
"""Runs the program and the independent implementation beside it (zelcor_ref.py) on random
well-formed inputs and compares the eight reports byte for byte.

Usage: differential.py ZELCOR_EXE [cases] [seed] [points]
cases is a count (200 by default) or FIRST-LAST, a slice of the cases of the seed (both counted
from 0, the earlier ones made and passed over), so that slices of one run can run side by side.
With points, every case has that many points (random counts of at most 59 otherwise).
Prints the number of cases compared and the seed; exits 1 at the first difference, leaving the
case's folder behind for a look.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import zelcor_ref  # noqa: E402


def number(rng, v):
    """The same double in one of the accepted written forms."""
    form = rng.randrange(4)
    if form == 0:
        return repr(v)
    if form == 1:
        return "%.17E" % v
    if form == 2:
        return ("%.17e" % v).replace("e", "D")
    return "%.16g" % v if float("%.16g" % v) == v else repr(v)


def perturbed(rng, v, spread):
    return v * (1.0 + rng.uniform(-spread, spread)) if v != 0.0 else rng.uniform(-1e-12, 1e-12)


def make_case(rng, work, base1, base2, points=None):
    n = rng.choice([0, -3, 1, 2, 3, rng.randrange(4, 60)]) if points is None else points
    lo = rng.choice([200.0, 273.15, 300.0, 600.0, 999.0, 1000.0, rng.uniform(200, 3000)])
    hi = rng.choice([1000.0, 6000.0, 600.0, lo, rng.uniform(200, 6000)])
    with open(os.path.join(work, "dados.dat"), "w", newline="") as f:
        f.write("%d\r\n%s\r\n%s\r\n" % (n, number(rng, lo), number(rng, hi)))
    nl = rng.choice(["\r\n", "\n"])
    lines = []
    for i, line in enumerate(base1):
        kept = line.strip()
        try:
            v = float(kept)
        except ValueError:
            lines.append(line)
            continue
        if i % 22 == 2:  # molecular mass
            lines.append(number(rng, perturbed(rng, v, 0.5)))
        else:
            lines.append(number(rng, perturbed(rng, v, 0.05)))
    with open(os.path.join(work, "zelcor1.dat"), "w", newline="") as f:
        f.write(nl.join(lines) + nl)
    lines = []
    for line in base2:
        parts = line.split()
        try:
            vals = [float(p) for p in parts]
        except ValueError:
            lines.append(line)
            continue
        if len(vals) != 4:
            lines.append(line)
            continue
        sep = rng.choice([" ", ", ", "\t", "  "])
        lines.append(sep.join(number(rng, perturbed(rng, v, 0.02)) for v in vals))
    with open(os.path.join(work, "zelcor2.dat"), "w", newline="") as f:
        f.write(nl.join(lines) + nl)


def main():
    exe = os.path.abspath(sys.argv[1])
    cases = sys.argv[2] if len(sys.argv) > 2 else "200"
    first, _, last = cases.partition("-")
    first, last = (int(first), int(last)) if last else (0, int(first) - 1)
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.randrange(1 << 30)
    # A fixed count of points, for runs of many blocks of points and lines.
    points = int(sys.argv[4]) if len(sys.argv) > 4 else None
    rng = random.Random(seed)
    fixture = os.path.join(HERE, "..", "data", "reports")
    base1 = zelcor_ref.records(os.path.join(fixture, "zelcor1.dat"))[:154]
    base2 = zelcor_ref.records(os.path.join(fixture, "zelcor2.dat"))[:42]
    env = dict(os.environ, PATH=tempfile.mkdtemp(prefix="zelcor_empty_path_"))
    for case in range(last + 1):
        work = tempfile.mkdtemp(prefix="zelcor_diff_")
        ref = os.path.join(work, "ref")
        make_case(rng, work, base1, base2, points)
        if case < first:
            shutil.rmtree(work)
            continue
        os.mkdir(ref)
        for name in ("dados.dat", "zelcor1.dat", "zelcor2.dat"):
            shutil.copy(os.path.join(work, name), ref)
        run = subprocess.run([exe], cwd=work, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
        if run.returncode != 0:
            print("case %d (seed %d): status %d\n%s" % (case, seed, run.returncode,
                                                       run.stderr.decode("latin-1")))
            print("inputs in", work)
            return 1
        zelcor_ref.main_in(ref)
        for k in range(1, 9):
            name = "saida%d.dat" % k
            with open(os.path.join(work, name), "rb") as a, open(os.path.join(ref, name), "rb") as b:
                if a.read() != b.read():
                    print("case %d (seed %d): %s differs; inputs and both outputs in %s"
                          % (case, seed, name, work))
                    return 1
        shutil.rmtree(work)
    print("%d cases compared byte for byte, seed %d" % (last + 1 - first, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
