#!/usr/bin/env bash
# The build keeps the layers: a source may include the headers of its own
# layer and of the layers below it, and nothing else. A scratch copy of the
# sources gets one probe file per case; each probe is compiled on its own as
# part of its layer's target, and must build or fail as the table says.
# Usage: layers_test.sh SOURCE_DIR CMAKE
set -euo pipefail
src=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$src/CMakeLists.txt" "$src/geometry" "$src/export" "$src/app" "$scratch/"

# folder | target | include line | builds?
cases=(
  "geometry|orvane_geometry|#include \"app/core/designer.h\"|no"
  "geometry|orvane_geometry|#include \"export/stl_writer.h\"|no"
  "geometry|orvane_geometry|#include <QString>|no"
  "geometry|orvane_geometry|#include \"geometry/mesh.h\"|yes"
  "export|orvane_export|#include \"app/core/designer.h\"|no"
  "export|orvane_export|#include \"geometry/mesh.h\"|yes"
  "app/core|orvane_app_core|#include \"app/view/core/section_plot.h\"|no"
  "app/core|orvane_app_core|#include \"app/ui/main_window.h\"|no"
  "app/core|orvane_app_core|#include <QString>|no"
  "app/core|orvane_app_core|#include \"export/stl_writer.h\"|yes"
  "app/view/core|orvane_view_core|#include \"app/view/qt/renderer.h\"|no"
  "app/view/core|orvane_view_core|#include <QWidget>|no"
  "app/view/core|orvane_view_core|#include \"app/core/designer.h\"|yes"
  "app/view/qt|orvane_view_qt|#include \"app/ui/main_window.h\"|no"
  "app/view/qt|orvane_view_qt|#include <QWidget>|yes"
)
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target line builds <<<"${cases[$i]}"
  printf '%s\nint LayerProbe%d() { return %d; }\n' "$line" "$i" "$i" \
    >"$scratch/$folder/layer_probe_$i.cpp"
  echo "target_sources($target PRIVATE layer_probe_$i.cpp)" >>"$scratch/$folder/CMakeLists.txt"
done

"$cmake" -S "$scratch" -B "$scratch/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }

failures=0
for i in "${!cases[@]}"; do
  IFS='|' read -r folder target line builds <<<"${cases[$i]}"
  if make -C "$scratch/build/$folder" "layer_probe_$i.cpp.o" >"$scratch/probe.log" 2>&1; then
    built=yes
  else
    built=no
    # Refused for the include, not for anything else.
    if ! grep -q "No such file or directory" "$scratch/probe.log"; then
      echo "FAIL: $folder: '$line' failed for another reason:"
      cat "$scratch/probe.log"
      failures=$((failures + 1))
      continue
    fi
  fi
  if [ "$built" = "$builds" ]; then
    echo "ok: $folder: '$line' builds: $built"
  else
    echo "FAIL: $folder: '$line' builds: $built, expected $builds"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
