#!/usr/bin/python3
"""Prints what openpyxl reads of a workbook, one line per fact, for the Excel tools' tests.

sheets|<names joined by commas>|<active sheet>
width|<sheet>|<column letter>|<width>
cell|<sheet>|<coordinate>|<type>|<value>|<format code>|<bold>|<underline>|<size>|<horizontal>|<rotation>
"""
import sys

from openpyxl import load_workbook

book = load_workbook(sys.argv[1])
print("sheets|%s|%s" % (",".join(book.sheetnames), book.active.title))
for sheet in book.worksheets:
    for letter, dimension in sorted(sheet.column_dimensions.items()):
        if dimension.customWidth:
            print("width|%s|%s|%g" % (sheet.title, letter, dimension.width))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and cell.style_id == 0:
                continue
            font = cell.font
            print("cell|%s|%s|%s|%s|%s|%s|%s|%g|%s|%s" % (
                sheet.title, cell.coordinate, type(cell.value).__name__, cell.value, cell.number_format,
                bool(font.b), font.u or "", font.sz or 0, cell.alignment.horizontal or "",
                int(cell.alignment.textRotation or 0)))
