#!/usr/bin/env python3
"""The isentropic exponent at chemical equilibrium and the frozen ratio of specific heats of a
stoichiometric hydrogen-oxygen gas, 300 to 4000 K at 1, 10 and 100 bar, drawn with Matplotlib.

Usage: python3 gamma.py [IMAGE]   (default: gamma.png beside the working directory's files)
"""
import sys

import matplotlib

matplotlib.use("Agg")  # to a file, no display needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import zelcor  # noqa: E402

image = sys.argv[1] if len(sys.argv) > 1 else "gamma.png"
data = zelcor.Data.bundled()  # or zelcor.Data.read("my/folder") for coefficients of your own
stoichiometric = {"H2": 2.0, "O2": 1.0}
t = np.linspace(300.0, 4000.0, 371)

fig, ax = plt.subplots(figsize=(8, 5))
for p, colour in zip([1.0, 10.0, 100.0], ["tab:blue", "tab:orange", "tab:green"]):
    gas = data.equilibrium(stoichiometric, t, p)
    ax.plot(t, gas["gamma_s"], color=colour, label="γs at equilibrium, %g bar" % p)
    ax.plot(t, gas["gamma_frozen"], color=colour, linestyle="--",
            label="γ frozen, %g bar" % p)
ax.set_xlabel("T (K)")
ax.set_ylabel("γ")
ax.set_title("Stoichiometric H2/O2 gas: equilibrium γs and frozen γ")
ax.grid(True, alpha=0.3)
ax.legend(fontsize=8)
fig.tight_layout()
fig.savefig(image, dpi=100)
print(image)
