#!/usr/bin/env python3
"""Writes the example working folder: the fit's table file "source.vkf" and
run record "source.rec", "nr_of_datasets.txt", "prescribed_seed.txt", and in
run_records/ the run records of 20 refitted datasets, which stand in for the
estimator's output.

The data come from a small batch sorption model (equilibrium and
non-equilibrium sites, first-order transformation in the equilibrium domain)
with normal noise on every measurement. Every run record holds a genuine
least-squares fit of that model (Levenberg-Marquardt, as the estimator does
it), laid out as the estimator writes its run records. The 20 refitted
datasets are drawn here the way generate_datasets draws its datasets, but
from this script's own random numbers: they are not the datasets that the
programs write.

Deterministic: running it again writes the same bytes.

    python3 examples/make_example_files.py
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
N_DATASETS = 20
SEED = 12345

# Experiment: 50 g of soil in 50 mL of solution at one temperature, three
# replicate sets sampled at twelve times.
MAS_SOL = 0.050  # kg
VOL_LIQ = 0.050  # L
CNT_OM = 0.025  # kg.kg-1
TEM = 20.0  # C
TIMES = [0.0, 1.0, 3.0, 7.0, 14.0, 21.0, 28.0, 42.0, 56.0, 70.0, 91.0, 120.0]
N_REP = 3
ROWS = [(time, rep) for rep in range(1, N_REP + 1) for time in TIMES]

# Measurements lost in the laboratory: (time, replicate set) -> series.
MISSING = {(120.0, 1): "both", (42.0, 2): "mass", (91.0, 2): "conc", (7.0, 3): "conc"}
SOURCE_MISSING = -99.0  # as the laboratory marks it
DATASET_MISSING = -99.9999  # as generate_datasets writes it

# Relative measurement noise of the two series.
SD_MASS = 0.06
SD_CONC = 0.09

# Rows of the estimated-parameter table, in the order the programs expect.
# The estimator keeps parameter names in lower case; these fit in columns
# 2 to 10 of a row, so columns 11 and 12 stay blank.
PARAMETERS = ["facsorneq", "cofratdes", "dt50ref", "masini", "komeql"]
TRUE = {"facsorneq": 0.30, "cofratdes": 0.05, "dt50ref": 65.0, "masini": 48.5, "komeql": 58.0}
INITIAL = {"facsorneq": 0.5, "cofratdes": 0.1, "dt50ref": 50.0, "masini": 50.0, "komeql": 40.0}
BOUNDS = {"facsorneq": (0.01, 1.0), "cofratdes": (1.0e-4, 10.0), "dt50ref": (1.0, 1000.0),
          "masini": (10.0, 100.0), "komeql": (1.0, 1000.0)}
WEIGHT_MASS = 0.5
WEIGHT_CONC = 0.05
PHI_REDUCTION_STOP = 1.0e-3  # the fit ends when three phis lie this close
OBSERVATION_NAMES = [f"{series}_{i:02d}" for i in range(1, len(ROWS) + 1) for series in ("mas", "con")]


def model(p):
    """Mass in the system (ug) and liquid-phase concentration (ug.L-1) of every
    observation, in the order of OBSERVATION_NAMES."""
    kd_eql = p["komeql"] * CNT_OM
    cap_eql = VOL_LIQ + MAS_SOL * kd_eql  # L: liquid plus equilibrium sites
    cap_neq = p["facsorneq"] * MAS_SOL * kd_eql  # L: non-equilibrium sites at equilibrium
    k_tra = math.log(2.0) / p["dt50ref"]
    k_des = p["cofratdes"]

    def rate(m_eql, m_neq):
        exchange = k_des * (cap_neq / cap_eql * m_eql - m_neq)
        return -k_tra * m_eql - exchange, exchange

    m_eql, m_neq, t, at = p["masini"], 0.0, 0.0, {}
    for target in TIMES:
        while t < target - 1e-9:
            h = min(0.1, target - t)
            a = rate(m_eql, m_neq)
            b = rate(m_eql + 0.5 * h * a[0], m_neq + 0.5 * h * a[1])
            c = rate(m_eql + 0.5 * h * b[0], m_neq + 0.5 * h * b[1])
            d = rate(m_eql + h * c[0], m_neq + h * c[1])
            m_eql += h / 6.0 * (a[0] + 2.0 * b[0] + 2.0 * c[0] + d[0])
            m_neq += h / 6.0 * (a[1] + 2.0 * b[1] + 2.0 * c[1] + d[1])
            t += h
        at[target] = (m_eql + m_neq, m_eql / cap_eql)
    values = []
    for time, _ in ROWS:
        values += list(at[time])
    return values


def is_missing(time, rep, series):
    lost = MISSING.get((time, rep))
    return lost == "both" or lost == series


# --- Least squares, as the estimator does it -----------------------------------

def solve(a, b):
    """Gaussian elimination with partial pivoting."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(col + 1, n):
            f = m[r][col] / m[col][col]
            for c in range(col, n + 1):
                m[r][c] -= f * m[col][c]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][c] * x[c] for c in range(r + 1, n))) / m[r][r]
    return x


