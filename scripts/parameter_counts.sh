#!/usr/bin/env bash
# Lists the functions of geometry/, export/ and app/ (view and ui included)
# whose parameter lists are longer than a limit, the longest first, as
# clang-tidy's readability-function-size check counts them (every function
# with a body, in sources and in the headers they include).
# Usage: scripts/parameter_counts.sh [LIMIT]   (default 8)
# Prints "<count> <function> <file>:<line>" per function over the limit, and
# exits 1 when there is one (the test command runs it as a check).
set -euo pipefail
cd "$(dirname "$0")/.."
LIMIT=${1:-8}
DIR=build-tidy
cmake -S . -B "$DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
# The Qt targets' generated sources (moc) must exist for their files to parse.
cmake --build "$DIR" -j"$(nproc)" --target orvane_ui_autogen orvane_view_qt_autogen >/dev/null
BIG=100000
CONFIG="{CheckOptions: [
  {key: readability-function-size.ParameterThreshold, value: $LIMIT},
  {key: readability-function-size.LineThreshold, value: $BIG},
  {key: readability-function-size.StatementThreshold, value: $BIG},
  {key: readability-function-size.BranchThreshold, value: $BIG},
  {key: readability-function-size.NestingThreshold, value: $BIG},
  {key: readability-function-size.VariableThreshold, value: $BIG}]}"
over=$(git ls-files 'geometry/*.cpp' 'export/*.cpp' 'app/*.cpp' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$DIR" --quiet --checks='-*,readability-function-size' \
    --header-filter="$PWD/(geometry|export|app)/" --config="$CONFIG" 2>/dev/null |
  awk -v root="$PWD/" '
    / warning: function .* exceeds/ {
      split($1, at, ":"); file = at[1]; sub(root, "", file); line = at[2]
      name = $0; sub(/.*function \047/, "", name); sub(/\047.*/, "", name)
    }
    / note: [0-9]+ parameters/ {
      for (i = 1; i <= NF; ++i) if ($i == "note:") n = $(i + 1)
      print n, name, file ":" line
    }' | sort -u | sort -k1,1nr -k2)
if [ -n "$over" ]; then
  echo "$over"
  echo "Functions with more than $LIMIT parameters: pass a group instead." >&2
  exit 1
fi
