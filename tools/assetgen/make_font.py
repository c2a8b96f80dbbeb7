#!/usr/bin/python3
"""Builds the game's face (installed as Font/sikkoku.ttf) from a rounded TrueType font.

    make_font.py <source.ttf> <out.ttf> [--strength UNITS]

Every outline is made heavier by pushing each contour outwards by UNITS font units (the way
FreeType emboldens: each point moves along the bisector of its two edges' normals, so both
edges move by the same distance), which keeps the rounded ends round. Advance widths stay as
they are, so full-width text keeps its measure, except for the digits and the punctuation the
game writes between them: those get proportional widths (their ink plus a small bearing), so a
comma is no longer as wide as a digit. The family is renamed, since the face differs from the
source. The output is deterministic: the same source gives the same bytes (the source's time
stamps are kept).

It uses fontTools and NumPy (Debian: python3-fonttools, python3-numpy): a whole CJK font is
done in a few seconds, where FontForge's changeWeight takes over a minute.
"""
import argparse
import sys

import numpy as np
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates
from fontTools.ttLib.tables import ttProgram

FAMILY = "Nekoyashiki Maru"

# Characters set in proportional widths, with their side bearing in units per em (scaled).
DIGITS = "0123456789"
PUNCTUATION = ",.:;/+-%()!?'\""
DIGIT_BEARING = 0.035
PUNCT_BEARING = 0.03


def embolden(coords, ends, strength):
    """Points of one simple glyph moved outwards by `strength` (TrueType: outer contours
    clockwise, so the outward normal of an edge (dx, dy) is (-dy, dx))."""
    pts = np.asarray(coords, dtype=np.float64)
    n = len(pts)
    if n < 3:
        return pts
    idx = np.arange(n)
    ends = np.asarray(ends, dtype=np.int64)
    starts = np.concatenate((np.zeros(1, dtype=np.int64), ends[:-1] + 1))
    lengths = ends - starts + 1
    start_of = np.repeat(starts, lengths)
    length_of = np.repeat(lengths, lengths)
    local = idx - start_of
    prev = start_of + (local - 1) % length_of
    nxt = start_of + (local + 1) % length_of

    def unit_normals(a, b):
        d = b - a
        length = np.hypot(d[:, 0], d[:, 1])
        ok = length > 1e-9
        nrm = np.zeros_like(d)
        nrm[ok, 0] = -d[ok, 1] / length[ok]
        nrm[ok, 1] = d[ok, 0] / length[ok]
        return nrm, ok

    n_in, ok_in = unit_normals(pts[prev], pts)
    n_out, ok_out = unit_normals(pts, pts[nxt])
    # A point on a zero-length edge takes the other edge's normal.
    n_in[~ok_in] = n_out[~ok_in]
    n_out[~ok_out] = n_in[~ok_out]
    cos = np.sum(n_in * n_out, axis=1)
    # The miter: both edges move by `strength`; very sharp turns are capped.
    denom = np.maximum(1.0 + cos, 0.25)
    shift = (n_in + n_out) / denom[:, None] * strength
    # Contours of fewer than three points have no inside: left alone.
    shift[length_of < 3] = 0
    return pts + shift


def setBounds(g, pts):
    g.xMin, g.yMin = (int(v) for v in pts.min(axis=0))
    g.xMax, g.yMax = (int(v) for v in pts.max(axis=0))


def grow(box, g):
    return (min(box[0], g.xMin), min(box[1], g.yMin), max(box[2], g.xMax), max(box[3], g.yMax))


def build(source, out, strength):
    # Bounds are set here as the points move (the point counts do not change, so maxp stands).
    font = TTFont(source, recalcTimestamp=False, recalcBBoxes=False)
    head = font["head"]
    box = (head.xMin, head.yMin, head.xMax, head.yMax)
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    upem = font["head"].unitsPerEm
    s = strength * upem / 1000.0

    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.isComposite() or g.numberOfContours <= 0:
            continue
        moved = np.rint(embolden(g.coordinates, g.endPtsOfContours, s)).astype(np.int64)
        g.coordinates = GlyphCoordinates(moved.tolist())
        setBounds(g, moved)
        # The old hints were made for the old outlines.
        if hasattr(g, "program"):
            g.program = ttProgram.Program()
            g.program.fromBytecode(b"")
        adv, _ = hmtx[name]
        hmtx[name] = (adv, g.xMin)
        box = grow(box, g)

    cmap = font.getBestCmap()
    for chars, bearing in ((DIGITS, DIGIT_BEARING), (PUNCTUATION, PUNCT_BEARING)):
        for ch in chars:
            name = cmap.get(ord(ch))
            if name is None:
                continue
            g = glyf[name]
            if g.isComposite() or g.numberOfContours <= 0:
                continue
            side = int(round(bearing * upem))
            dx = side - g.xMin
            g.coordinates.translate((dx, 0))
            g.xMin += dx
            g.xMax += dx
            hmtx[name] = (g.xMax - g.xMin + 2 * side, g.xMin)
            box = grow(box, g)
    head = font["head"]
    head.xMin, head.yMin, head.xMax, head.yMax = box
    # The face is heavier now: its weight class and names say so.
    font["OS/2"].usWeightClass = 700
    font["OS/2"].panose.bProportion = 0
    if "post" in font:
        font["post"].isFixedPitch = 0
    for rec in font["name"].names:
        if rec.nameID in (1, 16):
            rec.string = FAMILY
        elif rec.nameID in (2, 17):
            rec.string = "Bold"
        elif rec.nameID in (3, 4):
            rec.string = FAMILY + " Bold"
        elif rec.nameID == 6:
            rec.string = FAMILY.replace(" ", "") + "-Bold"
    for t in ("fpgm", "cvt ", "prep", "hdmx", "LTSH", "VDMX"):
        if t in font:
            del font[t]
    if "gasp" in font:
        font["gasp"].gaspRange = {0xFFFF: 0x000A}  # smooth at every size, no grid fitting
    font.save(out)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("source")
    p.add_argument("out")
    p.add_argument("--strength", type=float, default=22.0,
                   help="outwards push in units of a 1000-unit em (default 22)")
    a = p.parse_args()
    build(a.source, a.out, a.strength)
    return 0


if __name__ == "__main__":
    sys.exit(main())
