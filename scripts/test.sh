#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the length of the
# product's functions, builds the program as scripts/run.sh builds it
# (Release, without the tests) and fails on any warning of that build, then
# builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs all tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh" --tests
bash "$top/scripts/check-format.sh"
python3 "$top/scripts/check-functions.py"
# Some warnings come only from the optimiser: the program's own build must
# give none. -Werror holds for this build directory alone.
release="$top/build-release"
cmake -S "$top" -B "$release" -DCMAKE_BUILD_TYPE=Release -DVELKORN_TESTS=OFF -DCMAKE_CXX_FLAGS=-Werror
cmake --build "$release" -j"$(nproc)"
build="$top/build-test"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELKORN_SANITIZE=ON -DVELKORN_TESTS=ON
cmake --build "$build" -j"$(nproc)"
cd "$build" && ctest --output-on-failure -j2
