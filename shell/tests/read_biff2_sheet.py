"""Reads the developer form's spreadsheet with xlrd and says how its cells compare with the expected texts.

Prints the row and column counts, then the number of cells whose text is "Cell: <column>,<row>", then the
first cell that differs (or "-").
"""
import os
import sys

import xlrd

with open(os.devnull, "w") as quiet:
    sheet = xlrd.open_workbook(sys.argv[1], logfile=quiet).sheet_by_index(0)
matching = 0
first_difference = "-"
for row in range(sheet.nrows):
    for column in range(sheet.ncols):
        value = sheet.cell_value(row, column)
        if value == "Cell: %d,%d" % (column, row):
            matching += 1
        elif first_difference == "-":
            first_difference = "%d,%d=%r" % (row, column, value)
print(sheet.nrows, sheet.ncols)
print(matching)
print(first_difference)
