#!/usr/bin/env python3
"""A steel bracket (a continuous strip in this 2D detail) through the cavity wall of the floor
junction, built from Python: the linear surplus transmittance psi against its height, as a CSV
table, with a picture of the temperatures of each variant.

The script builds every variant on the model itself: a new colour for the steel, a plane at the
bracket's top (moved for each height), and a block from the outer leaf through the cavity and the
insulation to the floor slab. The edits are the program's own, so a bracket that does not fit
the grid is refused with the program's message. With the build tree's module:

    PYTHONPATH=build/python /usr/bin/python3 examples/python/bracket_study.py \\
        --csv bracket-study.csv --pictures bracket
"""
import argparse
import csv
import os

import velda

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--model", default=os.path.join(HERE, "..", "floor_junction.vdt"), help="the model file")
    parser.add_argument("--heights", default="5,10,20,40", help="bracket heights, model units (mm)")
    parser.add_argument("--lamb", type=float, default=50.0, help="the steel's conductivity, W/(m.K)")
    parser.add_argument("--csv", default="bracket-study.csv", help="the table of variants")
    parser.add_argument("--pictures", default=None, help="write PREFIX-HEIGHT.png for each variant")
    parser.add_argument("--threads", type=int, default=None)
    args = parser.parse_args()

    model = velda.open(args.model)
    without = model.solve(threads=args.threads).quantities["psi"]

    steel = model.new_colour("material")
    steel.name = "Staal"
    steel.lamb = args.lamb
    # The bracket sits on the floor slab's top (the plane where the slab block ends along Z) and
    # runs from the outer leaf's inner face to the slab's end in the inner leaf.
    def block_of(colour):
        return next(b for b in model.blocks() if b.colour == colour)

    bottom = model.planes("z")[block_of(10).z[1]]
    top_plane = model.insert_plane("z", bottom + 1)  # the blocks keep their place: indices move
    slab, brick = block_of(10), block_of(11)
    model.add_block(steel.number, x=(brick.x[1], slab.x[0] + 1), y=(0, 1), z=(slab.z[1], top_plane))

    rows = []
    for height in (float(h) for h in args.heights.split(",")):
        model.move_plane("z", top_plane, bottom + height)
        result = model.solve(threads=args.threads)
        psi = result.quantities["psi"]
        rows.append({"height": height, "psi": psi, "dpsi": psi - without, "f": result.quantities["f"],
                     "converged": int(result.converged)})
        if args.pictures:
            model.picture(f"{args.pictures}-{height:g}.png", projection=3, fill="temperatures", isotherms=True,
                          size=(800, 600))
        print(f"height {height:g} mm: psi {psi:.4f} W/(m.K), {psi - without:+.4f} by the bracket")

    with open(args.csv, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0]))
        writer.writeheader()
        writer.writerows(rows)


if __name__ == "__main__":
    main()
