#!/usr/bin/env bash
# Renders the README's screenshot: a page of the sample book as a VGA shows it.
# Run after `make build`; the picture is made by the scripted host.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
"$build/src/frame/main/folian-script" --png docs/images/sample-page.png "$build/books/sample" \
  Enter PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn N >/dev/null
echo "docs/images/sample-page.png"
