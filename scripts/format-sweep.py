#!/usr/bin/env python3
"""The shapefile sweep: files written by GDAL over the format's space, each read by the program's Data → Import
vrstev and written again by its Export SHP, and compared with what GDAL reads of the same file.

Every case is a folder of shapefiles written by ogr2ogr (and, for damage GDAL does not write, changed byte by byte
here): every shape type with and without Z and M, multi-parts, holes, rings that touch, records without a shape,
every dBase field type at its widths, code pages with and without a .cpg (and the language byte 0 or "ANSI" other
writers leave), each coordinate system form a Czech user meets, and sets whose files disagree. The installed program
(the release build by default) runs once on a copy of the demo root, headless: a start script imports each case
through the task's own script function, keeps the status line, and exports each read layer; the boxes come from its
standard error. Each case must end

  equal     the export reads in GDAL as the file does (in S-JTSK East-North), with nothing left out;
  told      what the map cannot hold (heights, measures, records without a shape) or the set lacks (a missing
            table's values) is left out, and a box and the status line name the file with a count; a conversion
            of coordinates is named in the status line;
  refused   the file gave no layer, a box names it, and the status line does not pass over it;

anything else is a failure, listed with its first differences. The result line counts cases, equal, told, refused
and failures; the exit status is 1 when there is a failure.

  python3 scripts/format-sweep.py                       the whole sweep on build/release/bin/quorda
  python3 scripts/format-sweep.py --sample              the fixed sample the tests run
  python3 scripts/format-sweep.py --program P --plant-loss CASE
                                                        a record of CASE dropped by the reader (a test build's
                                                        switch): the sweep must report the case as a failure
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

# The place of the test data: a square of 200 m in the south of Bohemia, S-JTSK East-North.
X0, Y0 = -745000.0, -1045000.0


# --- Writing the cases ---------------------------------------------------------------------------------------------

def run(args, **kwargs):
    """Runs a program of GDAL's; raises with its output when it fails."""
    done = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        raise RuntimeError(" ".join(args) + ": " + done.stdout + done.stderr)
    return done.stdout


def ring(dx, dy, size=200.0, z=None, m=None, clockwise=False):
    """A closed square ring at (X0 + dx, Y0 + dy) as WKT coordinates, with heights and measures when given."""
    corners = [(0, 0), (size, 0), (size, size), (0, size), (0, 0)]
    if clockwise:
        corners = list(reversed(corners))
    points = []
    for i, (cx, cy) in enumerate(corners):
        text = "%.3f %.3f" % (X0 + dx + cx, Y0 + dy + cy)
        if z is not None:
            text += " %.1f" % (z + i)
        if m is not None:
            text += " %.1f" % (m + i)
        points.append(text)
    return "(" + ",".join(points) + ")"


def write_csv_shapefile(folder, stem, rows, header="WKT,NAZEV,KOD", types="", options=(), srs="EPSG:5514"):
    """The shapefile `folder`/`stem`.shp from rows of a CSV whose first column is WKT (empty: no shape)."""
    csv = os.path.join(folder, stem + ".csv")
    with open(csv, "w", encoding="utf-8") as out:
        out.write(header + "\n")
        for row in rows:
            out.write(row + "\n")
    if types:
        with open(os.path.join(folder, stem + ".csvt"), "w") as out:
            out.write(types + "\n")
    args = ["ogr2ogr", "-f", "ESRI Shapefile"]
    if srs:
        args += ["-a_srs", srs]
    args += list(options) + ["-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO"]
    if not types:
        args += ["-oo", "AUTODETECT_TYPE=YES"]
    run(args + [os.path.join(folder, stem + ".shp"), csv])
    os.remove(csv)
    if types:
        os.remove(os.path.join(folder, stem + ".csvt"))
    if not srs:
        remove_companion(folder, stem, ".prj")


def remove_companion(folder, stem, extension):
    path = os.path.join(folder, stem + extension)
    if os.path.exists(path):
        os.remove(path)


def features(wkts, name="Lesní úsek č. "):
    """CSV rows of one feature per WKT, each with a Czech name and a number."""
    return ['"%s",%s%d,%d' % (wkt, name, i + 1, (i + 1) * 10) for i, wkt in enumerate(wkts)]


def read_records(shp):
    """The header and the records' contents of a main file."""
    with open(shp, "rb") as f:
        data = f.read()
    header = data[:100]
    records = []
    at = 100
    while at + 8 <= len(data):
        length = struct.unpack(">i", data[at + 4:at + 8])[0] * 2
        records.append(data[at + 8:at + 8 + length])
        at += 8 + length
    return header, records


