#!/usr/bin/env bash
# Seeds for the fuzz targets, cut from a real book: the compiler makes a small
# book (with a small picture) from the start of the sample book's text, and
# each target gets the part of the files it reads.
#   fuzz/make-seeds.sh FOLIAN-MAKE OUT-DIR
# gives OUT-DIR/vocabulary, token_stream, font_patch, book_info, picture and
# terminal_answers, epub (a small EPUB, its entries stored so that mutations reach
# the XML), and OUT-DIR/reader: the files of fuzz/reader_book.txt (the book reader_fuzz
# has built in) as that target's parts, with a configuration that holds bookmarks.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FOLIAN-MAKE OUT-DIR" >&2
  exit 2
fi
make_tool=$1
out=$2
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 64 x 48 grey ramp as an uncompressed-style PNG (zlib, filter 0 rows).
python3 - "$work/ramp.png" <<'PY'
import struct, sys, zlib
w, h = 64, 48
rows = b"".join(b"\0" + bytes(((x + y) * 255 // (w + h)) for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

head -c 30000 "$top/books/sample/book.txt" >"$work/text.txt"
"$make_tool" --plain "$work/text.txt" -o "$work/book" --picture "$work/ramp.png" >/dev/null

dco=$work/book/FOLIAN.DCO
tco=$work/book/FOLIAN.TCO
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
patch_end=$((2 + $(u16 "$dco" 0)))

mkdir -p "$out"/{vocabulary,token_stream,font_patch,book_info,picture,reader}
tail -c +$((patch_end + 1)) "$dco" >"$out/vocabulary/book"
head -c $((patch_end + 64)) "$dco" >"$out/font_patch/book"
cp "$work/book/FOLIAN.BKI" "$out/book_info/book"
cp "$work/book/FOLIAN.PCO" "$out/picture/ramp"
# The token stream target reads a seek record and a class first: one seed per
# section record of the file (sections 0, 5 and 20), scanning for class 2.
seek_table=$((patch_end + 2 + 28 + 2 + 2))
for section in 0 5 20; do
  record=$((seek_table + 7 * section))
  {
    # bytePosition's low three bytes, bitsLeft, the once-only counter
    dd if="$dco" bs=1 skip="$record" count=3 status=none
    dd if="$dco" bs=1 skip=$((record + 4)) count=3 status=none
    printf '\002\000'
    cat "$tco"
  } >"$out/token_stream/section-$section"
done

# The whole reader: parts tagged CNF:, BKI:, PCO:, TCO: (see reader_fuzz.cpp).
tokens=$("$make_tool" "$top/fuzz/reader_book.txt" -o "$work/reader" --stats | awk '$1 == "tokens" { gsub(/[,;]/, "", $2); print $2 }')
# Settings (margins 10 and 14, speed 4, notes marked, a colour table) and four
# bookmarks: in the help text, mid-book with notes in full, in a note of the
# last chapter, and at the last token.
python3 - "$work/reader/FOLIAN.CNF" "$tokens" <<'PY'
import struct, sys
tokens = int(sys.argv[2])
cnf = bytes([2, 10, 14, 4, 0, 1]) + bytes((i * 7) % 64 for i in range(24))
for token, style, mode, text in [(40, 0, 1, b"help"), (4000, 0, 2, b"middle"),
                                 (8200, 0x02, 2, b"in a note"), (tokens - 1, 0, 0, b"end")]:
    cnf += bytes([1]) + struct.pack("<I", token) + bytes([0, 0x80, style, mode, 6, 6, 0, len(text)]) + text
open(sys.argv[1], "wb").write(cnf)
PY
part() { printf '%s' "$1"; cat "$2"; }
{ part CNF: "$work/reader/FOLIAN.CNF"; part BKI: "$work/reader/FOLIAN.BKI"; part TCO: "$work/reader/FOLIAN.TCO"; } \
  >"$out/reader/book"
{ part PCO: "$work/book/FOLIAN.PCO"; part TCO: "$work/reader/FOLIAN.TCO"; } >"$out/reader/picture"
# The terminal's answers to the start-up question, as terminals give them
# (0xFF stands for the time-out).
mkdir -p "$out/terminal_answers"
printf '\033[4;384;720t\033[?63;1;2;4;6;9;15;22c' >"$out/terminal_answers/xterm-vt340"
printf '\033_Gi=31;OK\033\\\033[4;600;800t\033[?62;c' >"$out/terminal_answers/kitty"
printf 'j\033[6~\033[?1;2c' >"$out/terminal_answers/tmux-and-keys"
printf '\033[?62;4\377\033_Gi=31;E\377' >"$out/terminal_answers/cut-short"
# An EPUB with a table of contents, notes, verse, a list, a table, CSS and a
# cover, every entry stored.
mkdir -p "$out/epub"
python3 - "$out/epub/small.epub" "$work/ramp.png" <<'PY'
import sys, zipfile
cover = open(sys.argv[2], "rb").read()
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED)
z.writestr("mimetype", "application/epub+zip")
z.writestr("META-INF/container.xml", '<?xml version="1.0"?><container version="1.0" '
           'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile '
           'full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
head = ('<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">'
        '<head><title>T</title><style>.c { text-align: center }</style></head><body>')
items, spine, nav = "", "", ""
for c in range(18):
    body = "<h1 id='h'>Chapter %d</h1><p>Text <em>of</em> it<a epub:type='noteref' href='#n%d'>1</a>.</p>" % (c, c)
    body += "<aside epub:type='footnote' id='n%d'><p>A note.</p></aside>" % c
    if c % 3 == 0:
        body += "<div class='poem'><p>Line one<br/>Line two</p></div><p class='c'>* * *</p>"
    if c % 3 == 1:
        body += "<ul><li>One</li><li>Two</li></ul><table><tr><td>a</td><td>b</td></tr></table><hr/>"
    z.writestr("OEBPS/c%d.xhtml" % c, head + body + "<p>More.</p></body></html>")
    items += '<item id="c%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>' % (c, c)
    spine += '<itemref idref="c%d"/>' % c
    nav += '<li><a href="c%d.xhtml#h">Chapter %d</a></li>' % (c, c)
z.writestr("OEBPS/nav.xhtml", head + '<nav epub:type="toc"><ol>' + nav + "</ol></nav></body></html>")
z.writestr("OEBPS/cover.png", cover)
z.writestr("OEBPS/content.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" '
           'version="3.0"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Seed</dc:title>'
           '<dc:creator>Me</dc:creator><dc:date>2001</dc:date></metadata><manifest>'
           '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
           '<item id="cover" href="cover.png" media-type="image/png" properties="cover-image"/>' + items +
           "</manifest><spine>" + spine + "</spine></package>")
z.close()
PY
echo "seeds in $out"
