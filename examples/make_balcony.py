#!/usr/bin/env python3
"""Writes balcony.json: a concrete balcony slab running through an insulated cavity wall.

Three-dimensional, with Z up: X runs from the outside air through the wall into the room, Y
along the wall and Z upward. The slab, 200 mm thick at 1.1 m height, is 1.2 m wide in a 2.4 m
wide piece of wall (y = 0 is a symmetry plane). Dimensions in millimetres (grun = 0.001).
Convert with
    velda-cli convert examples/balcony.json examples/balcony.vdt
"""
from model_grid import index, planes, widths, write_model

X = planes([0, 100, 500, 800, 1000, 1100, 1230, 1330, 1600, 2000, 2330], 100)  # outside to inside
Y = planes([0, 600, 1000, 1200, 1400, 1800, 2400], 200)  # along the wall
Z = planes([0, 500, 900, 1100, 1300, 1500, 1900, 2400], 100)  # height

def block(colour, x, y, z):
    return {"colr": colour,
            "x": [index(X, x[0]), index(X, x[1])],
            "y": [index(Y, y[0]), index(Y, y[1])],
            "z": [index(Z, z[0]), index(Z, z[1])]}

colours = [
    {"colr": 1, "crgb": [255, 160, 160], "type": 1, "rule": 1, "name": "Binnen", "temp": 20, "hglo": 7.7},
    {"colr": 2, "crgb": [160, 200, 255], "type": 1, "rule": 3, "name": "Buiten", "temp": 0, "hglo": 25},
    {"colr": 10, "crgb": [150, 150, 150], "type": 0, "name": "Gewapend beton", "patt": 3, "lamb": 2.3},
    {"colr": 11, "crgb": [190, 90, 60], "type": 0, "name": "Baksteen", "patt": 5, "lamb": 0.75},
    {"colr": 12, "crgb": [255, 240, 120], "type": 0, "name": "Minerale wol", "patt": 9, "lamb": 0.035},
    {"colr": 13, "crgb": [220, 220, 200], "type": 0, "name": "Kalkzandsteen", "patt": 6, "lamb": 1.0},
]
full_y, full_z = (0, 2400), (0, 2400)
slab = (1100, 1300)  # heights of the slab's underside and top
blocks = [
    block(2, (0, 1000), full_y, full_z),            # outside air
    block(1, (1330, 2330), full_y, full_z),         # inside air
    block(11, (1000, 1100), full_y, full_z),        # outer leaf
    block(12, (1100, 1230), full_y, full_z),        # insulation
    block(13, (1230, 1330), full_y, full_z),        # inner leaf
    block(10, (1330, 2330), full_y, slab),          # floor slab
    block(10, (100, 1330), (0, 1200), slab),        # balcony slab through the wall
]
model = {
    "titl": "Balkonplaat door spouwmuur\nVoorbeeld: doorgaande betonplaat, 3D",
    "grun": 0.001,
    "xwid": widths(X), "ywid": widths(Y), "zwid": widths(Z),
    "colours": colours,
    "blocks": blocks,
    "vwpt": [215, 25],  # from outside, above, on the side of the symmetry plane
    "ranges": {"tmin": 0, "tmax": 20, "tin1": 1, "tin2": 5, "qmin": 0, "qmax": 50, "qin1": 1, "qin2": 5},
    # Flanking element 1: the wall, measured on its inner face; its U line runs through the wall
    # at the far edge along it, at the bottom.
    "flanking": [{"area": [index(X, 1330), index(X, 1330), 0, len(Y) - 1, 0, len(Z) - 1],
                  "uval": [index(X, 900), index(X, 1430), len(Y) - 1, len(Y) - 1, 0, 0]}],
    "report": {"rptf": 1, "rptp": 1, "rptq": 1, "rpte": 0, "naue": "Ufloor"},
}
write_model(__file__, "balcony", model)