def inverse(a):
    n = len(a)
    columns = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[columns[j][i] for j in range(n)] for i in range(n)]


class Fit:
    """A weighted least-squares fit with its optimisation history."""

    def __init__(self, measured, weights, initial):
        self.measured, self.weights = measured, weights
        self.calls = 0
        # Per iteration: model calls before it, starting phi, the lambdas
        # tried with their phi, and the parameters after and before it.
        self.iterations = []
        self.initial = dict(initial)
        p = dict(initial)
        calculated = self.run(p)
        self.initial_parts = self.phi_parts(calculated)
        phi, lam, phis = sum(self.initial_parts), 10.0, []
        for _ in range(30):
            calls_before, start = self.calls, phi
            jtj, jtr = self.normal_equations(p, calculated, counted=True)
            trials, best = [], None
            for factor in (1.0, 0.5, 0.25, 0.125):
                trial = lam * factor
                a = [[jtj[i][j] + (trial * jtj[i][i] if i == j else 0.0) for j in range(5)] for i in range(5)]
                step = solve(a, jtr)
                q = {}
                for i, name in enumerate(PARAMETERS):
                    low, up = BOUNDS[name]
                    q[name] = min(up, max(low, p[name] + step[i]))
                c = self.run(q)
                trial_phi = sum(self.phi_parts(c))
                trials.append((trial, trial_phi))
                improved = best is None or trial_phi < best[1]
                enough = best is not None and trial_phi > best[1] * 0.99
                if improved:
                    best = (trial, trial_phi, q, c)
                if enough:
                    break
            lam = best[0]
            if best[1] >= start:
                self.iterations.append((calls_before, start, trials, dict(p), dict(p)))
                break
            self.iterations.append((calls_before, start, trials, best[2], dict(p)))
            p, phi, calculated = best[2], best[1], best[3]
            phis.append(phi)
            if len(phis) >= 3 and (phis[-3] - phis[-1]) / phis[-3] < PHI_REDUCTION_STOP:
                break
        # The estimator runs the model one final time with the estimates.
        self.estimate = p
        self.calculated = self.run(self.estimate)
        self.parts = self.phi_parts(self.calculated)
        jtj, _ = self.normal_equations(self.estimate, self.calculated, counted=False)
        n_weighted = sum(1 for w in weights if w > 0.0)
        self.variance = sum(self.parts) / (n_weighted - 5)
        self.covariance = [[self.variance * v for v in row] for row in inverse(jtj)]
        t = 1.96 + 2.372 / (n_weighted - 5)  # Student's t at 97.5%, nearly
        self.limits = {}
        for i, name in enumerate(PARAMETERS):
            half = t * math.sqrt(self.covariance[i][i])
            self.limits[name] = (self.estimate[name] - half, self.estimate[name] + half)

    def run(self, p):
        self.calls += 1
        return model(p)

    def phi_parts(self, calculated):
        mass = conc = 0.0
        for k, (o, c, w) in enumerate(zip(self.measured, calculated, self.weights)):
            if k % 2 == 0:
                mass += (w * (o - c)) ** 2
            else:
                conc += (w * (o - c)) ** 2
        return mass, conc

    def normal_equations(self, p, base, counted):
        """J'J and J'r of the weighted residuals, J by forward differences
        with a relative increment of 1%."""
        columns = []
        for name in PARAMETERS:
            q = dict(p)
            q[name] = p[name] * 1.01
            shifted = self.run(q) if counted else model(q)
            columns.append([w * (s - b) / (q[name] - p[name]) for s, b, w in zip(shifted, base, self.weights)])
        residual = [w * (o - c) for o, c, w in zip(self.measured, base, self.weights)]
        jtj = [[sum(a * b for a, b in zip(columns[i], columns[j])) for j in range(5)] for i in range(5)]
        jtr = [sum(a * r for a, r in zip(columns[i], residual)) for i in range(5)]
        return jtj, jtr


