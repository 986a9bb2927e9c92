#!/usr/bin/env bash
# Debian 12 packages the build, the tests and the program need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config libsqlite3-dev \
    clang-14 clang-format-14 libclang-rt-14-dev llvm-14 \
    qt6-base-dev libqt6printsupport6 libqt6sql6-sqlite libqt6sql6-psql libgl1-mesa-dev \
    libgtest-dev libbenchmark-dev libboost-context-dev \
    postgresql-15 \
    xvfb xauth >/dev/null
