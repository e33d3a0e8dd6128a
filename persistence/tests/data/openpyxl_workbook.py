#!/usr/bin/python3
"""Writes openpyxl_workbook.xlsx, the workbook of another writer that the workbook reader's tests read.

Run from this folder with Debian's python3-openpyxl: /usr/bin/python3 openpyxl_workbook.py
"""
from openpyxl import Workbook
from openpyxl.styles import Alignment, Font

book = Workbook()
stands = book.active
stands.title = "Porosty"
stands["A1"] = "Dřevina"
stands["A1"].font = Font(bold=True, underline="single", size=14)
stands["A1"].alignment = Alignment(horizontal="center", text_rotation=45)
stands["B1"] = "Zásoba"
stands["B1"].alignment = Alignment(text_rotation=135)  # 45 degrees downwards
stands["A2"] = "Smrk ztepilý"
stands["B2"] = 12.5
stands["B2"].number_format = "0.00"
stands["C2"] = 7
stands["C2"].number_format = "#,##0"
stands["D2"] = True
stands["E2"] = "=B2*2"  # a formula: openpyxl stores no cached value
stands.column_dimensions["A"].width = 20.5

summary = book.create_sheet("Souhrn")
summary["B3"] = "celkem"
summary["C3"] = -0.25
book.active = 1
book.save("openpyxl_workbook.xlsx")
