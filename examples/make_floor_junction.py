#!/usr/bin/env python3
"""Writes floor_junction.json: a concrete floor bearing on the inner leaf of an insulated cavity
wall, with a screed on top; inside air above and below the floor, outside air at the left.

Two-dimensional, a vertical section with Z up: X runs from the outside air into the room, Z
upward, and one cell of 1 m along Y gives the depth, so the report gives Q2D, L2D, l1, l2 and psi.
Flanking element 1 is the wall above the floor, element 2 the wall below it; both are measured
on the inner face, and their U lines run through the undisturbed wall at the top and bottom
edges. Dimensions in millimetres (grun = 0.001). Convert with
    velda-cli convert examples/floor_junction.json examples/floor_junction.vdt
"""
from model_grid import index, planes, widths, write_model

X = planes([0, 200, 300, 340, 440, 540, 1640], 100)  # outside to inside
Y = [0, 1000]  # depth of the section
Z = planes([0, 1500, 1700, 1770, 3170], 100)  # height

def block(colour, x, z):
    return {"colr": colour,
            "x": [index(X, x[0]), index(X, x[1])],
            "y": [0, 1],
            "z": [index(Z, z[0]), index(Z, z[1])]}

colours = [
    {"colr": 1, "crgb": [255, 160, 160], "type": 1, "rule": 1, "name": "Binnen", "temp": 20, "hglo": 7.7},
    {"colr": 2, "crgb": [160, 200, 255], "type": 1, "rule": 3, "name": "Buiten", "temp": 0, "hglo": 25},
    {"colr": 10, "crgb": [150, 150, 150], "type": 0, "name": "Gewapend beton", "patt": 3, "lamb": 2.3},
    {"colr": 11, "crgb": [190, 90, 60], "type": 0, "name": "Baksteen", "patt": 5, "lamb": 0.75},
    {"colr": 12, "crgb": [255, 240, 120], "type": 0, "name": "Minerale wol", "patt": 9, "lamb": 0.035},
    {"colr": 13, "crgb": [220, 220, 200], "type": 0, "name": "Kalkzandsteen", "patt": 6, "lamb": 1.0},
    {"colr": 14, "crgb": [230, 250, 255], "type": 5, "rule": 0, "name": "Luchtspouw", "lamb": 0.17},
    {"colr": 15, "crgb": [200, 190, 170], "type": 0, "name": "Cementdekvloer", "patt": 4, "lamb": 1.4},
]
full_z = (0, 3170)
blocks = [
    block(2, (0, 200), full_z),          # outside air
    block(1, (540, 1640), full_z),       # inside air, above and below the floor
    block(11, (200, 300), full_z),       # outer leaf
    block(14, (300, 340), full_z),       # cavity
    block(12, (340, 440), full_z),       # insulation
    block(13, (440, 540), full_z),       # inner leaf
    block(10, (440, 1640), (1500, 1700)),  # floor slab, bearing on the inner leaf
    block(15, (540, 1640), (1700, 1770)),  # screed
]
inner_face = index(X, 540)
top, floor_bottom, floor_top = len(Z) - 1, index(Z, 1500), index(Z, 1770)
model = {
    "titl": "Vloeraansluiting bij spouwmuur, 2D\nBinnen 20 °C, buiten 0 °C",
    "grun": 0.001,
    "xwid": widths(X), "ywid": widths(Y), "zwid": widths(Z),
    "colours": colours,
    "blocks": blocks,
    "vwpt": [285, 15],  # facing the section, from a little to the left and above
    "ranges": {"tmin": 0, "tmax": 20, "tin1": 1, "tin2": 5, "qmin": 0, "qmax": 50, "qin1": 1, "qin2": 5},
    "flanking": [
        {"area": [inner_face, inner_face, 0, 1, floor_top, top],
         "uval": [index(X, 100), index(X, 1000), 0, 0, top, top]},
        {"area": [inner_face, inner_face, 0, 1, 0, floor_bottom],
         "uval": [index(X, 100), index(X, 1000), 0, 0, 0, 0]},
    ],
    "report": {"rptf": 1, "rptp": 1, "rptq": 1, "rpte": 1, "naue": "Ugevel"},
}
write_model(__file__, "floor_junction", model)
