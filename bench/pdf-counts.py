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
    for m in re.finditer(rb'obj\s*<<((?:(?!endobj).)*?)>>\s*stream\r?\n(.*?)\nendstream', data, re.S):
        # Only drawing: not the embedded fonts or pictures, whose bytes can read as anything.
        if re.search(rb'/(Length[123]|Subtype|Type)\b', m.group(1)):
            continue
        body = m.group(2)
        # Taken up to the line before endstream, with what ends the compressed data left over, however
        # the file ends its lines.
        try:
            body = zlib.decompressobj().decompress(body)
        except zlib.error:
            pass
        # The operators alone: a glyph string such as <000B> or (Bf) holds no fill.
        body = re.sub(rb'<[0-9A-Fa-f\s]*>|\((?:\\.|[^\\)])*\)', b' ', body)
        fills += sum(1 for token in body.split() if token in (b'f', b'f*', b'F', b'B', b'B*', b'b', b'b*'))
    return {
        'pages': len(re.findall(rb'/Type\s*/Page(?![s\w])', data)),
        'glyphs': sum(1 for c in text if not c.isspace()),
        'fonts': sorted({line.split()[0].split('+')[-1] for line in fonts if line.strip()}),
        'fills': fills,
    }


for path in sys.argv[1:]:
    c = counts(path)
    print(f"{path}: pages {c['pages']}, glyphs {c['glyphs']}, fills {c['fills']}, fonts {' '.join(c['fonts'])}")
