"""Fixtures of the module's tests: the program built beside the module, and runs of it."""
import os
import shutil
import subprocess
import sys

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "reference"))


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("ZELCOR_PROGRAM")
    if not path:
        pytest.fail("ZELCOR_PROGRAM names no program (ctest sets it to the build's zelcor)")
    return os.path.abspath(path)


@pytest.fixture
def run(program, tmp_path):
    """run(*options, cwd=tmp_path): the program in a folder, its status, stdout and stderr."""

    def go(*options, cwd=tmp_path):
        env = dict(os.environ, ZELCOR_NO_STAND_INS="1")
        done = subprocess.run([program, *options], cwd=cwd, env=env, capture_output=True)
        return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")

    return go


@pytest.fixture
def examples(tmp_path):
    """A folder holding the three example inputs."""
    for name in ("dados.dat", "zelcor1.dat", "zelcor2.dat"):
        shutil.copy(os.path.join(ROOT, "examples", name), tmp_path / name)
    return tmp_path
