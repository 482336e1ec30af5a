#!/usr/bin/env python3
"""An independent computation of the six-gas mixture (H2O O2 H2 H O OH), frozen and at chemical
equilibrium, and of the adiabatic flame, in decimal arithmetic at high precision (the stdlib
decimal module only), for checking the program's --mixture.

Its own route throughout: the polynomials evaluated in decimal from the coefficient files'
doubles; the equilibrium as a nested search (for one element potential, the other from the
pressure balance in closed form; then the element ratio by bisection), polished by Newton's
method; the derivatives at equilibrium by central differences of re-solved states (not by the
linear systems the program solves); the flame by the secant method.

Index order of the gases: 0 H2O, 1 O2, 2 H2, 3 H, 4 O, 5 OH.

Use as a module (the rocket reference builds on it):
    data = load(workdir)                 # zelcor1.dat, zelcor2.dat
    st = equilibrium_tp(data, bh, bo, t, p)      # p in bar
    st = frozen(data, amounts, t, p)
    st = equilibrium_hp(data, bh, bo, h, p, t_guess)   # h in J/kg
    st = equilibrium_sp(data, bh, bo, s, p, t_guess)   # s in J/(kg.K)
    st = flame(data, amounts, t0, p)
A state is a dict of Decimals: t p x (list) molar_mass h s g cp_frozen cp_eq gamma_frozen gamma_s
sound_frozen sound_eq dlnv_dlnt dlnv_dlnp mi k prandtl.

As a program: mixture_ref.py WORKDIR prints, for dados.dat and mistura.dat in WORKDIR, one CSV
line per point and one for the flame, in the columns of the program's CSV.
"""
import os
import sys
from decimal import Decimal, localcontext

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import zelcor_ref  # noqa: E402  (its reader of the coefficient files)

PREC = 40
RU = Decimal("8314.51")
AH = (2, 0, 2, 1, 0, 1)  # atoms of H in H2O O2 H2 H O OH
AO = (1, 2, 0, 0, 1, 1)
NAMES = ("H2O", "O2", "H2", "H", "O", "OH")
COLUMNS = ("t p x_H2O x_O2 x_H2 x_H x_O x_OH molar_mass h s g cp_frozen cp_eq gamma_frozen "
           "gamma_s sound_frozen sound_eq dlnv_dlnt dlnv_dlnp mi k prandtl").split()


def D(v):
    return Decimal(v)  # a double's exact value


def load(work):
    """The coefficients of the two files in WORKDIR, as exact decimals of their doubles."""
    _, _, _, massa, _, acoef, micoef, kcoef = zelcor_ref.read_inputs(work)
    return {
        "massa": [D(massa[i]) for i in range(1, 7)],
        "a": {(i - 1, n, f): D(acoef[i, n, f]) for i in range(1, 7) for n in range(1, 8)
              for f in (1, 2)},
        "mi": {(i - 1, n, f): D(micoef[i, n, f]) for i in range(1, 7) for n in range(1, 5)
               for f in (1, 2)},
        "k": {(i - 1, n, f): D(kcoef[i, n, f]) for i in range(1, 7) for n in range(1, 5)
              for f in (1, 2)},
    }


def gases(data, t):
    """cp/R, H/RT, S/R, mi [Pa.s], k [W/(m.K)] of each gas at t (Decimal)."""
    f = 1 if t >= 1000 else 2
    a = data["a"]
    lt = t.ln()
    out = {"cp_r": [], "h_rt": [], "s_r": [], "mi": [], "k": []}
    for i in range(6):
        c = [None] + [a[i, n, f] for n in range(1, 8)]
        out["cp_r"].append(c[1] + c[2] * t + c[3] * t**2 + c[4] * t**3 + c[5] * t**4)
        out["h_rt"].append(c[1] + c[2] * t / 2 + c[3] * t**2 / 3 + c[4] * t**3 / 4
                           + c[5] * t**4 / 5 + c[6] / t)
        out["s_r"].append(c[1] * lt + c[2] * t + c[3] * t**2 / 2 + c[4] * t**3 / 3
                          + c[5] * t**4 / 4 + c[7])
        for key, factor in (("mi", Decimal("1e-7")), ("k", Decimal("1e-4"))):
            q = [None] + [data[key][i, n, f] for n in range(1, 5)]
            out[key].append((q[1] * lt + q[2] / t + q[3] / t**2 + q[4]).exp() * factor)
    return out


