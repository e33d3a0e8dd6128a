#!/usr/bin/env python3
"""An independent Dunel block codec for the tests, written from the record tables alone with struct.

  dunel_block.py write DIR   writes the fixture block into DIR
  dunel_block.py islands DIR writes a block of a father area with an island of two areas, and two texts in CP852
  dunel_block.py map DIR     writes an S-JTSK block of the lines and points read from standard input, in model
                             coordinates (both negative: the block stores them negated): "L x y x y ..." per line,
                             "B number kind x y" per point
  dunel_block.py read DIR    prints every record of TN.LIN, TN.ARE, TN.PNT and TN.TBX in DIR, one line each
"""
import math
import struct
import sys
from pathlib import Path


def real48(value):
    """Six bytes: exponent biased by 129, then the 39-bit fraction and the sign in the top bit, low byte first."""
    if value == 0:
        return bytes(6)
    mantissa, exponent = math.frexp(abs(value))  # value = mantissa * 2^exponent, 0.5 <= mantissa < 1
    significand = round(mantissa * 2 ** 40)  # round() takes ties to even
    if significand == 2 ** 40:
        significand //= 2
        exponent += 1
    biased = exponent - 1 + 129
    if biased > 255:
        raise ValueError("Real48 overflow")
    if biased < 1:
        return bytes(6)
    word = significand - 2 ** 39
    if value < 0:
        word |= 1 << 39
    return bytes([biased]) + word.to_bytes(5, "little")


def unreal48(data):
    if data[0] == 0:
        return 0.0
    word = int.from_bytes(data[1:6], "little")
    magnitude = (1 + (word & (2 ** 39 - 1)) / 2 ** 39) * 2.0 ** (data[0] - 129)
    return -magnitude if word >> 39 else magnitude


def pair(y, x):
    return real48(y) + real48(x)


def rect(values):
    return b"".join(real48(v) for v in values)


LIN = struct.Struct("<ihBBBhhh4xii" + "iB" * 4 + "ii6s24s12s6s")
ARE = struct.Struct("<ihBBhh4xi4xBi12s24s6s")
PNT = struct.Struct("<ihBBBhh4x12s6s")
TBX = struct.Struct("<ihB4xBBB12s6s6s6sB6s6shh24x")
assert (LIN.size, ARE.size, PNT.size, TBX.size) == (103, 71, 35, 85)


def write(folder):
    folder = Path(folder)
    crd = [(600000.0, 1100000.0), (600010.5, 1100000.0), (600010.5, 1100020.25)]
    (folder / "TN.CRD").write_bytes(b"".join(pair(y, x) for y, x in crd))
    line = LIN.pack(1, 12, 3, 0x05, 1, -7, 1001, 1002, 0, 2, 2, 1, -1, 0, 3, 0, -1, 0, 1, 0, real48(30.75),
                    rect([600010.5, 1100020.25, 600000.0, 1100000.0]), pair(600005.25, 1100010.125), real48(1.5))
    (folder / "TN.LIN").write_bytes(bytes(LIN.size) + line)
    area = ARE.pack(1, 7, 0x08, 0, 3, -2, 1, 1, 0, pair(600005.0, 1100005.0),
                    rect([600010.5, 1100020.25, 600000.0, 1100000.0]), real48(210.0))
    (folder / "TN.ARE").write_bytes(bytes(ARE.size) + area)
    point = PNT.pack(1, 5, 2, 0x01, 0, 4, 1005, pair(2000000.0, 0.5), real48(-0.75))
    (folder / "TN.PNT").write_bytes(bytes(PNT.size) + point)
    dummy = TBX.pack(0, 0, 0, 0x01, 0, 0, pair(0, 0), real48(0), real48(0), real48(0), 1, real48(0), real48(0), 0, 0)
    text = TBX.pack(1, 9, 0, 0x02, 3, 4, pair(600001.0, 1100002.0), real48(2.5), real48(1.0), real48(0.5), 1,
                    real48(30.0), real48(0.125), 6, 7)
    (folder / "TN.TBX").write_bytes(dummy + text)
    (folder / "TN.TTX").write_bytes("MEVRA 2002\r\nŽluťoučký kůň\r\n".encode("cp1250"))
    (folder / "INFO.TXT").write_bytes(b"SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n")


def line_record(number, crd, vertices, left, right, end_left, begin_left):
    """A line through the vertices (appended to crd); links (number, begins-there) at the end and begin node."""
    first = len(crd)
    crd.extend(vertices)
    ys = [v[0] for v in vertices]
    xs = [v[1] for v in vertices]
    # S-JTSK: the model maximum corner is the file minimum corner.
    box = rect([min(ys), min(xs), max(ys), max(xs)])
    return LIN.pack(number, 1, 0, 0, 0, 0, 0, 0, first, len(crd) - 1, -1, 0, end_left[0], end_left[1],
                    begin_left[0], begin_left[1], -1, 0, left, right, real48(0), box,
                    pair(*vertices[0]), real48(0))


