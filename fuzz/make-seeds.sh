#!/usr/bin/env bash
# Seeds for the fuzz targets, cut from a real book: the compiler makes a small
# book (with a small picture) from the start of the sample book's text, and
# each target gets the part of the files it reads.
#   fuzz/make-seeds.sh FOLIAN-MAKE OUT-DIR
# gives OUT-DIR/vocabulary, token_stream, font_patch, book_info and picture.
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

mkdir -p "$out"/{vocabulary,token_stream,font_patch,book_info,picture}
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
echo "seeds in $out"