def _present(bh, bo):
    return [i for i in range(6) if (AH[i] == 0 or bh > 0) and (AO[i] == 0 or bo > 0)]


def _partials(g0, lp, pi_h, pi_o, live):
    """ln p_j = aH pi_H + aO pi_O - mu_j/RT; p in bar."""
    return {i: (AH[i] * pi_h + AO[i] * pi_o - g0[i]).exp() for i in live}


def _inner(g0, lp, outer, pi_outer, live):
    """The other potential from sum p_j = P, a quadratic in exp(potential) with positive
    coefficients; None when the species without that element already exceed P."""
    P = lp.exp()
    other_count = AH if outer == "o" else AO
    own_count = AO if outer == "o" else AH
    c = [Decimal(0)] * 3
    for i in live:
        c[other_count[i]] += (own_count[i] * pi_outer - g0[i]).exp()
    rest = P - c[0]
    if rest <= 0:
        return None
    if c[2] == 0:
        u = rest / c[1]
    else:
        u = 2 * rest / (c[1] + (c[1] * c[1] + 4 * c[2] * rest).sqrt())
    return u.ln()


def _solve(g0, lp, bh, bo, guess=None):
    live = _present(bh, bo)
    if bo == 0 or bh == 0:
        pot = _inner(g0, lp, "o" if bo == 0 else "h", Decimal(0), live)
        return (pot, Decimal(0)) if bo == 0 else (Decimal(0), pot)
    c = {i: bo * AH[i] - bh * AO[i] for i in live}

    def residual(pi_h, pi_o):
        p = _partials(g0, lp, pi_h, pi_o, live)
        return (sum(p.values()) - lp.exp(), sum(c[i] * p[i] for i in live), p)

    if guess is None:
        # The outer potential is that of the element in deficit, so that the closed form meets
        # no cancellation of the excess species against the pressure.
        outer = "o" if bh >= 2 * bo else "h"

        def pair(v):
            w = _inner(g0, lp, outer, v, live)
            if w is None:
                return None
            return (w, v) if outer == "o" else (v, w)

        def phi(v):  # sign of the element balance; increasing the outer potential adds its element
            pr = pair(v)
            if pr is None:
                return None
            r = residual(*pr)[1]
            return r if outer == "o" else -r

        # The outer potential has room up to where the inner element's species vanish; there the
        # balance is all the outer element (phi < 0), and far below it all the other (phi > 0).
        lo = Decimal(0)
        while phi(lo) is None:
            lo -= 50
        hi = lo
        while phi(hi) is not None:
            lo, hi = hi, hi + 50
        while phi(lo) < 0:
            lo -= 50
        for _ in range(200):
            if hi - lo < Decimal("1e-6"):
                break
            mid = (lo + hi) / 2
            v = phi(mid)
            if v is None or v < 0:
                hi = mid
            else:
                lo = mid
        guess = pair(lo)
    pi_h, pi_o = guess
    for _ in range(60):
        f1, f2, p = residual(pi_h, pi_o)
        j11 = sum(AH[i] * p[i] for i in live)
        j12 = sum(AO[i] * p[i] for i in live)
        j21 = sum(c[i] * AH[i] * p[i] for i in live)
        j22 = sum(c[i] * AO[i] * p[i] for i in live)
        det = j11 * j22 - j12 * j21
        dh = -(f1 * j22 - j12 * f2) / det
        do = -(j11 * f2 - j21 * f1) / det
        scale = max(abs(dh), abs(do))
        if scale > 5:
            dh, do = dh * 5 / scale, do * 5 / scale
        pi_h, pi_o = pi_h + dh, pi_o + do
        if scale < Decimal(10) ** (-(PREC - 12)):
            return pi_h, pi_o
    raise RuntimeError("no convergence")


def _composition(data, t, lp, bh, bo, guess=None):
    gs = gases(data, t)
    g0 = [gs["h_rt"][i] - gs["s_r"][i] for i in range(6)]
    pot = _solve(g0, lp, bh, bo, guess)
    live = _present(bh, bo)
    p = _partials(g0, lp, pot[0], pot[1], live)
    total = sum(p.values())
    x = [p.get(i, Decimal(0)) / total for i in range(6)]
    return x, gs, pot


