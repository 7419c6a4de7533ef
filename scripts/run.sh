#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DVELKORN_TESTS=OFF
cmake --build "$top/build" -j"$(nproc)"
cd "$top/build/app" && exec ./velkorn