def write_records(shp, header, records, index=True):
    """The main file (and its index) of these record contents under the header."""
    body = b""
    entries = b""
    for number, content in enumerate(records, 1):
        entries += struct.pack(">ii", (100 + len(body)) // 2, len(content) // 2)
        body += struct.pack(">ii", number, len(content) // 2) + content
    with open(shp, "wb") as f:
        f.write(header[:24] + struct.pack(">i", (100 + len(body)) // 2) + header[28:100] + body)
    if index:
        with open(shp[:-4] + ".shx", "wb") as f:
            f.write(header[:24] + struct.pack(">i", (100 + len(entries)) // 2) + header[28:100] + entries)


def cut_table(dbf, rows):
    """The table with only its first `rows` rows (or its last row repeated up to `rows`)."""
    with open(dbf, "rb") as f:
        data = bytearray(f.read())
    count = struct.unpack("<I", data[4:8])[0]
    header_size, record_size = struct.unpack("<HH", data[8:12])
    records = [bytes(data[header_size + i * record_size:header_size + (i + 1) * record_size]) for i in range(count)]
    while len(records) < rows:
        records.append(records[-1])
    records = records[:rows]
    data[4:8] = struct.pack("<I", rows)
    with open(dbf, "wb") as f:
        f.write(bytes(data[:header_size]) + b"".join(records) + b"\x1a")


class Case:
    """One case: its files in `folder`, the GDAL-read truth of each in `truth` (the data as meant, in S-JTSK
    East-North), and what the map can carry of each in `carried` (XY, records with a shape)."""

    def __init__(self, name, build, sample=False, tolerance=0.001, converted=False, truth_options=()):
        self.name = name
        self.build = build
        self.sample = sample
        self.tolerance = tolerance
        self.converted = converted
        self.truth_options = list(truth_options)


def polygons_row():
    hole = ring(50, 50, 50, clockwise=True)
    return [
        "POLYGON (%s,%s)" % (ring(0, 0), hole),
        "MULTIPOLYGON ((%s,%s),(%s))" % (ring(400, 0), ring(450, 50, 50, clockwise=True), ring(700, 0)),
        "POLYGON (%s)" % ring(0, 400),
    ]


def shape_cases():
    """Every shape type with and without heights and measures, multi-parts, holes, touching rings and nulls."""
    z, m = 410.0, 1.0
    point = "POINT%s (%.3f %.3f%s)"
    cases = {}

    def simple(name, wkts, creation=(), sample=False):
        def build(folder, truth, carried):
            stem = name
            write_csv_shapefile(folder, stem, features(wkts), options=["-lco", "ENCODING=UTF-8"] + list(creation))
            write_csv_shapefile(truth, stem, features(wkts), options=["-lco", "ENCODING=UTF-8"] + list(creation))
            carriedWkts = [w for w in wkts if w]
            rows = [r for r, w in zip(features(wkts), wkts) if w]
            if carriedWkts:
                write_csv_shapefile(carried, stem, rows, options=["-lco", "ENCODING=UTF-8", "-dim", "XY"] +
                                    list(creation))
            return [stem]
        cases[name] = Case(name, build, sample)

    simple("body", [point % ("", X0 + 10, Y0 + 10, ""), point % ("", X0 + 20.25, Y0 + 30.75, "")], sample=True)
    simple("body_z", [point % (" Z", X0 + 10, Y0 + 10, " 420.5"), point % (" Z", X0 + 20, Y0 + 30, " 431")])
    simple("body_m", [point % (" M", X0 + 10, Y0 + 10, " 7"), point % (" M", X0 + 20, Y0 + 30, " 8")])
    simple("body_zm", [point % (" ZM", X0 + 10, Y0 + 10, " 420.5 7")], sample=True)
    line = "LINESTRING (%.3f %.3f,%.3f %.3f,%.3f %.3f)" % (X0, Y0 - 300, X0 + 100, Y0 - 350, X0 + 200, Y0 - 300)
    multiline = "MULTILINESTRING ((%.3f %.3f,%.3f %.3f),(%.3f %.3f,%.3f %.3f))" % (
        X0, Y0 - 200, X0 + 100, Y0 - 200, X0 + 150, Y0 - 200, X0 + 200, Y0 - 250)
    simple("linie", [line, multiline], sample=True)
    simple("linie_z", ["LINESTRING Z (%.3f %.3f 400,%.3f %.3f 401)" % (X0, Y0, X0 + 100, Y0 - 50)])
    simple("linie_m", ["LINESTRING M (%.3f %.3f 0,%.3f %.3f 111.8)" % (X0, Y0, X0 + 100, Y0 - 50)])
    simple("linie_zm", ["LINESTRING ZM (%.3f %.3f 400 0,%.3f %.3f 401 111.8)" % (X0, Y0, X0 + 100, Y0 - 50)])
    simple("plochy", polygons_row(), sample=True)
    simple("plochy_z", ["POLYGON Z (%s)" % ring(0, 0, z=z)])
    simple("plochy_m", ["POLYGON M (%s)" % ring(0, 0, m=m)])
    simple("plochy_zm", ["POLYGON ZM (%s)" % ring(0, 0, z=z, m=m)])
    # A hole touching its shell at a corner, two areas sharing an edge, a zero-area polygon.
    touching = "POLYGON ((%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f),(%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f))" % (
        X0, Y0, X0 + 200, Y0, X0 + 200, Y0 + 200, X0, Y0 + 200, X0, Y0,
        X0, Y0, X0 + 50, Y0 + 100, X0 + 100, Y0 + 50, X0, Y0)
    simple("dotyky", [touching, "POLYGON (%s)" % ring(200, 0), "POLYGON ((%.3f %.3f,%.3f %.3f,%.3f %.3f,%.3f %.3f))" % (
        X0, Y0 + 500, X0 + 100, Y0 + 500, X0 + 200, Y0 + 500, X0, Y0 + 500)])
    simple("plochy_null", ["POLYGON (%s)" % ring(0, 0), "", "POLYGON (%s)" % ring(400, 0)], sample=True)
    simple("body_null", [point % ("", X0 + 10, Y0 + 10, ""), "", point % ("", X0 + 20, Y0 + 20, "")])
    simple("linie_null", ["", line], creation=["-nlt", "LINESTRING"])
    simple("jen_null", ["", ""], creation=["-nlt", "POINT"])
    simple("multibody", ["MULTIPOINT ((%.3f %.3f),(%.3f %.3f))" % (X0, Y0, X0 + 10, Y0 + 10)])
    simple("multipatch", ["POLYGON Z (%s)" % ring(0, 0, z=z)], creation=["-lco", "SHPT=MULTIPATCH"])

    # A polygon record of no part and no point between two polygons (GDAL writes none: made here).
    def empty_parts(folder, truth, carried):
        stem = "prazdne_casti"
        for place in (folder, truth):
            write_csv_shapefile(place, stem, features(["POLYGON (%s)" % ring(0, 0), "POLYGON (%s)" % ring(300, 0),
                                                       "POLYGON (%s)" % ring(600, 0)]), options=["-lco", "ENCODING=UTF-8"])
            header, records = read_records(os.path.join(place, stem + ".shp"))
            records[1] = struct.pack("<i4dii", 5, 0, 0, 0, 0, 0, 0)
            write_records(os.path.join(place, stem + ".shp"), header, records)
        write_csv_shapefile(carried, stem, [features(["POLYGON (%s)" % ring(0, 0), "",
                                                      "POLYGON (%s)" % ring(600, 0)])[i] for i in (0, 2)],
                            options=["-lco", "ENCODING=UTF-8"])
        return [stem]
    cases["prazdne_casti"] = Case("prazdne_casti", empty_parts, sample=True)
    return cases


def field_cases():
    """Every dBase field type GDAL writes at the limits of its width, and the code pages with and without .cpg."""
    cases = {}
    wkt = "POINT (%.3f %.3f)" % (X0 + 5, Y0 + 5)
    header = "WKT,NAZEV,POPIS254,CELE,VELKE,DESET,KRATKE,DATUM,PRAVDA,VÝMĚRA_POR"
    types = "WKT,String(10),String(254),Integer(9),Integer64(18),Real(19.11),Real(19.8),Date,Integer(Boolean),Real(10.2)"
    long_text = "Ž" + "lesní porost " * 19
    long_text = long_text[:254]
    rows = ['"%s",Smrk,"%s",123456789,123456789012345678,12345678.12345678901,12345678901.12345678,2024-02-29,1,12.34'
            % (wkt, long_text),
            '"%s",Buk ěščřž,"",-12345678,-12345678901234567,-0.00000000001,-1.5,1999-12-31,0,0.01' % (wkt,)]

    def typed(name, encoding, keep_cpg=True, language_byte=None, sample=False):
        def build(folder, truth, carried):
            for place in (folder, truth):
                write_csv_shapefile(place, name, rows, header=header, types=types,
                                    options=["-lco", "ENCODING=" + encoding])
            # The truth keeps its .cpg, so GDAL reads the texts as they were written.
            if not keep_cpg:
                remove_companion(folder, name, ".cpg")
            # Writers other than GDAL mark the table's code page in its language byte, or leave it 0.
            if language_byte is not None:
                with open(os.path.join(folder, name + ".dbf"), "r+b") as table:
                    table.seek(29)
                    table.write(bytes([language_byte]))
            return [name]
        cases[name] = Case(name, build, sample)

    typed("pole_1250", "CP1250", sample=True)
    typed("pole_1250_bez_cpg", "CP1250", keep_cpg=False)
    typed("pole_utf8", "UTF-8", sample=True)
    typed("pole_utf8_bez_cpg", "UTF-8", keep_cpg=False)
    typed("pole_utf8_ansi_bez_cpg", "UTF-8", keep_cpg=False, language_byte=0x57)
    typed("pole_1250_nula_bez_cpg", "CP1250", keep_cpg=False, language_byte=0)
    typed("pole_852", "CP852")
    typed("pole_88592", "ISO-8859-2")
    return cases


# The coordinate system forms: case, the system's code, the form of its .prj (GDAL's own ESRI text, or gdalsrsinfo's
# "wkt1", "wkt2"), whether GDAL can write the numbers in it (else the map's numbers go under its .prj), what the map
# must do ("as_is", "converted", "refused"), and whether the sample holds it.
SYSTEMS = [
    ("sjtsk_5514_esri", "EPSG:5514", "esri", True, "as_is", True),
    ("sjtsk_5514_wkt1", "EPSG:5514", "wkt1", True, "as_is", False),
    ("sjtsk_5514_wkt2", "EPSG:5514", "wkt2", True, "as_is", True),
    ("sjtsk_102067", "ESRI:102067", "esri", True, "as_is", False),
    ("sjtsk_5221_ferro", "EPSG:5221", "esri", True, "as_is", False),
    ("sjtsk_5221_wkt2", "EPSG:5221", "wkt2", True, "as_is", False),
    ("sjtsk_5513_esri", "EPSG:5513", "esri", True, "converted", True),
    ("sjtsk_5513_wkt1", "EPSG:5513", "wkt1", True, "converted", False),
    ("sjtsk_5513_wkt2", "EPSG:5513", "wkt2", True, "converted", False),
    ("sjtsk_2065_esri", "EPSG:2065", "esri", True, "converted", True),
    ("sjtsk_2065_wkt1", "EPSG:2065", "wkt1", True, "converted", False),
    ("sjtsk_2065_wkt2", "EPSG:2065", "wkt2", True, "converted", False),
    ("sjtsk_jtsk03", "EPSG:8353", "esri", True, "refused", False),
    ("sjtsk_05", "EPSG:5516", "esri", False, "refused", False),
    ("wgs84", "EPSG:4326", "esri", True, "converted", True),
    ("wgs84_wkt2", "EPSG:4326", "wkt2", True, "converted", False),
    ("etrs89", "EPSG:4258", "esri", True, "refused", False),
    ("etrs89_utm33", "EPSG:25833", "esri", True, "refused", True),
    ("wgs84_utm33", "EPSG:32633", "esri", True, "refused", False),
    ("bez_prj", None, "esri", False, "as_is", False),
    ("nesmysl_prj", "nesmysl", "esri", False, "refused", False),
]


def system_cases():
    cases = {}
    for name, code, form, writable, outcome, sample in SYSTEMS:
        def build(folder, truth, carried, name=name, code=code, form=form, writable=writable):
            source = features(["POLYGON (%s,%s)" % (ring(0, 0), ring(50, 50, 50, clockwise=True))])
            write_csv_shapefile(truth, name, source, options=["-lco", "ENCODING=UTF-8"])
            if writable:
                run(["ogr2ogr", "-f", "ESRI Shapefile", "-t_srs", code, "-lco", "ENCODING=UTF-8",
                     os.path.join(folder, name + ".shp"), os.path.join(truth, name + ".shp")])
            else:
                for extension in (".shp", ".shx", ".dbf", ".cpg", ".prj"):
                    shutil.copy(os.path.join(truth, name + extension), os.path.join(folder, name + extension))
            prj = os.path.join(folder, name + ".prj")
            if code is None:
                os.remove(prj)
            elif code == "nesmysl":
                with open(prj, "w") as out:
                    out.write("toto není souřadnicový systém")
            elif form != "esri" or not writable:
                text = run(["gdalsrsinfo", "-o", "wkt_esri" if form == "esri" else form, "--single-line", code])
                with open(prj, "w") as out:
                    out.write(text.strip())
            return [name]
        case = Case(name, build, sample, tolerance=2.0 if code == "EPSG:4326" else 0.01,
                    converted=(outcome == "converted"))
        case.refused_expected = outcome == "refused"
        cases[name] = case
    return cases


def damage_cases():
    """Sets whose files disagree: tables with fewer or more rows, an index that disagrees, missing companions."""
    cases = {}
    wkts = polygons_row()

    def three(place, stem):
        write_csv_shapefile(place, stem, features(wkts), options=["-lco", "ENCODING=UTF-8"])

    def fewer(folder, truth, carried):
        # The folder: the damaged file beside a whole one, both imported at once.
        three(folder, "kratka_dbf")
        cut_table(os.path.join(folder, "kratka_dbf.dbf"), 2)
        # The file's three shapes are its truth; the two that have their rows are what a reading may carry.
        three(truth, "kratka_dbf")
        write_csv_shapefile(carried, "kratka_dbf", features(wkts)[:2], options=["-lco", "ENCODING=UTF-8"])
        for place in (folder, truth, carried):
            write_csv_shapefile(place, "kratka_body", features(["POINT (%.3f %.3f)" % (X0, Y0)]),
                                options=["-lco", "ENCODING=UTF-8"])
        return ["kratka_dbf", "kratka_body"]

    def more(folder, truth, carried):
        three(folder, "dlouha_dbf")
        cut_table(os.path.join(folder, "dlouha_dbf.dbf"), 4)
        three(truth, "dlouha_dbf")
        return ["dlouha_dbf"]

    def short_index(folder, truth, carried):
        three(folder, "kratky_shx")
        shx = os.path.join(folder, "kratky_shx.shx")
        with open(shx, "rb") as f:
            data = bytearray(f.read())
        data = data[:-8]
        data[24:28] = struct.pack(">i", len(data) // 2)
        with open(shx, "wb") as f:
            f.write(bytes(data))
        three(truth, "kratky_shx")
        return ["kratky_shx"]

    def swapped_index(folder, truth, carried):
        three(folder, "prehozeny_shx")
        shx = os.path.join(folder, "prehozeny_shx.shx")
        with open(shx, "rb") as f:
            data = bytearray(f.read())
        data[100:108], data[108:116] = data[108:116], data[100:108]
        with open(shx, "wb") as f:
            f.write(bytes(data))
        three(truth, "prehozeny_shx")
        three(carried, "prehozeny_shx")
        return ["prehozeny_shx"]

    def without(extension, stem):
        def build(folder, truth, carried):
            three(folder, stem)
            remove_companion(folder, stem, extension)
            three(truth, stem)
            three(carried, stem)
            return [stem]
        return build

    cases["kratka_dbf"] = Case("kratka_dbf", fewer, sample=True)
    cases["dlouha_dbf"] = Case("dlouha_dbf", more)
    cases["kratky_shx"] = Case("kratky_shx", short_index)
    cases["prehozeny_shx"] = Case("prehozeny_shx", swapped_index)
    cases["bez_dbf"] = Case("bez_dbf", without(".dbf", "bez_dbf"))
    # Without its table the set has shapes only: the values the user lost are no reading's to carry.
    cases["bez_dbf"].shapes_only = True
    cases["bez_shx"] = Case("bez_shx", without(".shx", "bez_shx"), sample=True)
    return cases


def dxf_cases():
    """Drawings GDAL writes, read by Katastr → Import DXF into its layer "Linie DXF": light-weight polylines of one
    and of many parts (each part a polyline of its own), points, 3D polylines (POLYLINE with VERTEX entities) and
    points with heights, and polygons, which GDAL writes as HATCH entities the reader does not take."""
    cases = {}
    line = "LINESTRING (%.3f %.3f,%.3f %.3f,%.3f %.3f)" % (X0, Y0, X0 + 100, Y0 + 50, X0 + 200, Y0)
    parts = "MULTILINESTRING ((%.3f %.3f,%.3f %.3f),(%.3f %.3f,%.3f %.3f))" % (
        X0, Y0 - 100, X0 + 100, Y0 - 100, X0 + 150, Y0 - 100, X0 + 200, Y0 - 150)
    points = ["POINT (%.3f %.3f)" % (X0 + 10, Y0 + 10), "POINT (%.3f %.3f)" % (X0 + 20.25, Y0 + 30.75)]

    def drawing(name, wkts, sample=False):
        def build(folder, truth, carried):
            csv = os.path.join(folder, name + ".csv")
            with open(csv, "w", encoding="utf-8") as out:
                out.write("WKT,Popis\n")
                for wkt in wkts:
                    out.write('"%s",\n' % wkt)
            run(["ogr2ogr", "-f", "DXF", os.path.join(folder, name + ".dxf"), csv, "-oo", "GEOM_POSSIBLE_NAMES=WKT",
                 "-oo", "KEEP_GEOM_COLUMNS=NO"])
            os.remove(csv)
            return [name]
        case = Case(name, build, sample)
        case.drawing = True
        cases[name] = case

    drawing("dxf_linie", [line, parts], sample=True)
    drawing("dxf_body", points)
    drawing("dxf_3d", ["LINESTRING Z (%.3f %.3f 400,%.3f %.3f 401)" % (X0, Y0, X0 + 100, Y0 - 50),
                       "POINT Z (%.3f %.3f 410)" % (X0 + 5, Y0 + 5)])
    drawing("dxf_plochy", ["POLYGON (%s)" % ring(0, 0), line])
    return cases


def all_cases():
    cases = {}
    for group in (shape_cases(), field_cases(), system_cases(), damage_cases(), dxf_cases()):
        cases.update(group)
    return cases


# --- Reading what GDAL reads ---------------------------------------------------------------------------------------

FIELD = re.compile(r"^  (\S+) \(([^)]*)\) = ?(.*)$")
SUMMARY_FIELD = re.compile(r"^(\S+): (\S+(?: \(\S+\))?) \((\d+)\.(\d+)\)$")
NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:e[-+]?\d+)?")


def gdal_reading(shp, options=(), to_sjtsk=False):
    """What GDAL reads of a shapefile: its fields (name, type, width) and features (values and geometry), the
    coordinates in S-JTSK East-North when asked."""
    env = dict(os.environ, SHAPE_RESTORE_SHX="YES")
    if to_sjtsk:
        # Only the geometries are taken from the reprojected copy: a shapefile copy would re-encode the table (its
        # widths and names measured anew), and GeoJSON has no widths.
        reading = gdal_reading(shp, options)
        tmp = tempfile.mkdtemp(prefix="sweep-srs-")
        try:
            target = os.path.join(tmp, "sjtsk.geojson")
            run(["ogr2ogr", "-f", "GeoJSON", "-t_srs", "EPSG:5514"] + list(options) + [target, shp], env=env)
            moved = gdal_reading(target)["features"]
            for feature, geometry in zip(reading["features"], moved):
                feature["geometry"] = geometry["geometry"]
            return reading
        finally:
            shutil.rmtree(tmp)
    summary = run(["ogrinfo", "-ro", "-al", "-so"] + list(options) + [shp], env=env)
    fields = []
    for line in summary.splitlines():
        found = SUMMARY_FIELD.match(line)
        if found:
            fields.append(found.groups())
    text = run(["ogrinfo", "-ro", "-al", "-q"] + list(options) + [shp], env=env)
    feats = []
    for line in text.splitlines():
        if line.startswith("OGRFeature("):
            feats.append({"values": {}, "geometry": ""})
        elif feats and FIELD.match(line) and not line.startswith("  POINT") and "(" in line:
            name, kind, value = FIELD.match(line).groups()
            feats[-1]["values"][name] = value
        elif feats and line.startswith("  ") and line.strip():
            feats[-1]["geometry"] = line.strip()
    return {"fields": fields, "features": feats}


def same_value(a, b):
    if a == b:
        return True
    try:
        return abs(float(a) - float(b)) <= 1e-9 * max(1.0, abs(float(a)))
    except (TypeError, ValueError):
        return False


def same_geometry(a, b, tolerance):
    kind_a, kind_b = a.split("(")[0].strip(), b.split("(")[0].strip()
    if kind_a != kind_b:
        return False
    na, nb = NUMBER.findall(a), NUMBER.findall(b)
    return len(na) == len(nb) and all(abs(float(x) - float(y)) <= tolerance for x, y in zip(na, nb))


def differences(expected, got, tolerance, shapes_only=False):
    """The first differences between two readings (of their shapes only when asked); empty when they agree."""
    said = []
    if not shapes_only and expected["fields"] != got["fields"]:
        said.append("pole %s, čteno %s" % (expected["fields"], got["fields"]))
    fe, fg = expected["features"], got["features"]
    if len(fe) != len(fg):
        said.append("prvků %d, čteno %d" % (len(fe), len(fg)))
    for i, (e, g) in enumerate(zip(fe, fg)):
        for name, value in ({} if shapes_only else e["values"]).items():
            if not same_value(value, g["values"].get(name)):
                said.append("prvek %d: %s = %r, čteno %r" % (i, name, value, g["values"].get(name)))
        if not same_geometry(e["geometry"], g["geometry"], tolerance):
            said.append("prvek %d: tvar %s, čten %s" % (i, e["geometry"][:80], g["geometry"][:80]))
        if len(said) > 4:
            break
    return said[:5]


# --- Running the program -------------------------------------------------------------------------------------------

def install(program, place):
    """The program as `make run` installs it: beside its libraries, with a Root.ini naming a copy of the demo."""
    built = os.path.dirname(os.path.abspath(program))
    target = os.path.join(place, "program")
    os.makedirs(target)
    for name in os.listdir(built):
        path = os.path.join(built, name)
        ours = name == "quorda" or name.startswith("mevrapanel") or (name.startswith("lib") and ".so" in name)
        if os.path.isfile(path) and ours:
            try:
                os.link(path, os.path.join(target, name))
            except OSError:
                shutil.copy2(path, os.path.join(target, name))
    if os.path.isdir(os.path.join(built, "symbol")):
        shutil.copytree(os.path.join(built, "symbol"), os.path.join(target, "symbol"))
    shutil.copytree(os.path.join(SOURCE, "demo"), os.path.join(place, "root"))
    with open(os.path.join(target, "Root.ini"), "w") as out:
        out.write("[OPTIONS]\nRootDirectory=%s/\n" % os.path.join(place, "root"))
    return os.path.join(target, "quorda")


def keyword(shp):
    """The import dialog's keyword of a main file, by its shape type."""
    with open(shp, "rb") as f:
        f.seek(32)
        kind = struct.unpack("<i", f.read(4))[0]
    return "PNT" if kind in (1, 8, 11, 18, 21, 28) else "LIN" if kind in (3, 13, 23) else "ARE"


def lua_text(text):
    return "[==[" + text + "]==]"


def road(cases, stems, folders, export, results):
    """The start script's steps: each case imported through the task's function, its status line kept, then every
    read layer exported."""
    lines = ["local lesnik = require(\"Lesnik\")",
             "local vysledky = create(\"TStringListElement\")",
             "local function Zapsat(radek)",
             "    vysledky.NextName = radek",
             "    vysledky.SaveToFile = %s" % lua_text(results),
             "end"]
    for case in cases:
        if getattr(case, "drawing", False):
            lines += ["lesnik.Informace(%s)" % lua_text("SWEEP-CASE " + case.name),
                      "do",
                      "    local ok, pocet, chyba = pcall(lesnik.ImportDXF, %s)" % lua_text(
                          os.path.join(folders[case.name], stems[case.name][0] + ".dxf")),
                      "    Zapsat(%s .. tostring(pocet) .. \" \" .. tostring(chyba))" % lua_text(
                          "STATUS\t" + case.name + "\t"),
                      "    if not ok then Zapsat(%s .. tostring(pocet)) end" % lua_text("FAILED\t" + case.name + "\t"),
                      "    local vrstva = lesnik.Data():FindElementByName(\"Linie DXF\")",
                      "    if vrstva then vrstva.Name = %s end" % lua_text(case.name),
                      "end"]
            continue
        layer_lines = ", ".join(lua_text(keyword(os.path.join(folders[case.name], s + ".shp")) + "=" +
                                         os.path.join(folders[case.name], s + ".shp")) for s in stems[case.name])
        lines += ["lesnik.Informace(%s)" % lua_text("SWEEP-CASE " + case.name),
                  "do",
                  "    local ok, chyba = pcall(function() lesnik.ImportVrstev(%s, {%s}) end)" % (
                      lua_text(folders[case.name]), layer_lines),
                  "    Zapsat(%s .. MainTool.Text)" % lua_text("STATUS\t" + case.name + "\t"),
                  "    if not ok then Zapsat(%s .. tostring(chyba)) end" % lua_text("FAILED\t" + case.name + "\t"),
                  "end"]
    for case in cases:
        names = ", ".join(lua_text(s + ".shp") for s in stems[case.name])
        if getattr(case, "drawing", False):
            names = lua_text(case.name)
        lines += ["lesnik.Informace(%s)" % lua_text("SWEEP-EXPORT " + case.name),
                  "do",
                  "    local ok, pocet = pcall(lesnik.ExportSHP, %s, {%s})" % (
                      lua_text(os.path.join(export, case.name)), names),
                  "    Zapsat(%s .. tostring(pocet))" % lua_text("EXPORT\t" + case.name + "\t"),
                  "end"]
    lines.append("Zapsat(\"DONE\")")
    return "\n".join(lines) + "\n"


BOX = re.compile(r"^(Chyba|Varování|Informace|Otázka): (.*?) \[(?:OK|Ano/Ne(?:/Storno)?)\]$", re.M | re.S)


def read_results(path):
    """The lines the start script kept (the list element writes them in Windows-1250, each as "name=")."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        lines = f.read().decode("cp1250", "replace").splitlines()
    return [line[:-1] if line.endswith("=") else line for line in lines]


def run_program(program, place, script_steps, results, limit):
    home = os.path.join(place, "home")
    os.makedirs(home, exist_ok=True)
    start = os.path.join(place, "start.zarvo")
    steps = os.path.join(place, "kroky.zarvo")
    with open(start, "w") as out:
        out.write("MainTool.Options.EditorDataScript = \"%s\"\n" % steps)
    with open(steps, "w") as out:
        out.write("MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n" + script_steps)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), HOME=home)
    errors = open(os.path.join(place, "stderr.txt"), "w+b")
    process = subprocess.Popen([program, os.path.join(place, "root", "Projekty", "Demo", "Demo.mpr"), start],
                               cwd=home, env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=errors)
    # A box with only OK keeps a question's answer for the next box, so one line answers them all; the steps ask
    # no question (the program is ended once they are done, not asked to quit).
    process.stdin.write(b"Ano\n")
    process.stdin.flush()
    deadline = time.time() + limit
    while process.poll() is None and time.time() < deadline:
        if "DONE" in read_results(results)[-1:]:
            break
        time.sleep(0.5)
    if process.poll() is None:
        process.kill()
        process.wait()
    errors.seek(0)
    return errors.read().decode("utf-8", "replace"), process.returncode


# --- The sweep -----------------------------------------------------------------------------------------------------

def judge(case, stems, folder, export, truth, carried, status, boxes):
    """The case's ending and what was wrong: ("equal" | "told" | "refused" | "failure", [reasons])."""
    endings = []
    reasons = []
    for stem in stems:
        said = [text for kind, text in boxes if stem in text]
        in_status = stem in status
        counted = lambda texts: any(re.search(r"\d", t.split(stem, 1)[1] if stem in t else "") for t in texts)
        written = os.path.join(export, stem + ".shp")
        if not os.path.exists(written):
            if said and (in_status or "nebyla načtena žádná vrstva" in status):
                endings.append("refused")
            else:
                endings.append("failure")
                reasons.append("%s: žádná vrstva, %s, řádek „%s“" % (
                    stem, "okno ji jmenuje" if said else "žádné okno ji nejmenuje", status))
            continue
        if getattr(case, "refused_expected", False):
            endings.append("failure")
            reasons.append("%s: načtena, ačkoli ji program převést neumí" % stem)
            continue
        got = gdal_reading(written, to_sjtsk=os.path.exists(os.path.join(export, stem + ".prj")))
        whole = gdal_reading(os.path.join(truth, stem + ".shp"), case.truth_options)
        wrong = differences(whole, got, case.tolerance)
        if not wrong:
            if case.converted and not (in_status and "převeden" in status):
                endings.append("failure")
                reasons.append("%s: převedena beze slova v řádku „%s“" % (stem, status))
            else:
                endings.append("told" if case.converted else "equal")
            continue
        part = os.path.join(carried, stem + ".shp")
        if os.path.exists(part):
            wrong_part = differences(gdal_reading(part), got, case.tolerance, getattr(case, "shapes_only", False))
            if not wrong_part and counted(said) and in_status and re.search(r"\d", status.split(stem, 1)[1]):
                endings.append("told")
                continue
            if not wrong_part:
                endings.append("failure")
                reasons.append("%s: změna neřečena (okna %s, řádek „%s“)" % (stem, said, status))
                continue
        endings.append("failure")
        reasons.append("%s: %s" % (stem, "; ".join(wrong)))
    for ending in ("failure", "refused", "told"):
        if ending in endings:
            return ending, reasons
    return "equal", reasons


def judge_drawing(case, stem, folder, export, status, boxes):
    """A drawing's ending: every shape GDAL reads in it is in the export (a polyline of many parts as its parts),
    or what is not is named in a box with a count."""
    expected = [f["geometry"] for f in gdal_reading(os.path.join(folder, stem + ".dxf"))["features"]]
    got = []
    for name in sorted(os.listdir(export)) if os.path.isdir(export) else []:
        if name.lower().endswith(".shp"):
            got += [f["geometry"] for f in gdal_reading(os.path.join(export, name))["features"]]
    said = [text for kind, text in boxes if stem in text and re.search(r"\d", text.split(stem, 1)[1])]
    # The map holds X and Y: a shape with heights is compared by its X and Y.
    flat = lambda wkt: re.sub(r"(-?[\d.]+) (-?[\d.]+) -?[\d.]+", r"\1 \2", re.sub(r" ?Z(?= ?\()", "", wkt)) \
        if " Z" in wkt.split("(")[0] else wkt
    missing, heights = [], False
    left = list(got)
    for wkt in expected:
        heights = heights or " Z" in wkt.split("(")[0]
        found = next((g for g in left if same_geometry(flat(wkt), g, case.tolerance)), None)
        if found is None:
            missing.append(wkt)
        else:
            left.remove(found)
    if left:
        return "failure", ["%s: navíc %s" % (stem, ", ".join(g[:60] for g in left[:3]))]
    if not missing and not heights:
        return "equal", []
    if said:
        return "told", []
    return "failure", ["%s: %s beze slova (čteno %s; okna %s)" % (
        stem, ("chybí " + ", ".join(m[:60] for m in missing[:3])) if missing else "výšky vynechány", status, boxes)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(SOURCE, "build", "release", "bin", "quorda"))
    parser.add_argument("--sample", action="store_true", help="only the fixed sample the tests run")
    parser.add_argument("--cases", help="only these cases, separated by commas")
    parser.add_argument("--plant-loss", help="the case whose first file's second record the reader drops")
    parser.add_argument("--work", help="the folder to work in (kept); a temporary one by default")
    parser.add_argument("--limit", type=int, default=1800, help="seconds the program may run")
    options = parser.parse_args()
    for tool in ("ogr2ogr", "ogrinfo", "gdalsrsinfo"):
        if not shutil.which(tool):
            sys.exit("missing %s: run scripts/install-deps.sh" % tool)
    if not os.path.exists(options.program):
        sys.exit("no program at %s: build it first (make build-program)" % options.program)
    cases = list(all_cases().values())
    if options.sample:
        cases = [c for c in cases if c.sample]
    if options.cases:
        wanted = options.cases.split(",")
        cases = [c for c in cases if c.name in wanted]
    place = options.work or tempfile.mkdtemp(prefix="format-sweep-")
    os.makedirs(place, exist_ok=True)
    try:
        folders, stems = {}, {}
        export = os.path.join(place, "export")
        for case in cases:
            folders[case.name] = os.path.join(place, "cases", case.name)
            for sub in ("cases", "truth", "carried"):
                os.makedirs(os.path.join(place, sub, case.name))
            os.makedirs(os.path.join(export, case.name))
            stems[case.name] = case.build(folders[case.name], os.path.join(place, "truth", case.name),
                                          os.path.join(place, "carried", case.name))
        program = install(options.program, os.path.join(place, "installed"))
        results = os.path.join(place, "results.txt")
        if options.plant_loss:
            os.environ["QUORDA_TEST_DROP_RECORD"] = stems[options.plant_loss][0] + ".shp:2"
        errors, status = run_program(program, os.path.join(place, "installed"),
                                     road(cases, stems, folders, export, results), results, options.limit)
        lines = read_results(results)
        statuses = {l.split("\t")[1]: l.split("\t", 2)[2] for l in lines if l.startswith("STATUS\t")}
        failed = {l.split("\t")[1]: l.split("\t", 2)[2] for l in lines if l.startswith("FAILED\t")}
        boxes_of, current = {}, None
        for kind, text in BOX.findall(errors):
            if text.startswith("SWEEP-CASE "):
                current = text[len("SWEEP-CASE "):]
                boxes_of[current] = []
            elif text.startswith("SWEEP-EXPORT "):
                current = None
            elif current:
                boxes_of[current].append((kind, text))
        counts = {"equal": 0, "told": 0, "refused": 0, "failure": 0}
        for case in cases:
            if case.name not in statuses:
                ending, reasons = "failure", ["program nedošel k případu (stav %s): %s" % (status, errors[-400:])]
            elif case.name in failed:
                ending, reasons = "failure", ["výjimka: " + failed[case.name]]
            elif getattr(case, "drawing", False):
                ending, reasons = judge_drawing(case, stems[case.name][0], folders[case.name],
                                                os.path.join(export, case.name), statuses[case.name],
                                                boxes_of.get(case.name, []))
            else:
                ending, reasons = judge(case, stems[case.name], folders[case.name], os.path.join(export, case.name),
                                        os.path.join(place, "truth", case.name),
                                        os.path.join(place, "carried", case.name), statuses[case.name],
                                        boxes_of.get(case.name, []))
            counts[ending] += 1
            print("%-8s %s%s" % ("FAIL" if ending == "failure" else ending, case.name,
                                 (": " + " | ".join(reasons)) if reasons else ""))
        print("cases %d, equal %d, told %d, refused %d, failures %d" % (
            len(cases), counts["equal"], counts["told"], counts["refused"], counts["failure"]))
        return 1 if counts["failure"] else 0
    finally:
        if not options.work:
            shutil.rmtree(place, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
