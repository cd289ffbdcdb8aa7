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
# UTF-16 as a spreadsheet's "Unicode" text is saved: with its byte-order mark, in either order, and
# without one in either order.
write("utf16-le.csv", [HEADER] + ROWS, encoding="utf-16", dialect="excel")
with open("utf16-be.csv", "w", newline="", encoding="utf-16-be") as f:
    f.write("\ufeff")
    csv.writer(f, dialect="excel").writerows([HEADER] + ROWS)
write("utf16-le-unmarked.csv", [HEADER] + ROWS, encoding="utf-16-le", dialect="excel")
write("utf16-be-unmarked.csv", [HEADER] + ROWS, encoding="utf-16-be", dialect="excel")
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

# Song lengths typed into LibreOffice Calc as minutes and seconds (3:45, 25:10, 12:05), which the sheet
# takes for clock times and saves, in Windows-1252 with commas, as Calc writes such cells: a time of day
# with AM or PM, and a length over 24 hours as [HH]:MM:SS; beside them lengths typed as h:mm:ss (1:02:03,
# 0:03:45), which it saves with their seconds.
write("calc-song-times.csv", [["TUN:Artist", "TUN:Title", "TUN:Time"], ["Björk", "Jóga", "03:45:00 AM"],
                              ["Señor Coconut", "Long mix", "25:10:00"], ["Motörhead", "Twelve", "12:05:00 PM"],
                              ["Sigur Rós", "Hours", "01:02:03 AM"], ["Café Tacvba", "Seconds", "12:03:45 AM"]],
      encoding="cp1252", dialect="excel")

# Song lengths as a user types them into a sheet (minutes and seconds, h:mm:ss, a negative number, four
# numbers), written here as calc-typed-times-source.csv, which LibreOffice Calc then read as typed (its
# special numbers detected) and saved, with English (USA) settings in Windows-1252 and with English (UK) ones
# in UTF-8:
#   soffice --headless --infilter="CSV:44,34,76,1,,1033,false,true" \
#     --convert-to "csv:Text - txt - csv (StarCalc):44,34,1" calc-typed-times-source.csv   -> calc-typed-times.csv
#   soffice --headless --infilter="CSV:44,34,76,1,,2057,false,true" \
#     --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" calc-typed-times-source.csv  -> calc-typed-times-24h.csv
# The first writes a time of day as HH:MM:SS AM/PM, the second as HH:MM:SS; a length of a day and more
# both write as [HH]:MM:SS, and the texts that are no time as typed. The saved files are checked in.
TYPED = [["TUN:Artist", "TUN:Title", "TUN:Time"], ["Björk", "Typed 3:45", "3:45"],
         ["Señor Coconut", "Typed 25:10", "25:10"], ["Motörhead", "Typed 12:05", "12:05"],
         ["Sigur Rós", "Typed 1:02:03", "1:02:03"], ["Café Tacvba", "Typed 0:03:45", "0:03:45"],
         ["Françoise", "Typed 13:30", "13:30"], ["Émile", "Typed 0:45", "0:45"], ["Ørkester", "Typed 125:00", "125:00"],
         ["Negative", "Typed -3", "-3"], ["Four", "Typed 3:45:00:00", "3:45:00:00"], ["Number", "Typed 5", "5"]]
write("calc-typed-times-source.csv", TYPED, dialect="excel")

# Song lengths of a day and more written as the export writes them (h:mm:ss), by Python in UTF-16 with its mark:
# the longest a song holds and one longer, beside a clock time with PM, minutes and seconds, and a title holding
# a semicolon.
write("day-long-times.csv", [["TUN:Title", "TUN:Time"], ["Day", "24:00:00"], ["Mix; long", "25:10:00"],
                             ["Days", "60:00:00"], ["Longest", "5965:13:56"], ["Too long", "5965:13:57"],
                             ["Afternoon", "1:02:03 PM"], ["Typed", "25:10"]], encoding="utf-16", dialect="excel")

# UTF-16 without a byte-order mark whose first character is no ASCII one, in both orders, with no header.
ACCENTS = [["Émile Ørkester", "Ønske", "3"], ["Ångström", "Æble, \"rød\"", "4"]]
write("utf16-le-unmarked-accent.csv", ACCENTS, encoding="utf-16-le", dialect="excel")
write("utf16-be-unmarked-accent.csv", ACCENTS, encoding="utf-16-be", dialect="excel")
# UTF-32 without its mark.
write("utf32-be-unmarked.csv", [HEADER] + ROWS, encoding="utf-32-be", dialect="excel")

