#!/usr/bin/env python3
"""Writes the comma-separated fixtures of the import tests the way other programs write them: through
Python's csv module with its own dialects, line ends and encodings. Run it from this directory; the files
are checked in, so the tests do not need Python."""
import csv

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
write("cp1252.csv", [HEADER, ["Café € ’ – “ ” …", "Crème", "naïve", "1"], ["Señor", "Ünïcödé", "", "2"]],
      encoding="cp1252", dialect="excel")
write("ragged.csv", [HEADER, ["One", "First", "note", "1", "extra"], ["Two", "Second"], ["Three", "Third", "n", "3"]],
      dialect="excel")
write("long-field.csv", [HEADER, ["One", "First", "", "1"], ["Two", "Second", "x" * 100000, "2"],
                         ["Three", "Third", "", "3"], ["Four", "Fourth", "", "4"]], dialect="excel")

# A quote that nothing closes cannot come out of the csv module: written by hand, as a careless program does.
with open("unclosed.csv", "w", newline="", encoding="utf-8") as f:
    f.write('TUN:Artist,TUN:Title,TUN:Notes,TUN:TrackNumber\r\n')
    f.write('One,First,,1\r\n')
    f.write('Two,"Second,,2\r\n')
    f.write('Three,Third,,3\r\n')