# --- Fortran number fields, as the estimator writes them -----------------------

def g_field(x, w=14, d=6):
    """1PGw.d: fixed notation with d significant digits from 0.1 to below
    10**d, with 4 trailing blanks; scientific notation with d decimals else."""
    if x == 0.0:
        return f"{0.0:{w - 4}.{d - 1}f}    "
    rounded = abs(float(f"{x:.{d - 1}e}"))
    if 0.1 <= rounded < 10.0 ** d:
        k = math.floor(math.log10(rounded)) + 1
        return f"{x:#{w - 4}.{d - k}f}    "
    mantissa, exponent = f"{x:.{d}e}".split("e")
    return f"{mantissa}E{int(exponent):+03d}".rjust(w)


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


# --- source.vkf ----------------------------------------------------------------

def value_line(value, name, unit):
    # Value in 11 columns, name from column 13, unit from column 27: the
    # columns of the parameter lines that generate_datasets writes on top.
    return f"{value:>11} {name:<14}({unit})"


def write_source_vkf(measured):
    lines = [
        "* Zolvadis table file: sorption kinetics of an example compound",
        "* Batch experiment with a loamy sand (Ap horizon), 50 g soil in 50 mL 0.01 M CaCl2",
        "* Fitted: MasIni, KomEql, FacSorNeqEql, CofRatDes and DT50Ref",
        "*",
        "* Fixed input",
        value_line("0.050", "MasSol", "kg"),
        value_line("0.050", "VolLiq", "L"),
        value_line("0.025", "CntOm", "kg.kg-1"),
        value_line("1.0", "ConLiqRef", "mg.L-1"),
        value_line("20.0", "TemRef", "C"),
        value_line(str(N_REP), "NumRepSet", "-"),
        "*",
        "* Incubation temperatures",
        "table Tem (C)",
        f"{TEM:.1f}",
        "end_table",
        "*",
        "* Columns: time (d), temperature (C), mass in system (ug),",
        "* concentration in liquid phase (ug.L-1), replicate set; -99 marks a missing value",
        "table Observations",
    ]
    for k, (time, rep) in enumerate(ROWS):
        mass, conc = measured[2 * k], measured[2 * k + 1]
        lines.append(f"{time:10.1f}{TEM:10.1f}{mass:12.4f}{conc:12.4f}{rep:6d}   OBS    ")
    lines.append("end_table")
    assert all(len(line) <= 100 for line in lines)
    write_lines(os.path.join(HERE, "source.vkf"), lines)


# --- run records ---------------------------------------------------------------

def parameter_listing(current, previous=None):
    if previous is None:
        lines = ["      Current parameter values"]
        for name in PARAMETERS:
            lines.append(f"      {name:<12}{g_field(current[name])}")
        return lines
    lines = ["      Current parameter values                 Previous parameter values"]
    for name in PARAMETERS:
        lines.append(f"      {name:<12}{g_field(current[name])}           {name:<12}{g_field(previous[name])}")
    return lines


def phi_lines(parts, label, indent, w, d):
    mass, conc = parts
    quote = '"'
    group = "Contribution to phi from observation group "
    return [
        f"{indent}{label:<57}= {g_field(mass + conc, w, d)}",
        f"{indent}{group + quote + 'mass' + quote:<57}= {g_field(mass, w, d)}",
        f"{indent}{group + quote + 'conc' + quote:<57}= {g_field(conc, w, d)}",
    ]


def matrix_block(title, matrix):
    lines = [f"{title} ----->", "", "             " + "".join(f"{n:<13}" for n in PARAMETERS)]
    for name, row in zip(PARAMETERS, matrix):
        lines.append(f"{name:<12}" + "".join(" " + g_field(v, 12, 4) for v in row))
    return lines + ["", ""]


