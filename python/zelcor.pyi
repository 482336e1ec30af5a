# Type stubs of the compiled module zelcor, for editors and type checkers.
import os
from typing import NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

__version__: str
SPECIES: tuple[str, ...]
GASES: tuple[str, ...]

_Path = Union[str, os.PathLike[str]]
_Temperatures = npt.ArrayLike

class Place(NamedTuple):
    file: str
    record: int
    column: int

class Finding(NamedTuple):
    file: str
    record: int
    column: int
    severity: str
    code: Optional[str]
    message: str
    line: str

class Error(Exception):
    message: str
    kind: str
    code: Optional[int]
    op: str
    place: Optional[Place]
    report: str
    def __init__(self, message: str, kind: str, code: Optional[int], op: str,
                 place: Optional[Place], report: str) -> None: ...

class Data:
    @staticmethod
    def read(directory: _Path = ".") -> Data: ...
    @staticmethod
    def from_files(zelcor1: _Path, zelcor2: _Path) -> Data: ...
    @staticmethod
    def from_text(zelcor1: str, zelcor2: str) -> Data: ...
    @staticmethod
    def bundled() -> Data: ...
    @property
    def molar_mass(self) -> npt.NDArray[np.float64]: ...
    @property
    def hform(self) -> npt.NDArray[np.float64]: ...
    def cp(self, T: _Temperatures, species: Optional[str] = None,
           basis: str = "kg") -> npt.NDArray[np.float64]: ...
    def h(self, T: _Temperatures, species: Optional[str] = None,
          basis: str = "kg") -> npt.NDArray[np.float64]: ...
    def s(self, T: _Temperatures, species: Optional[str] = None,
          basis: str = "kg") -> npt.NDArray[np.float64]: ...
    def g(self, T: _Temperatures, species: Optional[str] = None,
          basis: str = "kg") -> npt.NDArray[np.float64]: ...
    def gamma(self, T: _Temperatures, species: Optional[str] = None) -> npt.NDArray[np.float64]: ...
    def mu(self, T: _Temperatures, species: Optional[str] = None) -> npt.NDArray[np.float64]: ...
    def k(self, T: _Temperatures, species: Optional[str] = None) -> npt.NDArray[np.float64]: ...
    def tables(self, npontos: int, tinicio: float,
               tfinal: float) -> dict[str, dict[str, npt.NDArray[np.float64]]]: ...

def check() -> list[Finding]: ...
def import_thermo(source: _Path, output: Optional[_Path] = None) -> str: ...
def import_transport(source: _Path, output: Optional[_Path] = None) -> str: ...
def export_thermo(zelcor1: _Path = "zelcor1.dat") -> str: ...
def export_transport(zelcor2: _Path = "zelcor2.dat") -> str: ...
