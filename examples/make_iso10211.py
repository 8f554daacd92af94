#!/usr/bin/env python3
"""Writes iso10211-case1.json and iso10211-case2.json: the two-dimensional validation cases of
EN ISO 10211 (annex A), as VELDA models. Convert with
    velda-cli convert examples/iso10211-case1.json examples/iso10211-case1.vdt
    velda-cli convert examples/iso10211-case2.json examples/iso10211-case2.vdt

Each environment is a row of cells beyond the object's surface; a surface temperature is an
environment with a very large coefficient. The grids are graded so that every reference point
of the standard is a grid point. Lengths in millimetres (grun = 0.001); one cell of 1000 mm
along Z, so that heat flows are per metre.
"""
import json
import pathlib

from model_grid import index, widths


def cells(points, width):
    """Grid planes through all `points`, cells of about `width` between consecutive ones."""
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        n = max(1, round((b - a) / width))
        out += [a + (b - a) * (i + 1) / n for i in range(n)]
    return out


def graded(a, b, first, ratio, largest):
    """Planes from a to b: cells growing from `first` by `ratio` up to `largest`, ending on b."""
    out, w = [a], first
    while out[-1] + w < b - 1e-9:
        out.append(out[-1] + w)
        w = min(w * ratio, largest)
    if b - out[-1] < 0.5 * w and len(out) > 1:
        out.pop()
    out.append(b)
    return out


def model(title, X, Y, colours, boxes, report):
    """X, Y: planes in mm, including the environment cells; boxes in mm."""
    blocks = [{"colr": c,
               "x": [index(X, x1), index(X, x2)],
               "y": [index(Y, y1), index(Y, y2)],
               "z": [0, 1]} for c, (x1, x2), (y1, y2) in boxes]
    return {
        "titl": title, "grun": 0.001,
        "xwid": widths(X, 6), "ywid": widths(Y, 6), "zwid": [1000],
        "colours": colours, "blocks": blocks,
        "settings": {"ccen": 0, "dtas": 10, "cycl": 5, "iter": 10000,
                     "mxdt": 0.0001, "mxdc": 0.001, "mxod": 0.001, "mxnd": 1},
        "report": report,
    }


E = 10  # width of the environment cells, mm

# Case 1: half of a square column, 1000 wide (x from the cold face) by 2000 high.
X1 = [-E] + cells([0, 1000], 12.5)
Y1 = [-E] + cells([0, 2000], 12.5) + [2000 + E]
case1 = model(
    "EN ISO 10211 validatie, geval 1\nHalve vierkante kolom; boven 20 °C, links en onder 0 °C",
    X1, Y1,
    [
        {"colr": 1, "crgb": [255, 120, 120], "type": 1, "name": "Oppervlak 20 °C", "temp": 20, "hglo": 1e6},
        {"colr": 2, "crgb": [120, 160, 255], "type": 1, "name": "Oppervlak 0 °C", "temp": 0, "hglo": 1e6},
        {"colr": 5, "crgb": [200, 200, 200], "type": 0, "name": "Materiaal", "patt": 3, "lamb": 1.0},
    ],
    [
        (5, (0, 1000), (0, 2000)),
        (1, (0, 1000), (2000, 2000 + E)),
        (2, (-E, 0), (0, 2000)),
        (2, (0, 1000), (-E, 0)),
    ],
    {"rptf": 1, "rptp": 0, "rptq": 0, "rpte": 0, "naue": "Ufloor"},
)

# Case 2: a composite section; x along it (0..500), y the depth from the exterior surface.
X2 = cells([0, 1.5, 15], 0.25) + graded(15, 500, 0.5, 1.15, 10)[1:]
Y2 = [-E] + cells([0, 6, 11, 12.5, 46, 47.5], 0.25) + [47.5 + E]
case2 = model(
    "EN ISO 10211 validatie, geval 2\nSamengestelde doorsnede; buiten 0 °C (Rse 0,06), binnen 20 °C (Rsi 0,11)",
    X2, Y2,
    [
        {"colr": 1, "crgb": [255, 120, 120], "type": 1, "name": "Binnen", "temp": 20, "hglo": round(1 / 0.11, 5)},
        {"colr": 2, "crgb": [120, 160, 255], "type": 1, "name": "Buiten", "temp": 0, "hglo": round(1 / 0.06, 5)},
        {"colr": 5, "crgb": [150, 150, 150], "type": 0, "name": "Beton", "patt": 3, "lamb": 1.15},
        {"colr": 6, "crgb": [190, 140, 90], "type": 0, "name": "Hout", "patt": 7, "lamb": 0.12},
        {"colr": 7, "crgb": [210, 210, 230], "type": 0, "name": "Aluminium", "patt": 1, "lamb": 230},
        {"colr": 8, "crgb": [255, 240, 120], "type": 0, "name": "Isolatie", "patt": 9, "lamb": 0.029},
    ],
    [
        (2, (0, 500), (-E, 0)),
        (1, (0, 500), (47.5, 47.5 + E)),
        (5, (0, 500), (0, 6)),
        (8, (0, 500), (6, 46)),
        (6, (0, 15), (6, 11)),
        (7, (0, 15), (11, 12.5)),
        (7, (0, 1.5), (12.5, 46)),
        (7, (0, 500), (46, 47.5)),
    ],
    {"rptf": 1, "rptp": 1, "rptq": 0, "rpte": 0, "naue": "Ufloor"},
)

here = pathlib.Path(__file__).parent
for name, m in (("iso10211-case1.json", case1), ("iso10211-case2.json", case2)):
    (here / name).write_text(json.dumps(m, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    print(name, len(m["xwid"]), "x", len(m["ywid"]), "cells")
