#!/usr/bin/python3
"""Writes balcony_section.dxf: the XZ section of examples/balcony.vdt (through the balcony slab,
at the front, Y cells 0..5) as a CAD program would export it, in millimetres.

Every block of the model is a closed outline on the layer of its colour (named after the colour,
in its display colour), drawn with the kinds of entity a section drawing holds: lightweight
polylines, plain lines (the brick leaf), an old-style polyline (the slab inside), a block
inserted twice (the insulation, in two halves) and circles and an arc for the reinforcement and
the drip, which are not block edges; a text that the underlay leaves out.

Run with Debian's python3-ezdxf (/usr/bin/python3; a pyenv python on PATH may lack it):
    /usr/bin/python3 core/drawing/testdata/make_balcony_section_dxf.py
"""
import os
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = os.path.join(HERE, "..", "..", "..", "examples", "balcony.vdt")
OUT = os.path.join(HERE, "balcony_section.dxf")


def read_model(path):
    """The plane coordinates (mm) of X and Z, the blocks and the colours' names and RGB."""
    widths = {"x": [], "y": [], "z": []}
    blocks, names, rgb = [], {}, {}
    colour = None
    with open(path, encoding="cp1252") as f:
        for line in f:
            key, _, value = line.rstrip("\r\n").partition("=")
            if key in ("xwid", "ywid", "zwid"):
                widths[key[0]].append(float(value))
            elif key == "blok":
                blocks.append([int(v) for v in value.split()])
            elif key == "colr":
                colour = int(value)
            elif key == "crgb":
                rgb[colour] = tuple(int(v) for v in value.split())
            elif key == "name":
                names[colour] = value
    planes = {}
    for axis, w in widths.items():
        p = [0.0]
        for v in w:
            p.append(p[-1] + v)
        planes[axis] = p
    return planes, blocks, names, rgb


def main():
    planes, blocks, names, rgb = read_model(MODEL)
    px, pz = planes["x"], planes["z"]
    doc = ezdxf.new("R2010", setup=False)
    doc.header["$INSUNITS"] = 4  # millimetres
    msp = doc.modelspace()
    for colour, name in names.items():
        layer = doc.layers.new(name=name)
        layer.rgb = rgb[colour]
    extra = doc.layers.new(name="Wapening")
    extra.color = 1

    def corners(b):
        _, _, x1, x2, _, _, z1, z2 = b
        return [(px[x1], pz[z1]), (px[x2], pz[z1]), (px[x2], pz[z2]), (px[x1], pz[z2])]

    for b in blocks:
        layer = names[b[1]]
        c = corners(b)
        if layer == "Baksteen":
            for i in range(4):
                msp.add_line(c[i], c[(i + 1) % 4], dxfattribs={"layer": layer})
        elif layer == "Minerale wol":
            # The insulation as a block of half its height, inserted twice.
            half = (c[2][1] - c[0][1]) / 2
            w = c[1][0] - c[0][0]
            blk = doc.blocks.new(name="ISOLATIE", base_point=(0, 0))
            blk.add_lwpolyline([(0, 0), (w, 0), (w, half), (0, half)], close=True, dxfattribs={"layer": "0"})
            for k in range(2):
                msp.add_blockref("ISOLATIE", (c[0][0], c[0][1] + k * half), dxfattribs={"layer": layer})
        elif layer == "Gewapend beton" and b[2] >= 14:
            msp.add_polyline2d(c, close=True, dxfattribs={"layer": layer})
        else:
            msp.add_lwpolyline(c, close=True, dxfattribs={"layer": layer})

    # Reinforcement bars in the slab and the drip under its end: not block edges.
    slab_top, slab_bottom = pz[13], pz[11]
    for x in (px[3], px[8], px[13], px[18]):
        msp.add_circle((x, slab_top - 30), 6, dxfattribs={"layer": "Wapening"})
    msp.add_arc((px[1] + 20, slab_bottom), 10, 180, 360, dxfattribs={"layer": "Wapening"})
    msp.add_text("Balkonplaat", dxfattribs={"layer": "Wapening", "height": 50, "insert": (px[2], slab_top + 40)})
    doc.saveas(OUT)
    print(OUT)


if __name__ == "__main__":
    sys.exit(main())
