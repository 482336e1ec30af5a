"""Species properties and grid tables: the doubles of the program's own CSV files."""
import csv
import os
import random
import threading

import numpy as np
import pytest

import differential  # the random well-formed inputs of the report differential
import zelcor
from conftest import ROOT

CALORIC = ["h", "s", "g", "cp"]
TRANSPORT = {"gamma": "gamma", "mu": "mu", "k": "k"}


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], np.array([[float(x) for x in r] for r in rows[1:]]).reshape(-1, len(rows[0]))


def lines(path):
    with open(path, newline="") as f:
        return f.read().splitlines()


def random_case(seed, work):
    rng = random.Random(seed)
    differential.make_case(rng, str(work), lines(os.path.join(ROOT, "examples", "zelcor1.dat")),
                           lines(os.path.join(ROOT, "examples", "zelcor2.dat")))
    n, lo, hi = (float(x.replace("D", "E")) for x in lines(work / "dados.dat"))
    return int(n), lo, hi


@pytest.mark.parametrize("seed", range(12))
def test_tables_are_the_csv_of_a_run(seed, run, tmp_path):
    n, lo, hi = random_case(20261219 + seed, tmp_path)
    status, _, err = run("--batch", "--csv")
    data = zelcor.Data.read(tmp_path)
    if status != 0:
        # The run failed in its calculation: the tables fail with the same report.
        with pytest.raises(zelcor.Error) as e:
            data.tables(n, lo, hi)
        assert e.value.report in err
        return
    tables = data.tables(n, lo, hi)
    assert list(tables) == ["saida1.csv"] + ["saida%d.csv" % k for k in range(2, 9)]
    for name, columns in tables.items():
        header, values = read_csv(tmp_path / name)
        assert list(columns) == header
        for c, column in enumerate(header):
            got = columns[column]
            assert got.dtype == np.float64 and got.shape == (max(n, 0),)
            assert np.array_equal(got, values[:, c]), (name, column)
    if n < 1:
        return
    # Each property of each species at the grid's temperatures: the table's doubles, per kg.
    per_kg = tables["saida1.csv"]
    t = per_kg["T (K)"]
    for prop in CALORIC:
        unit = [c for c in per_kg if c.startswith(prop + " H2O ")][0].split(" ", 2)[2]
        got = getattr(data, prop)(t)
        for i, name in enumerate(zelcor.SPECIES):
            assert np.array_equal(got[:, i], per_kg["%s %s %s" % (prop, name, unit)]), (prop, name)
    for prop, symbol in TRANSPORT.items():
        got = getattr(data, prop)(t)
        for i, name in enumerate(zelcor.GASES):
            column = [c for c in per_kg if c.startswith("%s %s " % (symbol, name))][0]
            assert np.array_equal(got[:, i], per_kg[column]), (prop, name)


@pytest.fixture(scope="module")
def bundled():
    return zelcor.Data.bundled()


def test_bundled_data_is_the_example_files(bundled):
    read = zelcor.Data.read(os.path.join(ROOT, "examples"))
    t = np.linspace(200.0, 6000.0, 97)
    assert np.array_equal(read.cp(t), bundled.cp(t))
    assert np.array_equal(read.molar_mass, bundled.molar_mass)
    assert np.array_equal(read.hform, bundled.hform)


@pytest.mark.parametrize("prop", CALORIC + list(TRANSPORT))
def test_shapes_strides_and_dtypes(bundled, prop):
    f = getattr(bundled, prop)
    grid = np.linspace(250.0, 5000.0, 24).reshape(4, 6)
    whole = f(grid)
    assert whole.shape == (4, 6, 7 if prop in CALORIC else 6) and whole.dtype == np.float64
    # A strided view is read in place and gives the elements it shows.
    assert np.array_equal(f(grid[:, ::2]), whole[:, ::2])
    assert np.array_equal(f(grid.T), np.swapaxes(whole, 0, 1))
    # One species, a scalar, integers, a list.
    assert np.array_equal(f(grid, "OH"), whole[..., 5])
    assert f(1000.0, "H2").shape == ()
    assert np.array_equal(f([300, 1000]), f(np.array([300.0, 1000.0])))
    assert f(np.empty((0, 3))).shape == (0, 3, whole.shape[-1])


def test_exactly_1000_K_takes_set_1(bundled):
    # The sets meet at 1000 K to about 1e-9 only: a wrong choice of set moves the last bits.
    below, at = np.nextafter(1000.0, 0.0), 1000.0
    run_like = bundled.tables(2, below, at)["saida1.csv"]
    assert np.array_equal(bundled.cp([below, at], "H2O"), run_like["cp H2O (J/(kg.K))"])