def islands(folder):
    folder = Path(folder)
    crd = []
    square = [(0, 0), (100, 0), (100, 100), (0, 100), (0, 0)]
    lines = [bytes(LIN.size),
             line_record(1, crd, square, 1, 0, (1, 1), (1, 0)),
             line_record(2, crd, [(60, 60), (40, 60), (40, 40), (60, 40)], 2, 1, (3, 1), (4, 0)),
             line_record(3, crd, [(60, 40), (60, 60)], 2, 3, (2, 1), (4, 1)),
             line_record(4, crd, [(60, 40), (80, 40), (80, 60), (60, 60)], 3, 1, (3, 0), (2, 0))]
    (folder / "TN.CRD").write_bytes(b"".join(pair(y, x) for y, x in crd))
    (folder / "TN.LIN").write_bytes(b"".join(lines))
    areas = [bytes(ARE.size)]
    for number, line_no, father, ref in [(1, 1, 0, (10, 10)), (2, 2, 1, (50, 50)), (3, 4, 1, (70, 50))]:
        areas.append(ARE.pack(number, 1, 0, 0, 0, 0, line_no, 1 if number == 1 else 0, father, pair(*ref),
                              rect([0, 0, 100, 100]), real48(100.0)))
    (folder / "TN.ARE").write_bytes(b"".join(areas))
    texts = [TBX.pack(n, 0, 0, 0x01 if n == 0 else 0, 0, 0, pair(10 * n, 10), real48(2.0), real48(1.0),
                      real48(0), 1, real48(0), real48(0), 0, 0) for n in range(3)]
    (folder / "TN.TBX").write_bytes(b"".join(texts))
    (folder / "TN.TTX").write_bytes("MEVRA 2002\r\nPříliš žluťoučký kůň\r\nÚpěl ďábelské ódy\r\n".encode("cp852"))
    (folder / "INFO.TXT").write_bytes(b"SOURADNYSYSTEM=JTSK\r\nCODEPAGE=852\r\n")


def stand_map(folder):
    folder = Path(folder)
    crd = []
    lines = [bytes(LIN.size)]
    points = [bytes(PNT.size)]
    for row in sys.stdin.read().splitlines():
        fields = row.split()
        if not fields:
            continue
        if fields[0] == "L":
            values = [float(v) for v in fields[1:]]
            # S-JTSK: the file pair is (Y, X) = (-x, -y).
            vertices = [(-values[k], -values[k + 1]) for k in range(0, len(values), 2)]
            lines.append(line_record(len(lines), crd, vertices, 0, 0, (0, 0), (0, 0)))
        elif fields[0] == "B":
            number, kind, x, y = int(fields[1]), int(fields[2]), float(fields[3]), float(fields[4])
            points.append(PNT.pack(number, kind, 0, 0, 0, 0, 0, pair(-x, -y), real48(0)))
    (folder / "TN.CRD").write_bytes(b"".join(pair(y, x) for y, x in crd))
    (folder / "TN.LIN").write_bytes(b"".join(lines))
    (folder / "TN.PNT").write_bytes(b"".join(points))
    (folder / "INFO.TXT").write_bytes(b"SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n")


def records(path, layout):
    data = path.read_bytes() if path.exists() else b""
    for index in range(len(data) // layout.size):
        yield index, layout.unpack_from(data, index * layout.size)


def read(folder):
    folder = Path(folder)
    for i, r in records(folder / "TN.LIN", LIN):
        links = " ".join(f"{r[k]}/{r[k + 1]}" for k in range(10, 18, 2))
        box = [unreal48(r[21][k:k + 6]) for k in range(0, 24, 6)]
        print(f"LIN {i} Cislo={r[0]} Druh={r[1]} Presnost={r[2]} Atrib={r[3]} Vyber={r[4]} Barva={r[5]} "
              f"Znacka={r[6]} Symbol={r[7]} Prvni={r[8]} Posledni={r[9]} Links={links} Left={r[18]} "
              f"Right={r[19]} Delka={unreal48(r[20])} Rect={box} Ref={unreal48(r[22][:6])},{unreal48(r[22][6:])} "
              f"Angle={unreal48(r[23])}")
    for i, r in records(folder / "TN.ARE", ARE):
        print(f"ARE {i} Cislo={r[0]} Druh={r[1]} Atrib={r[2]} Barva={r[4]} Znacka={r[5]} LineNo={r[6]} "
              f"HasChildren={r[7]} PaterNo={r[8]} Ref={unreal48(r[9][:6])},{unreal48(r[9][6:])} "
              f"Plocha={unreal48(r[11])}")
    for i, r in records(folder / "TN.PNT", PNT):
        print(f"PNT {i} Cislo={r[0]} Druh={r[1]} Presnost={r[2]} Atrib={r[3]} Barva={r[5]} Znacka={r[6]} "
              f"Poloha={unreal48(r[7][:6])},{unreal48(r[7][6:])} Angle={unreal48(r[8])}")
    for i, r in records(folder / "TN.TBX", TBX):
        print(f"TBX {i} Cislo={r[0]} Druh={r[1]} TextAtrib={r[3]} TextMode={r[4]} Font={r[5]} "
              f"Start={unreal48(r[6][:6])},{unreal48(r[6][6:])} Height={unreal48(r[7])} Slope={unreal48(r[11])} "
              f"Byte44={r[10]} Barva={r[13]} Znacka={r[14]}")


if __name__ == "__main__":
    {"write": write, "islands": islands, "map": stand_map, "read": read}[sys.argv[1]](sys.argv[2])