# A NUL byte inside a UTF-8 line, as a damaged file or a careless program leaves one: written by hand, as the
# csv module writes no NUL.
with open("nul.csv", "wb") as f:
    f.write("TUN:Artist,TUN:Title,TUN:Album\r\nBjörk,Jóga,Homo\0genic\r\nSigur Rós,Hoppípolla,Takk\r\n".encode())

# Files that are no text, chosen in the import in place of the text saved from them. Sheets and documents
# of office programs are zips: one whose first entry is stored uncompressed, as office programs store the
# "mimetype" entry, made with Info-ZIP's zip exactly as `zip -X -0 f.csv mimetype; zip -X -9 f.csv
# content.xml` makes it; one whose first entry is deflated; and a workbook laid out as office programs
# write one in the Office Open XML format ([Content_Types].xml first, every entry deflated). (calc-sheet.ods
# is a sheet LibreOffice Calc saved.)
import os
import shutil
import subprocess
import tempfile
import zipfile
import gzip

CONTENT = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content '
           'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"><office:body><office:spreadsheet>'
           + "".join('<table:table-row><table:table-cell office:value-type="string"><text:p>%s</text:p>'
                     '</table:table-cell></table:table-row>' % r[0] for r in ROWS * 20)
           + '</office:spreadsheet></office:body></office:document-content>\n')
if shutil.which("zip"):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "mimetype"), "w") as f:
            f.write("application/vnd.oasis.opendocument.spreadsheet")
        with open(os.path.join(d, "content.xml"), "w") as f:
            f.write(CONTENT)
        for name in ("mimetype", "content.xml"):
            os.utime(os.path.join(d, name), (1700000000, 1700000000))
        target = os.path.abspath("zip-stored-first.csv")
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["zip", "-q", "-X", "-0", target, "mimetype"], cwd=d, check=True)
        subprocess.run(["zip", "-q", "-X", "-9", target, "content.xml"], cwd=d, check=True)


def zipped(name, entries):
    with zipfile.ZipFile(name, "w") as z:
        for entry, text in entries:
            z.writestr(zipfile.ZipInfo(entry, (2023, 11, 14, 22, 13, 20)), text, compress_type=zipfile.ZIP_DEFLATED)


zipped("zip-deflated-first.csv", [("content.xml", CONTENT), ("mimetype", "application/zip")])
zipped("sheet.xlsx", [
    ("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="http://schemas.'
     'openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.'
     'openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override '
     'PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.'
     'main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
     'officedocument.spreadsheetml.worksheet+xml"/></Types>'),
    ("_rels/.rels", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.'
     'openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
     'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
    ("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="http://schemas.'
     'openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="Songs" sheetId="1" r:id="rId1" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"/></sheets></workbook>'),
    ("xl/worksheets/sheet1.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="http://'
     'schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
     + "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>%s</t></is></c></row>' % (i + 1, i + 1, r[0])
               for i, r in enumerate(ROWS * 20)) + '</sheetData></worksheet>'),
])

# The older binary office files: a compound file, whose header (signature, version 3, little-endian byte
# order, 512-byte sectors) and first sectors are what such a sheet begins with.
header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16) + bytes.fromhex("3E000300FEFF0900060000000000000000000000")
          + (1).to_bytes(4, "little") + (1).to_bytes(4, "little") + bytes(4) + (4096).to_bytes(4, "little")
          + (0xFFFFFFFE).to_bytes(4, "little") + bytes(4) + (0xFFFFFFFE).to_bytes(4, "little") + bytes(4)
          + (0).to_bytes(4, "little") + b"\xff" * 436)
with open("old-office.xls", "wb") as f:
    f.write(header + (b"\xfd\xff\xff\xff" + b"\xff" * 508) + "Root Entry".encode("utf-16-le") + bytes(1002))
with open("document.pdf", "wb") as f:
    f.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
            b"2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n")
# A compressed file of no kind named above: told by its many control bytes.
with open("excel.csv", "rb") as source, gzip.GzipFile("excel.csv.gz", "wb", mtime=0) as z:
    z.write(source.read() * 40)