def residual_summary(weighted, variance_label, error_label, variance):
    n = len(weighted)
    largest, smallest = max(weighted), min(weighted)
    quote = '"'
    return [
        f"     {'Number of residuals with non-zero weight':<63}={n:6d}",
        f"     {'Mean value of non-zero weighted residuals':<63}= {g_field(sum(r for r, _ in weighted) / n, 11, 4)}",
        f"     {'Maximum weighted residual [observation ' + quote + largest[1] + quote + ']':<63}"
        f"= {g_field(largest[0], 11, 4)}",
        f"     {'Minimum weighted residual [observation ' + quote + smallest[1] + quote + ']':<63}"
        f"= {g_field(smallest[0], 11, 4)}",
        f"     {variance_label:<63}= {g_field(variance, 11, 4)}",
        f"     {error_label:<63}= {g_field(math.sqrt(variance), 11, 4)}",
    ]


def write_run_record(path, case, measured, weights, fit):
    n_obs = len(measured)
    lines = [
        "",
        f"                   PEST RUN RECORD: CASE {case}",
        "", "",
        "PEST run mode:-", "",
        "   Parameter estimation mode", "", "",
        "Case dimensions:-", "",
        f"   Number of parameters                           :{5:6d}",
        f"   Number of adjustable parameters                :{5:6d}",
        f"   Number of parameter groups                     :{5:6d}",
        f"   Number of observations                         :{n_obs:6d}",
        f"   Number of prior estimates                      :{0:6d}",
        "", "",
        "Model command line(s):-", "",
        f"   ..\\dis_bin\\zolvadis {case}",
        "", "",
        "Jacobian command line:-", "",
        "   na", "", "",
        "Model interface files:-", "",
        "   Templates:",
        f"      {case}.tpl",
        "   for model input files:",
        f"      {case}.vkf",
        "",
        "   (Parameter values written using single precision protocol.)",
        "   (Decimal point always included.)",
        "",
        "   Instruction files:",
        f"      {case}.ins",
        "   for reading model output files:",
        f"      {case}.out",
        "", "",
        "PEST-to-model message file:-", "",
        "   na", "", "",
        "Derivatives calculation:-", "",
        "Param        Increment   Increment   Increment   Forward or   Multiplier  Method",
        "group        type                    low bound   central      (central)   (central)",
    ]
    for name in PARAMETERS:
        lines.append(f"{name:<13}relative    1.0000E-02   none         switch       2.000     parabolic")
    lines += [
        "", "",
        "Parameter definitions:-", "",
        "Name         Trans-            Change       Initial        Lower          Upper",
        "             formation         limit        value          bound          bound",
    ]
    for name in PARAMETERS:
        low, up = BOUNDS[name]
        lines.append(f"{name:<13}{'none':<18}{'relative':<9}{g_field(fit.initial[name], 14, 6)}"
                     f"{g_field(low, 15, 6)}{g_field(up, 15, 6)}".rstrip())
    lines += ["", "Name         Group          Scale         Offset        Model command number"]
    for name in PARAMETERS:
        lines.append(f"{name:<13}{name:<14}{1.0:8.5f}{0.0:15.5f}{1:13d}")
    lines += [
        "", "",
        "Prior information:-", "",
        "   No prior information supplied", "", "",
        "Observations:-", "",
        "Observation name        Observation       Weight       Group",
    ]
    for name, value, weight in zip(OBSERVATION_NAMES, measured, weights):
        group = "mass" if name.startswith("mas") else "conc"
        lines.append(f" {name:<20}{g_field(value, 14, 6)}{g_field(weight, 12, 4)}  {group:<12}")
    lines += [
        "", "",
        "Control settings:-", "",
        "   Initial lambda                                               :  10.000    ",
        "   Lambda adjustment factor                                     :  2.0000    ",
        "   Sufficient new/old phi ratio per optimisation iteration      : 0.30000    ",
        "   Limiting relative phi reduction between lambdas              : 1.00000E-02",
        "   Maximum trial lambdas per iteration                          :   4",
        "   Forgive model run failure during lamda testing               : no",
        "",
        "   Maximum  factor  parameter change (factor-limited changes)   : na",
        "   Maximum relative parameter change (relative-limited changes) :  3.0000",
        "   Fraction of initial parameter values used in computing",
        "   change limit for near-zero parameters                        : 1.00000E-03",
        "   Allow bending of parameter upgrade vector                    : no",
        "   Allow parameters to stick to their bounds                    : no",
        "",
        f"   Relative phi reduction indicating convergence                : {g_field(PHI_REDUCTION_STOP, 11, 5)}",
        "   Number of phi values required within this range              :   3",
        "   Maximum number of consecutive failures to lower phi          :   3",
        "   Minimal relative parameter change indicating convergence     : 0.10000E-01",
        "   Number of consecutive iterations with minimal param change   :   3",
        "   Maximum number of optimisation iterations                    :  30",
        "", "",
        "                            OPTIMISATION RECORD", "", "",
        "INITIAL CONDITIONS: ",
    ]
    lines += phi_lines(fit.initial_parts, "Sum of squared weighted residuals (ie phi)", "   ", 12, 5)
    lines.append("")
    lines += parameter_listing(fit.initial)
    lines += ["", ""]
    for it, (calls, start, trials, current, previous) in enumerate(fit.iterations, start=1):
        lines += [
            f"OPTIMISATION ITERATION NO.        : {it}",
            f"   Model calls so far             : {calls}",
            f"   Starting phi for this iteration                          : {g_field(start, 12, 5)}",
            "",
        ]
        for trial, phi in trials:
            ratio = phi / start
            lines.append(f"       Lambda = {g_field(trial, 12, 5)} ----->")
            relation = "times" if ratio >= 1.0 else "of"
            lines.append(f"          Phi = {g_field(phi, 12, 5)}  ({ratio:7.3f} {relation} starting phi)")
            lines.append("")
        if current == previous:
            lines += ["   Lambdas failed to lower phi: parameters left unchanged", "", ""]
            continue
        lowest = min(phi for _, phi in trials)
        if len(trials) == 4 and trials[-1][1] == lowest:
            lines.append("   No more lambdas: maximum number of trial lambdas tested")
        elif trials[-1][1] > trials[-2][1]:
            lines.append("   No more lambdas: phi rising")
        else:
            lines.append("   No more lambdas: relative phi reduction between lambdas less than 0.0100")
        lines.append(f"   Lowest phi this iteration: {g_field(lowest, 12, 5)}")
        lines.append("")
        lines += parameter_listing(current, previous)
        changes = {n: abs(current[n] - previous[n]) / abs(previous[n]) for n in PARAMETERS}
        worst = max(PARAMETERS, key=lambda n: changes[n])
        lines.append(f"   Maximum relative change:{g_field(changes[worst], 11, 4)} [\"{worst}\"]")
        lines += ["", ""]

    lines += [
        "   Optimisation complete: the  3 lowest phi's are within a relative distance",
        f"                          of eachother of {PHI_REDUCTION_STOP:.3E}",
        f"   Total model calls:{fit.calls:6d}",
        "",
        "   The model has been run one final time using best parameters. ",
        "   Thus all model input files contain best parameter values, and model ",
        "   output files contain model results based on these parameters.",
        "", "",
        "                            OPTIMISATION RESULTS", "", "",
        "Parameters ----->", "",
        "Parameter        Estimated         95% percent confidence limits",
        "                 value             lower limit       upper limit",
    ]
    for name in PARAMETERS:
        low, up = fit.limits[name]
        lines.append(f" {name:<12} {g_field(fit.estimate[name])}     {g_field(low)}    {g_field(up)}")
    lines += [
        "",
        "Note: confidence limits rest on a linear approximation of the model around",
        "      the estimates; they indicate the uncertainty of the parameters only",
        "      as far as that approximation holds.",
        "",
        f"See file {case}.sen for parameter sensitivities.",
        "", "",
        "Observations ----->", "",
        "Observation            Measured       Calculated     Residual       Weight     Group",
        "                       value          value",
    ]
    for name, value, calc, weight in zip(OBSERVATION_NAMES, measured, fit.calculated, weights):
        group = "mass" if name.startswith("mas") else "conc"
        lines.append(f"{name:<20}{g_field(value)} {g_field(calc)} {g_field(value - calc)} "
                     f"{g_field(weight, 12, 4)}  {group:<12}")

    weighted = [(w * (o - c), name) for name, o, c, w in zip(OBSERVATION_NAMES, measured, fit.calculated, weights)
                if w > 0.0]
    obs_w = [w * o for o, w in zip(measured, weights) if w > 0.0]
    calc_w = [w * c for c, w in zip(fit.calculated, weights) if w > 0.0]
    mean_o, mean_c = sum(obs_w) / len(obs_w), sum(calc_w) / len(calc_w)
    correlation = (sum((o - mean_o) * (c - mean_c) for o, c in zip(obs_w, calc_w))
                   / math.sqrt(sum((o - mean_o) ** 2 for o in obs_w) * sum((c - mean_c) ** 2 for c in calc_w)))
    lines += [
        "",
        f"See file {case}.res for more details of residuals in graph-ready format.",
        "",
        f"See file {case}.seo for composite observation sensitivities.",
        "", "",
        "Objective function ----->", "",
    ]
    lines += phi_lines(fit.parts, "Sum of squared weighted residuals (ie phi)", "  ", 11, 4)
    lines += [
        "", "",
        "Correlation Coefficient ----->", "",
        f"  {'Correlation coefficient':<57}= {g_field(correlation, 11, 4)}",
        "", "",
        "Analysis of residuals ----->", "",
        "  All residuals:-",
    ]
    lines += residual_summary(weighted, "Standard variance of weighted residuals",
                              "Standard error of weighted residuals", fit.variance)
    lines += [
        "",
        "     Note: this variance is the objective function divided by the degrees",
        "     of freedom: the number of observations with non-zero weight less the",
        "     number of adjustable parameters.",
        "",
    ]
    for group, prefix in (("mass", "mas"), ("conc", "con")):
        members = [(r, name) for r, name in weighted if name.startswith(prefix)]
        lines.append(f"  Residuals for observation group \"{group}\":-")
        lines += residual_summary(members, '"Variance" of weighted residuals',
                                  '"Standard error" of weighted residuals',
                                  sum(r * r for r, _ in members) / len(members))
        lines += [
            "",
            "     Note: this \"variance\" is the sum of squared weighted residuals of",
            "     the group divided by the number of its items with non-zero weight.",
            "",
        ]
    lines.append("")
    lines += matrix_block("Parameter covariance matrix", fit.covariance)
    sd = [math.sqrt(fit.covariance[i][i]) for i in range(5)]
    lines += matrix_block("Parameter correlation coefficient matrix",
                          [[fit.covariance[i][j] / (sd[i] * sd[j]) for j in range(5)] for i in range(5)])
    write_lines(path, lines)


