#!/usr/bin/env python3
"""Times parameter studies: velda-cli study with its jobs side by side against the sum of the
variants' own calculation times, and what the Python module adds to a calculation.

Usage (Debian's interpreter, the build tree's module and velda-cli):
    PYTHONPATH=build/python /usr/bin/python3 bench/study/study_bench.py build/bin/velda-cli [--runs 3] [--big-factor 9]

The models: the balcony refined BIG times per axis (factor 9: about 1.2 M nodes) in 24 variants
(λ of the insulation × 6 thicknesses), and the 2D floor junction in 200 variants (20 × 10).
Each figure is the median of RUNS runs, the layouts of a study taking turns; the load (the
one-minute load average) is printed with every run.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")


def load():
    return open("/proc/loadavg").read().split()[0]


def study(cli, model, varies, jobs, threads):
    args = [cli, "study", model, "--json", "--quiet", "--jobs", str(jobs), "--threads", str(threads)]
    for v in varies:
        args += ["--vary", v]
    start = time.perf_counter()
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    wall = time.perf_counter() - start
    rows = json.loads(out)["rows"]
    return wall, sum(r["seconds"] for r in rows), len(rows)


def python_overhead(cli, model, runs):
    import velda
    cli_times, py_times = [], []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([cli, "solve", model, "--no-save", "--quiet"], check=True, capture_output=True)
        cli_times.append(time.perf_counter() - start)
        start = time.perf_counter()
        m = velda.open(model)
        r = m.solve()
        t = r.temperatures
        assert t.size
        py_times.append(time.perf_counter() - start)
    return statistics.median(cli_times), statistics.median(py_times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--big-factor", type=int, default=9)
    args = parser.parse_args()
    cores = len(os.sched_getaffinity(0))
    print(f"processors {cores}, load {load()}")
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "balcony-big.vdt")
        subprocess.run([args.cli, "refine", os.path.join(EXAMPLES, "balcony.vdt"), "--factor", str(args.big_factor),
                        "-o", big], check=True, capture_output=True)
        cases = [
            ("balcony x%d, 24 variants" % args.big_factor, big,
             ["colour 12 lamb=0.025,0.030,0.035,0.040", "width x 4=80:180:20"]),
            ("floor junction 2D, 200 variants", os.path.join(EXAMPLES, "floor_junction.vdt"),
             ["colour 12 lamb=0.020:0.039:0.001", "width x 2=100:190:10"]),
        ]
        layouts = ((cores, 1), (max(1, cores // 4), 4), (1, cores))
        for name, model, varies in cases:
            # The runs of the three layouts take turns, so that a change of the machine's load
            # falls on all of them alike.
            results = {layout: [] for layout in layouts}
            loads = []
            for _ in range(args.runs):
                for layout in layouts:
                    results[layout].append(study(args.cli, model, varies, *layout))
                    loads.append(load())
            for (jobs, threads), rows in results.items():
                wall = statistics.median(r[0] for r in rows)
                summed = statistics.median(r[1] for r in rows)
                print(f"{name}: jobs {jobs} x threads {threads}: {wall:.2f} s in all, "
                      f"sum of the variants {summed:.2f} s, ratio {summed / wall:.2f} (median of {len(rows)} runs: "
                      f"walls {', '.join(f'{r[0]:.2f}' for r in rows)}; loads {' '.join(loads)})")
        cli_t, py_t = python_overhead(args.cli, big, args.runs)
        print(f"balcony x{args.big_factor}: velda-cli solve {cli_t:.2f} s, Python open+solve+temperatures "
              f"{py_t:.2f} s ({100 * (py_t - cli_t) / cli_t:+.1f} %, medians of {args.runs}), load {load()}")


if __name__ == "__main__":
    sys.exit(main())
