#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# As root it runs apt-get; otherwise it prints the one line to run.
set -euo pipefail
packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev libgtest-dev libbenchmark-dev
  libpng-dev zlib1g-dev libicu-dev libzip-dev libxml2-dev libjpeg-dev pkg-config libsdl2-dev
  libncurses-dev libcups2-dev cups xvfb console-data console-setup-linux tmux xz-utils python3
  groff-base man-db dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
