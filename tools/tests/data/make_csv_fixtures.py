#!/usr/bin/env python3
"""Writes the comma-separated fixtures of the import tests the way other programs write them: through
Python's csv module with its own dialects, line ends and encodings. Run it from this directory; the files
are checked in, so the tests do not need Python."""
import csv
import datetime

HEADER = ["TUN:Artist", "TUN:Title", "TUN:Notes", "TUN:TrackNumber"]
ROWS = [
    ["Band, The", 'Song "Two"', "line one\nline two", "3"],
    ["Björk", "Jóga", "", "7"],
    ["", "No artist", "a, b, \"c\"", ""],
]


def write(name, rows, encoding="utf-8", **dialect):
    with open(name, "w", newline="", encoding=encoding) as f:
        w = csv.writer(f, **dialect)
        w.writerows(rows)


write("excel.csv", [HEADER] + ROWS, dialect="excel")
write("excel-tab.csv", [HEADER] + ROWS, dialect="excel-tab")
write("quote-all-lf.csv", [HEADER] + ROWS, dialect="excel", quoting=csv.QUOTE_ALL, lineterminator="\n")
# With CR line ends the module quotes no field that holds a LF unless told to quote them all.
write("cr-only.csv", [HEADER] + ROWS, dialect="excel", quoting=csv.QUOTE_ALL, lineterminator="\r")
write("bom.csv", [HEADER] + ROWS, encoding="utf-8-sig", dialect="excel")
# UTF-16 as a spreadsheet's "Unicode" text is saved: with its byte-order mark, in either order, and once
# without one.
write("utf16-le.csv", [HEADER] + ROWS, encoding="utf-16", dialect="excel")
with open("utf16-be.csv", "w", newline="", encoding="utf-16-be") as f:
    f.write("\ufeff")
    csv.writer(f, dialect="excel").writerows([HEADER] + ROWS)
write("utf16-le-unmarked.csv", [HEADER] + ROWS, encoding="utf-16-le", dialect="excel")
# Text of four bytes a character, which the import does not read.
write("utf32.csv", [HEADER] + ROWS, encoding="utf-32", dialect="excel")
write("cp1252.csv", [HEADER, ["Café € ’ – “ ” …", "Crème", "naïve", "1"], ["Señor", "Ünïcödé", "", "2"]],
      encoding="cp1252", dialect="excel")
write("ragged.csv", [HEADER, ["One", "First", "note", "1", "extra"], ["Two", "Second"], ["Three", "Third", "n", "3"]],
      dialect="excel")
write("long-field.csv", [HEADER, ["One", "First", "", "1"], ["Two", "Second", "x" * 100000, "2"],
                         ["Three", "Third", "", "3"], ["Four", "Fourth", "", "4"]], dialect="excel")

# Dates as Python writes them (ISO), song times of an hour and more as minutes and seconds, and values no
# reading makes sense of.
write("iso-dates.csv", [["TUN:Title", "TUN:ReleaseDate", "TUN:LastPlayed"],
                        ["Both", datetime.date(2001, 2, 3), datetime.date(2020, 12, 31)],
                        ["Year", 1987, ""],
                        ["Leap day", datetime.date(2000, 2, 29), datetime.date(1801, 1, 1)]], dialect="excel")
write("long-times.csv", [["TUN:Title", "TUN:Time"], ["Mix", "25:10"], ["Song", "3:45"], ["Hours", "1:02:03"],
                         ["Value", 30], ["Minutes", 5], ["Long mix", "125:00"], ["None", ""]], dialect="excel")
write("unreadable.csv", [["TUN:Title", "TUN:ReleaseDate", "TUN:LastPlayed", "TUN:Time", "TUN:TrackNumber"],
                         ["Good", datetime.date(2001, 2, 3), datetime.date(2001, 2, 3), "3:45", 7],
                         ["Bad date", "2001-02-30", "some day", "", 1],
                         ["Bad time", "", "", "long", 2],
                         ["Bad number", "", "", "", "seven"],
                         ["Half number", "", "", "", "12b"]], dialect="excel")
# Spreadsheets under European settings separate by semicolons; a comma inside a quoted field is no separator.
write("semicolon.csv", [HEADER] + ROWS, dialect="excel", delimiter=";")
# As a spreadsheet saves a sheet in Windows-1252: song times typed as 0:03:45 come out as clock times with
# AM or PM, once with commas and once with semicolons between the fields.
CALC = [["TUN:Artist", "TUN:Title", "TUN:Time"], ["Café", "Señor", "12:03:45 AM"], ["Ünïcödé", "Long", "01:02:03 AM"],
        ["Noon", "Twelve", "12:00:00 PM"]]
write("calc-cp1252.csv", CALC, encoding="cp1252", dialect="excel")
write("calc-cp1252-semicolon.csv", CALC, encoding="cp1252", dialect="excel", delimiter=";")

# calc-unicode.csv is no output of this script: LibreOffice Calc wrote it, saving a sheet as text with the
# "Unicode" character set (UTF-16, little-endian, with its byte-order mark), from a sheet made of
# calc-unicode-source.csv (saved also as the sheet calc-sheet.ods); it holds song times the sheet took for clock times and one typed as 3.5.

# A quote that nothing closes cannot come out of the csv module: written by hand, as a careless program does.
with open("unclosed.csv", "w", newline="", encoding="utf-8") as f:
    f.write('TUN:Artist,TUN:Title,TUN:Notes,TUN:TrackNumber\r\n')
    f.write('One,First,,1\r\n')
    f.write('Two,"Second,,2\r\n')
    f.write('Three,Third,,3\r\n')
