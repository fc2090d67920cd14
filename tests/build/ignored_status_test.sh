#!/usr/bin/env bash
# A status is never dropped without a word: a call whose Status (or
# StatusOr) is ignored fails to build in every layer, and one whose status is
# used, or cast to void, builds. A scratch copy of the sources gets one probe
# file per case, compiled on its own as part of its layer's target with the
# build's own flags.
# Usage: ignored_status_test.sh SOURCE_DIR CMAKE
set -euo pipefail
src=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$src/CMakeLists.txt" "$src/geometry" "$src/export" "$src/app" "$scratch/"

# folder | target | include | body of the probe function | builds?
cases=(
  "geometry|orvane_geometry|geometry/build_model.h|orvane::EngineState st; orvane::BuildModel(st, orvane::BuildInputs{});|no"
  "geometry|orvane_geometry|geometry/build_model.h|orvane::EngineState st; static_cast<void>(orvane::BuildModel(st, orvane::BuildInputs{}));|yes"
  "geometry|orvane_geometry|geometry/build_model.h|orvane::EngineState st; if (!orvane::BuildModel(st, orvane::BuildInputs{}).ok()) st = {};|yes"
  "export|orvane_export|export/stl_writer.h|orvane::SaveStl(orvane::EngineState{}, \"a.stl\", orvane::AxisOrder::Keep);|no"
  "app/core|orvane_app_core|app/core/batch_run.h|orvane::ReadParamsJob(\"a.orvnp\");|no"
  "app/core|orvane_app_core|app/core/designer.h|orvane::Designer d; d.SaveModel();|no"
)
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target include body builds <<<"${cases[$i]}"
  printf '#include "%s"\nvoid StatusProbe%d() { %s }\n' "$include" "$i" "$body" \
    >"$scratch/$folder/status_probe_$i.cpp"
  echo "target_sources($target PRIVATE status_probe_$i.cpp)" >>"$scratch/$folder/CMakeLists.txt"
done

"$cmake" -S "$scratch" -B "$scratch/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }

failures=0
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target include body builds <<<"${cases[$i]}"
  if make -C "$scratch/build/$folder" "status_probe_$i.cpp.o" >"$scratch/probe.log" 2>&1; then
    built=yes
  else
    built=no
    # Refused for the ignored status, not for anything else.
    if ! grep -q "declared with attribute .nodiscard." "$scratch/probe.log"; then
      echo "FAIL: $folder: '$body' failed for another reason:"
      cat "$scratch/probe.log"
      failures=$((failures + 1))
      continue
    fi
  fi
  if [ "$built" = "$builds" ]; then
    echo "ok: $folder: '$body' builds: $built"
  else
    echo "FAIL: $folder: '$body' builds: $built, expected $builds"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