def _properties(data, t, P, x, gs):
    m = sum(x[i] * data["massa"][i] for i in range(6))
    lp = P.ln()
    h = sum(x[i] * gs["h_rt"][i] for i in range(6)) * RU * t / m
    s = sum(x[i] * (gs["s_r"][i] - x[i].ln() - lp) for i in range(6) if x[i] > 0) * RU / m
    cpf = sum(x[i] * gs["cp_r"][i] for i in range(6)) * RU / m
    r = RU / m
    gf = cpf / (cpf - r)
    live = [i for i in range(6) if x[i] > 0]

    def wilke(prop):
        num = Decimal(0)
        for i in live:
            den = Decimal(0)
            for j in live:
                mij = data["massa"][i] / data["massa"][j]
                phi = (1 + (gs["mi"][i] / gs["mi"][j]).sqrt() * (1 / mij).sqrt().sqrt()) ** 2 \
                    / (8 * (1 + mij)).sqrt()
                den += x[j] * phi
            num += x[i] * gs[prop][i] / den
        return num

    mi, k = wilke("mi"), wilke("k")
    return {"t": t, "p": P, "x": x, "molar_mass": m, "h": h, "s": s, "g": h - t * s,
            "cp_frozen": cpf, "gamma_frozen": gf, "sound_frozen": (gf * r * t).sqrt(),
            "mi": mi, "k": k, "prandtl": mi * cpf / k}


def frozen(data, amounts, t, p):
    with localcontext() as ctx:
        ctx.prec = PREC
        t, P = D(t), D(p)
        n = [D(a) for a in amounts]
        x = [v / sum(n) for v in n]
        st = _properties(data, t, P, x, gases(data, t))
        st.update(cp_eq=st["cp_frozen"], gamma_s=st["gamma_frozen"],
                  sound_eq=st["sound_frozen"], dlnv_dlnt=Decimal(1), dlnv_dlnp=Decimal(-1))
        return st


def _hs(data, t, lp, bh, bo, guess):
    x, gs, pot = _composition(data, t, lp, bh, bo, guess)
    st = _properties(data, t, lp.exp(), x, gs)
    return st, pot


def equilibrium_tp(data, bh, bo, t, p, guess=None):
    """Equilibrium of element amounts bh, bo (doubles or Decimals) at t [K] and p [bar]."""
    with localcontext() as ctx:
        ctx.prec = PREC
        t, P, bh, bo = D(t), D(p), D(bh), D(bo)
        lp = P.ln()
        st, pot = _hs(data, t, lp, bh, bo, guess)
        e = Decimal("1e-12")
        ln_v = lambda s, tt, pp: (RU * tt / (s["molar_mass"] * pp)).ln()  # noqa: E731
        # Differences in ln T of h and ln v; central, except where the step would cross 1000 K,
        # where the fits change set: there one-sided, second order, within the point's own set.
        side = 0
        if t >= 1000 and t * (1 - e) < 1000:
            side = 1
        elif t < 1000 and t * (1 + e) >= 1000:
            side = -1
        if side == 0:
            up, _ = _hs(data, t * (1 + e), lp, bh, bo, pot)
            dn, _ = _hs(data, t * (1 - e), lp, bh, bo, pot)
            dlt = (1 + e).ln() - (1 - e).ln()
            cp = (up["h"] - dn["h"]) / (t * (1 + e) - t * (1 - e))
            dvt = (ln_v(up, t * (1 + e), P) - ln_v(dn, t * (1 - e), P)) / dlt
        else:
            # f'(0) = (-3 f(0) + 4 f(d) - f(2 d)) / (2 d), in T for h and in ln T for ln v
            t1, t2 = t * (1 + side * e), t * (1 + 2 * side * e)
            s1, _ = _hs(data, t1, lp, bh, bo, pot)
            s2, _ = _hs(data, t2, lp, bh, bo, pot)
            cp = (-3 * st["h"] + 4 * s1["h"] - s2["h"]) / (2 * (t1 - t))
            d1 = t1.ln() - t.ln()
            dvt = (-3 * ln_v(st, t, P) + 4 * ln_v(s1, t1, P) - ln_v(s2, t2, P)) / (2 * d1)
        pu, _ = _hs(data, t, lp + e, bh, bo, pot)
        pd, _ = _hs(data, t, lp - e, bh, bo, pot)
        dvp = (ln_v(pu, t, (lp + e).exp()) - ln_v(pd, t, (lp - e).exp())) / (2 * e)
        r = RU / st["molar_mass"]
        cv = cp + r * dvt * dvt / dvp
        gs_ = -(cp / cv) / dvp
        st.update(cp_eq=cp, dlnv_dlnt=dvt, dlnv_dlnp=dvp, gamma_s=gs_,
                  sound_eq=(gs_ * r * t).sqrt())
        st["potentials"] = pot
        return st


