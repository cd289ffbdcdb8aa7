#!/usr/bin/env python3
"""Counts what a PDF file draws, to check that a benchmark's two sides do the same work: its pages, the
glyphs of its text (characters other than white space, as pdftotext reads them), the fonts it embeds
(pdffonts), and the fill operations of its page contents (rectangles filled, as text backgrounds and
shaded boxes are).

    bench/pdf-counts.py project.pdf raw.pdf
"""
import re
import subprocess
import sys
import zlib


def counts(path):
    data = open(path, 'rb').read()
    text = subprocess.run(['pdftotext', '-layout', path, '-'], capture_output=True, check=True).stdout.decode('utf-8', 'replace')
    fonts = subprocess.run(['pdffonts', path], capture_output=True, check=True).stdout.decode().splitlines()[2:]
    fills = 0
    for m in re.finditer(rb'stream\r?\n(.*?)\r?\nendstream', data, re.S):
        body = m.group(1)
        try:
            body = zlib.decompress(body)
        except zlib.error:
            pass
        fills += len(re.findall(rb'(?<![A-Za-z*])(?:f\*?|F|B\*?|b\*?)(?![A-Za-z*])', body))
    return {
        'pages': len(re.findall(rb'/Type\s*/Page(?![s\w])', data)),
        'glyphs': sum(1 for c in text if not c.isspace()),
        'fonts': sorted({line.split()[0].split('+')[-1] for line in fonts if line.strip()}),
        'fills': fills,
    }


for path in sys.argv[1:]:
    c = counts(path)
    print(f"{path}: pages {c['pages']}, glyphs {c['glyphs']}, fills {c['fills']}, fonts {' '.join(c['fonts'])}")
