#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the length of the
# product's functions, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs all tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh" --tests
bash "$top/scripts/check-format.sh"
python3 "$top/scripts/check-functions.py"
build="$top/build-test"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELKORN_SANITIZE=ON -DVELKORN_TESTS=ON
cmake --build "$build" -j"$(nproc)"
cd "$build" && ctest --output-on-failure -j2