def _energy_solve(data, bh, bo, target, p, t_guess, key, near=None):
    with localcontext() as ctx:
        ctx.prec = PREC
        lp = D(p).ln()
        bh, bo = D(bh), D(bo)

        def f(t):
            return _hs(data, t, lp, bh, bo, None)[0][key] - target

        # Bisection over the range of the fits to within 50 K (the energy rises with T), then the
        # secant method from the two ends of that interval.
        lo, hi = Decimal(200), Decimal(6000)
        if near is not None:
            # A narrow bracket around a given temperature, used only once both its ends are seen
            # to lie on either side: the root is unique, so it is then inside.
            a, b = D(near) - Decimal("0.01"), D(near) + Decimal("0.01")
            if f(a) < 0 < f(b):
                lo, hi = a, b
        while hi - lo > 50:
            mid = (lo + hi) / 2
            if f(mid) < 0:
                lo = mid
            else:
                hi = mid
        t0, t1 = lo, hi
        f0, f1 = f(t0), f(t1)
        for _ in range(100):
            if f1 == f0:
                break
            t2 = t1 - f1 * (t1 - t0) / (f1 - f0)
            t0, f0, t1 = t1, f1, t2
            f1 = f(t1)
            if abs(t1 - t0) < Decimal("1e-25"):
                break
        return t1


def equilibrium_hp(data, bh, bo, h, p, t_guess=3000.0, near=None):
    """near: a temperature to bracket first (within 0.01 K), checked before it is used."""
    t = _energy_solve(data, bh, bo, D(h), p, t_guess, "h", near)
    return equilibrium_tp(data, bh, bo, t, p)


def equilibrium_sp(data, bh, bo, s, p, t_guess=3000.0, near=None):
    t = _energy_solve(data, bh, bo, D(s), p, t_guess, "s", near)
    return equilibrium_tp(data, bh, bo, t, p)


def elements(amounts):
    """b_H and b_O in double arithmetic, in the program's order of additions."""
    n = amounts
    bh = 2.0 * n[0] + 2.0 * n[2] + n[3] + n[5]
    bo = n[0] + 2.0 * n[1] + n[4] + n[5]
    return bh, bo


def flame(data, amounts, t0, p, near=None):
    reactants = frozen(data, amounts, t0, p)
    bh, bo = elements(amounts)
    return equilibrium_hp(data, bh, bo, reactants["h"], p, 3000.0, near)


def grid(npontos, tinicio, tfinal):
    """The run's temperatures, in its double arithmetic."""
    dtemp = 0.0 if npontos <= 1 else (tfinal - tinicio) / float(npontos - 1)
    return [float(q - 1) * dtemp + tinicio for q in range(1, npontos + 1)]


def read_mixture(work):
    """pressure, mode, six amounts, reactants' temperature from mistura.dat (one value a record)."""
    r = [line for line in zelcor_ref.records(os.path.join(work, "mistura.dat")) if line.strip()]
    p = zelcor_ref.num(r[0])
    mode = int(r[1].split()[0])
    amounts = [zelcor_ref.num(r[2 + i]) for i in range(6)]
    t0 = zelcor_ref.num(r[8])
    return p, mode, amounts, t0


def row(st):
    values = [st["t"], st["p"]] + list(st["x"]) + [st[c] for c in COLUMNS[8:]]
    return ",".join("%.25g" % v for v in values)


def main(work):
    d = zelcor_ref.records(os.path.join(work, "dados.dat"))
    npontos, tinicio, tfinal = int(d[0].split()[0]), zelcor_ref.num(d[1]), zelcor_ref.num(d[2])
    p, mode, amounts, t0 = read_mixture(work)
    data = load(work)
    bh, bo = elements(amounts)
    print(",".join(COLUMNS))
    for t in grid(npontos, tinicio, tfinal):
        st = equilibrium_tp(data, bh, bo, t, p) if mode == 1 else frozen(data, amounts, t, p)
        print(row(st))
    print(row(flame(data, amounts, t0, p)))


if __name__ == "__main__":
    main(sys.argv[1])
