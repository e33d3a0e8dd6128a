#!/usr/bin/env python3
"""Writes the editors' mouse cursors of the demo root (demo/Cursors/*.cur) and the list that registers them.

Each cursor is a 32 x 32 two-colour Windows cursor: a black figure with a white rim, so it stays visible on dark
and light maps alike. The figures are built from a few shapes: the cross of picking at the hot spot, with a mark
saying what a click there does (a vertex square, a node diamond, a line, a new-point ring, a cross-out, arrows for
moving, one to four dots for the order of the border zip's picks), or the arrow of selecting with a badge.

Run from the repository's root: python3 scripts/make-cursors.py
"""
import os
import struct
import sys

SIZE = 32
CENTRE = 15


class Figure:
    def __init__(self):
        self.ink = set()

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink.add((x, y))

    def line(self, x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))

    def box(self, x0, y0, x1, y1, filled=False):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                if filled or x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y)

    def ring(self, cx, cy, r, filled=False):
        for x in range(cx - r - 1, cx + r + 2):
            for y in range(cy - r - 1, cy + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r + 0.5 and (filled or d >= r - 0.5):
                    self.dot(x, y)

    def diamond(self, cx, cy, r, filled=False):
        for x in range(cx - r, cx + r + 1):
            for y in range(cy - r, cy + r + 1):
                d = abs(x - cx) + abs(y - cy)
                if d == r or (filled and d < r):
                    self.dot(x, y)


# --- The building blocks ---

def cross(f, gap=0):
    """The thin cross of picking, open by `gap` pixels around the hot spot."""
    for d in range(gap + 1, 12):
        for x, y in ((CENTRE + d, CENTRE), (CENTRE - d, CENTRE), (CENTRE, CENTRE + d), (CENTRE, CENTRE - d)):
            f.dot(x, y)
    if gap == 0:
        f.dot(CENTRE, CENTRE)


def arrow(f):
    """The selecting arrow, its tip the hot spot (1, 1), so its rim is whole."""
    for y in range(0, 16):
        f.line(1, 1 + y, 1 + y * 10 // 16, 1 + y)
    for d in range(3):
        f.line(5 + d, 13, 8 + d, 21)


def badge_square(f, filled=False):
    f.box(20, 20, 28, 28, filled)


def badge_line(f, thick=False):
    f.line(18, 29, 29, 18)
    if thick:
        f.line(19, 29, 29, 19)
        f.line(18, 28, 28, 18)


def badge_question(f):
    f.line(21, 19, 26, 19)
    f.line(27, 20, 27, 22)
    f.line(26, 23, 24, 24)
    f.line(24, 25, 24, 26)
    f.dot(24, 29)


def cross_out(f, cx, cy, r):
    f.ring(cx, cy, r)
    f.line(cx - r + 1, cy + r - 1, cx + r - 1, cy - r + 1)


def dots(f, count):
    for i in range(count):
        f.box(20 + 3 * i, 27, 21 + 3 * i, 28, True)


def move_arrows(f):
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tipx, tipy = CENTRE + 11 * dx, CENTRE + 11 * dy
        for k in range(1, 4):
            f.dot(tipx - k * dx + k * dy, tipy - k * dy + k * dx)
            f.dot(tipx - k * dx - k * dy, tipy - k * dy - k * dx)


def text_badge(f):
    """A letter T beside the hot spot: the click works on a map text."""
    f.line(20, 20, 28, 20)
    f.line(20, 21, 28, 21)
    f.line(24, 22, 24, 29)


def plus_badge(f):
    f.line(21, 10, 29, 10)
    f.line(25, 6, 25, 14)


def point_mark(f, filled=False):
    f.box(CENTRE - 3, CENTRE - 3, CENTRE + 3, CENTRE + 3, filled)


def node_mark(f, filled=False):
    f.diamond(CENTRE, CENTRE, 4, filled)


def mark_badge(f):
    """A connector mark at the lower left: a double arrow across a border."""
    f.line(7, 20, 7, 30)
    f.line(5, 22, 7, 20)
    f.line(9, 22, 7, 20)
    f.line(5, 28, 7, 30)
    f.line(9, 28, 7, 30)


def half_mark_badge(f):
    """A half-mark at the lower left: a single arrow onto a border."""
    f.line(7, 20, 7, 30)
    f.line(5, 22, 7, 20)
    f.line(9, 22, 7, 20)


def picking(mark=None, gap=4, extra=()):
    f = Figure()
    cross(f, gap)
    if mark:
        mark(f)
    for step in extra:
        step(f)
    return f, (CENTRE, CENTRE)


def selecting(*badges):
    f = Figure()
    arrow(f)
    for badge in badges:
        badge(f)
    return f, (1, 1)


def hand(grabbing):
    f = Figure()
    if grabbing:
        f.box(8, 12, 23, 25, True)
        for x in (9, 13, 17, 21):
            f.box(x, 9, x + 2, 12, True)
    else:
        f.box(8, 14, 23, 26, True)
        for x, top in ((9, 4), (13, 2), (17, 3), (21, 6)):
            f.box(x, top, x + 2, 14, True)
        f.line(4, 12, 8, 18)
        f.line(5, 12, 9, 18)
    return f, (CENTRE, CENTRE)


def magnifier():
    f = Figure()
    f.ring(12, 12, 8)
    for d in range(0, 9):
        f.box(18 + d, 18 + d, 19 + d, 19 + d, True)
    f.line(9, 12, 15, 12)
    f.line(12, 9, 12, 15)
    return f, (12, 12)


def hourglass():
    f = Figure()
    f.line(8, 4, 23, 4)
    f.line(8, 27, 23, 27)
    f.line(9, 5, 15, 15)
    f.line(22, 5, 16, 15)
    f.line(15, 16, 9, 26)
    f.line(16, 16, 22, 26)
    f.box(12, 22, 19, 26, True)
    return f, (CENTRE, CENTRE)


def check_mark():
    f = Figure()
    for d in range(3):
        f.line(6, 16 + d, 12, 22 + d)
        f.line(12, 22 + d, 26, 8 + d)
    return f, (12, 24)


CURSORS = {
    "XHAIR": lambda: picking(gap=0),
    "POINTOLD": lambda: picking(point_mark),
    "POINTSELECTED": lambda: picking(lambda f: point_mark(f, True)),
    "POINTNEW": lambda: picking(lambda f: f.ring(CENTRE, CENTRE, 4)),
    "POINTDELETE": lambda: picking(lambda f: (f.line(11, 11, 19, 19), f.line(11, 19, 19, 11))),
    "POINTOLDMOVE": lambda: picking(point_mark, extra=(move_arrows,)),
    "POINTNEWMOVE": lambda: picking(lambda f: f.ring(CENTRE, CENTRE, 4), extra=(move_arrows,)),
    "POINTNOSELECT": lambda: picking(point_mark, extra=(lambda f: cross_out(f, 25, 25, 5),)),
    "NODEOLD": lambda: picking(node_mark),
    "NODESELECTED": lambda: picking(lambda f: node_mark(f, True)),
    "NODEOLDMOVE": lambda: picking(node_mark, extra=(move_arrows,)),
    "NODENOSELECT": lambda: picking(node_mark, extra=(lambda f: cross_out(f, 25, 25, 5),)),
    "MOVE_POINT": lambda: picking(gap=2, extra=(move_arrows,)),
    "INSERT_POINT": lambda: picking(extra=(lambda f: (f.line(21, 25, 29, 25), f.line(25, 21, 25, 29)),)),
    "SNAP_POINT": lambda: picking(lambda f: f.ring(CENTRE, CENTRE, 6)),
    "SNAP_LPOINT": lambda: picking(lambda f: (f.ring(CENTRE, CENTRE, 6), point_mark(f))),
    "SNAP_LBODY": lambda: picking(lambda f: (f.ring(CENTRE, CENTRE, 6), f.line(8, 22, 22, 8))),
    "NOSELECT": lambda: picking(lambda f: cross_out(f, CENTRE, CENTRE, 7)),
    "SELECTLINE": lambda: selecting(badge_line),
    "LINESELECT": lambda: selecting(badge_line),
    "LINESELECTED": lambda: selecting(lambda f: badge_line(f, True)),
    "SELECTAREA": lambda: selecting(badge_square),
    "SELECTVAR": lambda: selecting(badge_question),
    "HANDFLAT": lambda: hand(False),
    "HANDGRAB": lambda: hand(True),
    "Zoom": magnifier,
    "WAIT": hourglass,
    "OK": check_mark,
    "RAS": lambda: picking(extra=(lambda f: (f.box(20, 20, 29, 29), f.line(20, 24, 29, 24), f.line(24, 20, 24, 29)),)),
    "NEWTEXT": lambda: picking(extra=(text_badge, plus_badge)),
    "EDITTEXT": lambda: picking(point_mark, extra=(text_badge,)),
    "SELECTAREANEW": lambda: selecting(badge_square, plus_badge),
    "DET_SLU": lambda: picking(extra=(mark_badge, plus_badge)),
    "SLU_DET": lambda: picking(extra=(mark_badge, lambda f: f.line(21, 10, 29, 10))),
    "SLUMOVE": lambda: picking(extra=(mark_badge, move_arrows)),
    "SLUANGLE": lambda: picking(extra=(mark_badge, lambda f: f.ring(25, 10, 4))),
    "SLUREPAIR": lambda: picking(extra=(mark_badge, badge_line)),
    "SLUVAR": lambda: picking(extra=(mark_badge, lambda f: cross_out(f, 25, 25, 5))),
    "PULSLU1": lambda: picking(extra=(half_mark_badge, lambda f: dots(f, 1))),
    "PULSLU2": lambda: picking(extra=(half_mark_badge, lambda f: dots(f, 2))),
    "PULSLUNEW": lambda: picking(extra=(half_mark_badge, plus_badge)),
    "PULSLUOLD": lambda: picking(extra=(half_mark_badge, badge_question)),
}
for order in range(1, 5):
    CURSORS["POINTOLD%d" % order] = (lambda n: lambda: picking(point_mark, extra=(lambda f: dots(f, n),)))(order)
    CURSORS["NODEOLD%d" % order] = (lambda n: lambda: picking(node_mark, extra=(lambda f: dots(f, n),)))(order)


def cursor_bytes(figure, hot_spot):
    """The figure as a .cur file: black ink, a white rim of one pixel around it, the rest transparent."""
    rim = set()
    for x, y in figure.ink:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in figure.ink and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    rim.add(p)
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        xor_row, and_row = 0, 0
        for x in range(SIZE):
            bit = 1 << (SIZE - 1 - x)
            if (x, y) in rim:
                xor_row |= bit  # white
            elif (x, y) not in figure.ink:
                and_row |= bit  # transparent
        xor_rows.append(struct.pack(">I", xor_row))
        and_rows.append(struct.pack(">I", and_row))
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    image += bytes([0, 0, 0, 0, 255, 255, 255, 0]) + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot_spot[0], hot_spot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    folder = os.path.join("demo", "Cursors")
    if not os.path.isdir(folder):
        sys.exit("run from the repository's root: demo/Cursors not found")
    for name, make in sorted(CURSORS.items()):
        figure, hot_spot = make()
        with open(os.path.join(folder, name + ".cur"), "wb") as out:
            out.write(cursor_bytes(figure, hot_spot))
    print("%d cursors written to %s" % (len(CURSORS), folder))


if __name__ == "__main__":
    main()
