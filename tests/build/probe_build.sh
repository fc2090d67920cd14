#!/usr/bin/env bash
# Rules that the build itself keeps, held by compiling probes. A scratch copy
# of the sources gets one probe file per case of a table; each probe is
# compiled on its own, as part of its layer's target and with the build's own
# flags, and must build or fail as the case says. A failure must be the one
# the case names, not any other.
# Usage: probe_build.sh SOURCE_DIR CMAKE CASES
# CASES holds one case a line: folder|target|probe source|builds: yes or no|
# what the compiler says when it refuses. "\n" in the source starts a new
# line; blank lines and lines that start with "#" are left out.
set -euo pipefail
src=$1
cmake=$2
table=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$src/CMakeLists.txt" "$src/geometry" "$src/export" "$src/app" "$scratch/"

mapfile -t cases < <(grep -v -e '^#' -e '^$' "$table")
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target source builds refusal <<<"${cases[$i]}"
  printf '%b\nint Probe%d() { return %d; }\n' "$source" "$i" "$i" >"$scratch/$folder/probe_$i.cpp"
  echo "target_sources($target PRIVATE probe_$i.cpp)" >>"$scratch/$folder/CMakeLists.txt"
done

"$cmake" -S "$scratch" -B "$scratch/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }

failures=0
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target source builds refusal <<<"${cases[$i]}"
  if make -C "$scratch/build/$folder" "probe_$i.cpp.o" >"$scratch/probe.log" 2>&1; then
    built=yes
  else
    built=no
    if ! grep -q -- "$refusal" "$scratch/probe.log"; then
      echo "FAIL: $folder: '$source' failed for another reason:"
      cat "$scratch/probe.log"
      failures=$((failures + 1))
      continue
    fi
  fi
  if [ "$built" = "$builds" ]; then
    echo "ok: $folder: '$source' builds: $built"
  else
    echo "FAIL: $folder: '$source' builds: $built, expected $builds"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
