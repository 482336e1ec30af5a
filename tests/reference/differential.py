#!/usr/bin/env python3
"""Runs the program and the independent implementation beside it (zelcor_ref.py) on random
well-formed inputs and compares the eight reports byte for byte.

Usage: differential.py [--csv] ZELCOR_EXE [cases] [seed] [points]
With --csv the program runs as `zelcor --batch --csv` and its CSV files are compared too: byte
for byte with the reference's, and, read as docs/reports.md reads them, every value rounded as
the reports round it is the field of the same row and column of the program's report.
cases is a count (200 by default) or FIRST-LAST, a slice of the cases of the seed (both counted
from 0, the earlier ones made and passed over), so that slices of one run can run side by side.
With points, every case has that many points (random counts of at most 59 otherwise).
Prints the number of cases compared and the seed; exits 1 at the first difference, leaving the
case's folder behind for a look.
"""
import csv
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


CSV_FILES = ["saida1-especies.csv", "saida1.csv"] + ["saida%d.csv" % k for k in range(2, 9)]


def report_fields(path):
    """The 13-column fields of each line of a report."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")[:-1]
    return [[line[c:c + 13] for c in range(0, len(line), 13)] for line in lines]


def csv_disagrees(work, points):
    """Where a value of the program's CSV files does not round to its report's field, or None."""
    summary = report_fields(os.path.join(work, "saida1.dat"))
    n = max(points, 0)
    # As docs/reports.md reads a table file, the header left out.
    def table(name):
        return [[float(x) for x in r]
                for r in list(csv.reader(open(os.path.join(work, name), newline="")))[1:]]
    with open(os.path.join(work, "saida1-especies.csv"), newline="") as f:
        species = list(csv.reader(f))[1:]
    for i, row in enumerate(species):
        for c, line in ((1, 27), (2, 34), (3, 41)):
            if row[c] != "" and zelcor_ref.render_e(float(row[c]), 13, 5) != summary[line][i]:
                return "saida1-especies.csv, %s, column %d" % (row[0], c + 1)
    wide = table("saida1.csv")
    for j, row in enumerate(wide):
        c = 0
        for p, n_species in enumerate([7, 7, 7, 7, 6, 6, 6]):
            line = summary[42 + p * (6 + n) + 6 + j]
            for f in range(0 if p == 0 else 1, n_species + 1):
                if zelcor_ref.render_e(row[c], 13, 5) != line[f]:
                    return "saida1.csv, row %d, column %d" % (j + 2, c + 1)
                c += 1
    for k in range(2, 9):
        report = report_fields(os.path.join(work, "saida%d.dat" % k))
        for j, row in enumerate(table("saida%d.csv" % k)):
            for c, v in enumerate(row):
                if zelcor_ref.render_e(v, 13, 5) != report[j][c]:
                    return "saida%d.csv, row %d, column %d" % (k, j + 2, c + 1)
    return None


def main():
    args = sys.argv[1:]
    with_csv = "--csv" in args
    args = [a for a in args if a != "--csv"]
    exe = os.path.abspath(args[0])
    cases = args[1] if len(args) > 1 else "200"
    first, _, last = cases.partition("-")
    first, last = (int(first), int(last)) if last else (0, int(first) - 1)
    seed = int(args[2]) if len(args) > 2 else random.randrange(1 << 30)
    # A fixed count of points, for runs of many blocks of points and lines.
    points = int(args[3]) if len(args) > 3 else None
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
        run = subprocess.run([exe] + (["--batch", "--csv"] if with_csv else []), cwd=work,
                             env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if run.returncode != 0:
            print("case %d (seed %d): status %d\n%s" % (case, seed, run.returncode,
                                                       run.stderr.decode("latin-1")))
            print("inputs in", work)
            return 1
        zelcor_ref.main_in(ref, with_csv)
        names = ["saida%d.dat" % k for k in range(1, 9)] + (CSV_FILES if with_csv else [])
        for name in names:
            with open(os.path.join(work, name), "rb") as a, open(os.path.join(ref, name), "rb") as b:
                if a.read() != b.read():
                    print("case %d (seed %d): %s differs; inputs and both outputs in %s"
                          % (case, seed, name, work))
                    return 1
        if with_csv:
            with open(os.path.join(work, "dados.dat")) as f:
                where = csv_disagrees(work, int(f.readline().split()[0]))
            if where is not None:
                print("case %d (seed %d): %s does not round to its report's field; files in %s"
                      % (case, seed, where, work))
                return 1
        shutil.rmtree(work)
    print("%d cases compared byte for byte%s, seed %d"
          % (last + 1 - first, " with their CSV files" if with_csv else "", seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