def test_per_kmol_is_the_value_times_the_mass(bundled):
    t = np.linspace(300.0, 3000.0, 11)
    for prop in CALORIC:
        f = getattr(bundled, prop)
        assert np.array_equal(f(t, basis="kmol"), f(t) * bundled.molar_mass)


def test_liquid_water_has_no_enthalpy_above_600_K(bundled):
    h = bundled.h([599.0, 600.0, 600.5], "H2O(l)")
    assert h[0] != 0.0 and h[1] != 0.0 and h[2] == 0.0
    g = bundled.g(600.5, "H2O(l)")
    assert g == 0.0 - bundled.s(600.5, "H2O(l)") * 600.5


@pytest.mark.parametrize("t, code, where", [
    (0.0, 6202, "at index 2, T = 0 K, entropy of H2O"),
    (-5.0, 6201, "at index 2, T = -5 K, entropy of H2O"),
    (1e80, 6203, "at index 2, T = 1e+80 K"),
])
def test_faults_of_the_calculation(bundled, t, code, where):
    with pytest.raises(zelcor.Error) as e:
        bundled.s([300.0, 400.0, t, 0.0])
    assert (e.value.kind, e.value.code, e.value.op, e.value.place) == ("M", code, "math", None)
    assert where in e.value.message and e.value.report.startswith("M%d: MATH\n- " % code)


def test_the_fault_in_a_large_array_is_the_first(bundled):
    t = np.full(100000, 500.0)
    t[70000] = 0.0
    t[90000] = -1.0
    with pytest.raises(zelcor.Error, match="at index 70000, T = 0 K"):
        bundled.s(t)


@pytest.mark.parametrize("call, match", [
    (lambda d: d.cp(300.0, "N2"), "no species 'N2'"),
    (lambda d: d.mu(300.0, "H2O(l)"), "no species 'H2O\\(l\\)'"),
    (lambda d: d.cp(300.0, basis="mol"), "basis must be"),
    (lambda d: d.cp("hot"), ""),
])
def test_bad_arguments(bundled, call, match):
    with pytest.raises((ValueError, TypeError), match=match):
        call(bundled)


def test_reading_faults_have_the_run_s_place(examples, run):
    text = (examples / "zelcor1.dat").read_text().splitlines(True)
    del text[6]  # a coefficient of H2O missing: its label is read where a number is
    (examples / "zelcor1.dat").write_text("".join(text))
    status, _, err = run("--batch", cwd=examples)
    assert status == 1
    with pytest.raises(zelcor.Error) as e:
        zelcor.Data.read(examples)
    assert (e.value.kind, e.value.code, e.value.op) == ("F", 6103, "read")
    assert e.value.place == zelcor.Place(str(examples / "zelcor1.dat"), 11, 1)
    # The run names the file as it opened it: the same report but for the directory.
    assert e.value.report.replace(str(examples) + "/", "") in err
    with pytest.raises(zelcor.Error) as e:
        zelcor.Data.from_files(examples / "zelcor1.dat", examples / "no-such-file")
    assert e.value.code == 6103  # zelcor1.dat is read first


def test_a_missing_file_is_an_error(tmp_path):
    with pytest.raises(zelcor.Error) as e:
        zelcor.Data.read(tmp_path)
    assert e.value.code == 6501 and "does not exist" in e.value.message
    assert not (tmp_path / "zelcor1.dat").exists()  # never created


def test_threads_give_the_same_doubles(bundled):
    rng = np.random.default_rng(7)
    small = [rng.uniform(200.0, 6000.0, 1000) for _ in range(8)]
    large = [rng.uniform(200.0, 6000.0, 200000) for _ in range(2)]
    expected = [bundled.s(t) for t in small + large]
    got = [None] * len(expected)

    def work(n, t):
        for _ in range(5):
            got[n] = bundled.s(t)

    threads = [threading.Thread(target=work, args=(n, t)) for n, t in enumerate(small + large)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    for a, b in zip(got, expected):
        assert np.array_equal(a, b)


def test_large_float64_inputs_are_not_copied(bundled):
    import tracemalloc

    t = np.linspace(300.0, 3000.0, 2_000_000)
    for view in (t, t[::2], t.reshape(1000, 2000).T):
        tracemalloc.start()
        out = bundled.cp(view, "H2O")
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        # The result alone: a copy of the input would double it.
        assert out.nbytes <= peak < 1.5 * out.nbytes
        assert np.array_equal(out, bundled.cp(np.ascontiguousarray(view), "H2O"))
    # Another dtype is converted once, as NumPy's functions do.
    assert np.array_equal(bundled.cp(t.astype(np.float32), "H2O"),
                          bundled.cp(t.astype(np.float32).astype(np.float64), "H2O"))
