#!/usr/bin/env bash
# Debian 12 packages the build, the tests, the program and the scripts that drive it under Xvfb need. Asks dpkg first: on a machine
# that has them all it touches neither the package lists nor the network.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config libsqlite3-dev
    clang-14 clang-format-14 libclang-rt-14-dev llvm-14
    qt6-base-dev libqt6printsupport6 libqt6sql6-sqlite libqt6sql6-psql libgl1-mesa-dev
    qt6-translations-l10n
    libgtest-dev libbenchmark-dev libboost-context-dev
    postgresql-15
    xvfb xauth imagemagick xdotool openbox sqlite3
)
missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
