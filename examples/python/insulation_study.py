#!/usr/bin/env python3
"""Insulation-thickness study of the balcony: the heat-flow surplus and the temperature factor
against the thickness of the mineral wool in the cavity wall, as a CSV table of the variants and,
when matplotlib is installed, a plot.

The balcony's insulation is colour 12 ("Minerale wol"); its thickness is dimension interval 4
along X (the fourth run of cells between block boundaries, 130 mm in the example). Every
variant opens the model afresh, sets the thickness (and, with --lambdas, the conductivity) and
calculates. With the build tree's module:

    PYTHONPATH=build/python /usr/bin/python3 examples/python/insulation_study.py \\
        --csv balcony-study.csv --plot balcony-study.png
"""
import argparse
import csv
import os
import sys
import time

import velda

HERE = os.path.dirname(os.path.abspath(__file__))


def numbers(text):
    """A comma-separated list of numbers, or FROM:TO:STEP."""
    if text.count(":") == 2:
        start, stop, step = (float(x) for x in text.split(":"))
        count = int(round((stop - start) / step)) + 1
        return [start + k * step for k in range(count)]
    return [float(x) for x in text.split(",")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--model", default=os.path.join(HERE, "..", "balcony.vdt"), help="the model file")
    parser.add_argument("--colour", type=int, default=12, help="the insulation's colour number")
    parser.add_argument("--interval", type=int, default=4, help="the insulation's dimension interval along X")
    parser.add_argument("--thicknesses", type=numbers, default=numbers("60:260:20"), help="model units")
    parser.add_argument("--lambdas", type=numbers, default=None, help="conductivities, W/(m.K)")
    parser.add_argument("--quantity", default=None, help="the quantity to plot (default psi, else dL)")
    parser.add_argument("--threads", type=int, default=None)
    parser.add_argument("--csv", default="insulation-study.csv", help="the table of variants")
    parser.add_argument("--plot", default=None, help="a PNG of the quantity against the thickness")
    args = parser.parse_args()

    lambdas = args.lambdas or [velda.open(args.model).colour(args.colour).lamb]
    rows = []
    for lamb in lambdas:
        for thickness in args.thicknesses:
            model = velda.open(args.model)
            try:
                model.colour(args.colour).lamb = lamb
                model.set_width("x", args.interval, thickness)
            except velda.RefusedError as refused:
                sys.exit(f"{refused} (melding {refused.number})")
            start = time.perf_counter()
            result = model.solve(threads=args.threads)
            row = {"thickness": thickness, "lamb": lamb}
            row.update(result.quantities)
            row["converged"] = int(result.converged)
            row["seconds"] = round(time.perf_counter() - start, 4)
            rows.append(row)
            print(f"d = {thickness:g}, λ = {lamb:g}: " +
                  ", ".join(f"{k} = {v:.5g}" for k, v in result.quantities.items() if v is not None))
    with open(args.csv, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0]))
        writer.writeheader()
        writer.writerows(rows)
    print(f"{len(rows)} varianten in {args.csv}")

    if args.plot:
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
        except ImportError:
            print("matplotlib ontbreekt: geen grafiek (apt install python3-matplotlib)")
            return
        quantity = args.quantity or ("psi" if "psi" in rows[0] else "dL")
        units = velda.open(args.model).solve(threads=args.threads).units
        fig, ax = plt.subplots(figsize=(6, 4), dpi=120)
        for lamb in lambdas:
            mine = [r for r in rows if r["lamb"] == lamb]
            ax.plot([r["thickness"] for r in mine], [r[quantity] for r in mine], marker="o", label=f"λ = {lamb:g}")
        ax.set_xlabel("dikte isolatie [mm]")
        ax.set_ylabel(f"{quantity} [{units.get(quantity, '')}]")
        ax.grid(True, alpha=0.3)
        ax.legend()
        fig.tight_layout()
        fig.savefig(args.plot)
        print(f"grafiek in {args.plot}")


if __name__ == "__main__":
    main()