def weights_of(values):
    return [0.0 if v <= SOURCE_MISSING else (WEIGHT_MASS if k % 2 == 0 else WEIGHT_CONC)
            for k, v in enumerate(values)]


def main():
    rng = random.Random(SEED)

    # The measurements: the model with the true parameters, with noise,
    # rounded as the laboratory reports them.
    truth = model(TRUE)
    measured = []
    for k, value in enumerate(truth):
        time, rep = ROWS[k // 2]
        series, sd, decimals = ("mass", SD_MASS, 2) if k % 2 == 0 else ("conc", SD_CONC, 1)
        measured.append(SOURCE_MISSING if is_missing(time, rep, series)
                        else round(value * (1.0 + sd * rng.gauss(0.0, 1.0)), decimals))
    write_source_vkf(measured)
    weights = weights_of(measured)
    fit = Fit(measured, weights, INITIAL)
    write_run_record(os.path.join(HERE, "source.rec"), "source", measured, weights, fit)

    write_lines(os.path.join(HERE, "nr_of_datasets.txt"),
                ["Number of synthetic datasets (2 to 9999) on the next line", f"{N_DATASETS}"])
    write_lines(os.path.join(HERE, "prescribed_seed.txt"), [f"{SEED}"])

    # The bootstrap: every valid observation becomes its fitted value times
    # 1 + the series' relative deviation (about zero, over n - 2.5) times a
    # normal deviate; each dataset is refitted from the fit's parameters as
    # the dataset table files carry them, to three significant digits.
    deviation = []
    for parity in (0, 1):
        relative = [(o - c) / c for k, (o, c) in enumerate(zip(measured, fit.calculated))
                    if k % 2 == parity and o > SOURCE_MISSING]
        deviation.append(math.sqrt(sum(r * r for r in relative) / (len(relative) - 2.5)))
    start = {name: float(f"{fit.estimate[name]:.2e}") for name in PARAMETERS}
    folder = os.path.join(HERE, "run_records")
    os.makedirs(folder, exist_ok=True)
    for dataset in range(1, N_DATASETS + 1):
        data = [DATASET_MISSING if o <= SOURCE_MISSING
                else round(c * (1.0 + deviation[k % 2] * rng.gauss(0.0, 1.0)), 4)
                for k, (o, c) in enumerate(zip(measured, fit.calculated))]
        refit = Fit(data, weights, start)
        write_run_record(os.path.join(folder, f"{dataset:04d}.rec"), f"{dataset:04d}", data, weights, refit)


if __name__ == "__main__":
    main()
