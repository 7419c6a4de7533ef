#!/usr/bin/env bash
# Fails when a C++ source of the project differs from the project's .clang-format.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
find app beeper bench lights modbus pages project tests tools -name '*.cpp' -o -name '*.h' | sort \
    | xargs clang-format --dry-run --Werror
echo "Formatting checked."
