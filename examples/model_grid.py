"""Helpers shared by the example generators: grid planes, plane indices, cell widths, writing.

The examples are modelled with Z up, as the 3D view and the perspective draw them: heights go
along Z, so floors and slabs lie in X and Y and walls stand along Z. A two-dimensional example
is a vertical section in X and Z, one cell deep along Y.
"""
import json
import math
import pathlib


def planes(points, max_width):
    """Grid planes through all `points`, cells no wider than `max_width` between them."""
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        n = max(1, math.ceil((b - a) / max_width))
        out += [a + (b - a) * (i + 1) / n for i in range(n)]
    return out


def index(axis, value):
    """The number of the plane of `axis` nearest to `value`."""
    return min(range(len(axis)), key=lambda i: abs(axis[i] - value))


def widths(axis, digits=3):
    """The cell widths between consecutive planes."""
    return [round(b - a, digits) for a, b in zip(axis, axis[1:])]


UP = "Z"  # the axis the examples' heights run along


def write_model(script, name, model):
    """Writes `model` as NAME.json beside the generating script and says how big its grid is and
    which axis is up."""
    path = pathlib.Path(script).with_name(name + ".json")
    path.write_text(json.dumps(model, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    cells = " x ".join(str(len(model[k])) for k in ("xwid", "ywid", "zwid"))
    print(f"{path}: {cells} cells, {UP} up")
