#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints one table: for every case our
# time, the reference measured in the same run (OpenCASCADE doing the same
# work, a plain write of the same bytes, or a fixed target) and the ratio.
# Usage:
#   scripts/bench.sh            build in build/, run, print the table
#   BUILD_DIR=build-x scripts/bench.sh
#   BASE_REF=<commit> scripts/bench.sh
# The largest builds and their peak memory are measured against a baseline in
# the same run: the tree of BASE_REF (default d1434ee, the code before the
# large builds were made faster and leaner) is exported with git archive into
# $BUILD_DIR/baseline/, built there with bench/large_build_bench.cpp of this
# tree, and both programs run the same cases in turn, ROUNDS times (default 5)
# for the times, whose medians make the ratio.
# The slider step needs a display: it runs under xvfb-run (Mesa's software
# OpenGL). Absolute times vary from run to run; the ratios are the claim.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-4}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target orvane_bench orvane_bench_gl >/dev/null

# The baseline: BASE_REF's tree with this tree's large-build cases.
BASE_REF=${BASE_REF:-d1434ee}
ROUNDS=${ROUNDS:-5}
BASE_ROOT="$BUILD_DIR/baseline"
BASE_COMMIT=$(git rev-parse --verify "$BASE_REF^{commit}")
if [ "$(cat "$BASE_ROOT/commit" 2>/dev/null)" != "$BASE_COMMIT" ]; then
  rm -rf "$BASE_ROOT"
  mkdir -p "$BASE_ROOT/src"
  git archive "$BASE_COMMIT" | tar -x -C "$BASE_ROOT/src"
  echo "$BASE_COMMIT" >"$BASE_ROOT/commit"
fi
# The same cases in the baseline's terms: its designer core had no folder of
# its own, and its BuildInputs no groups.
sed -e 's#"app/core/#"app/#' \
  -e 's#\bin\.\(Counts\|Modes\|Shape\|Angles\|Stretch\|Planform\|Tip\|Cuts\|Orientation\)\.#in.#g' \
  bench/large_build_bench.cpp >"$BASE_ROOT/src/bench/large_build_bench.cpp"
echo "Building the baseline ($BASE_REF)..." >&2
cmake -S "$BASE_ROOT/src" -B "$BASE_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null
cmake --build "$BASE_ROOT/build" -j"$JOBS" --target orvane_bench >/dev/null
BASE_BENCH="$BASE_ROOT/build/bin/orvane_bench"

BENCH="$BUILD_DIR/bin/orvane_bench"
run() {  # run <json> <filter> [args...]
  local json=$1 filter=$2
  shift 2
  "$@" --benchmark_filter="$filter" --benchmark_format=json --benchmark_out="$OUT/$json" \
    --benchmark_out_format=json >/dev/null
}

echo "Running the benchmarks (a few minutes)..." >&2
run build.json '^BM_BuildModel' "$BENCH"
# The largest builds, ours and the baseline's in turn; then each batch's peak
# in a fresh process, so that its forked child starts small.
for round in $(seq "$ROUNDS"); do
  run "large_ours_$round.json" '^BM_LargeBuild/' "$BENCH"
  run "large_base_$round.json" '^BM_LargeBuild/' "$BASE_BENCH"
done
for design in 1 3 4; do
  run "peak_ours_$design.json" "^BM_BatchPeak/design:$design/" "$BENCH"
  run "peak_base_$design.json" "^BM_BatchPeak/design:$design/" "$BASE_BENCH"
done
run exchange.json '^BM_(Fit|Iges|Step)' "$BENCH"
# Start the disk-bound cases with no dirty data of earlier runs in flight.
sync
run stl.json '^BM_(SaveStl|PlainSequentialWrite|AtomicWriteSameBytes)' "$BENCH"
run slider.json '.' xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/orvane_bench_gl"

python3 - "$OUT" "$BASE_REF" <<'EOF'
import json, os, statistics, sys

out, base_ref = sys.argv[1], sys.argv[2]
runs = {}
large = {"ours": {}, "base": {}}  # name -> times (ms) over the rounds
peaks = {"ours": {}, "base": {}}  # name -> benchmark
for name in os.listdir(out):
    with open(os.path.join(out, name)) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration" or "error_occurred" in b:
                continue
            key = b["name"].replace("/real_time", "").replace("/iterations:1", "")
            side = "base" if "_base_" in name else "ours"
            if name.startswith("large_"):
                large[side].setdefault(key, []).append(b["real_time"])
            elif name.startswith("peak_"):
                peaks[side][key] = b
            else:
                runs[key] = b

def ms(name):
    b = runs.get(name)
    if b is None:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

rows = []
def row(case, ours, ref, ref_label, unit="ms"):
    ratio = ours / ref if ours is not None and ref else None
    rows.append((case, ours, ref, ref_label, ratio, unit))

variants = ["plain", "3 cuts", "3 cuts + mirror"]
for wing, kind in ((0, "foil"), (1, "wing")):
    for n in (40, 64, 512, 2000):
        for v, label in enumerate(variants):
            target = 2000.0 if n == 2000 and v == 1 else None
            row(f"BuildModel {kind} {n}x{n} {label}",
                ms(f"BM_BuildModel/wing:{wing}/n:{n}/variant:{v}"), target,
                "target" if target else "-")
row("BuildModel 2D section N=632 + figures", ms("BM_BuildModelSection2DFigures"), None, "-")

def median(side, name):
    times = large[side].get(name)
    return statistics.median(times) if times else None

large_designs = (("foil", "plain"), ("foil", "3 cuts"), ("wing", "plain"), ("wing", "3 cuts"),
                 ("wing", "2 cuts"))
for k, (kind, label) in enumerate(large_designs):
    name = f"BM_LargeBuild/design:{k}"
    target = "; target ratio 0.75" if label == "3 cuts" else ""
    row(f"BuildModel {kind} 2000x2000 {label} vs {base_ref}", median("ours", name),
        median("base", name), f"{base_ref}, median of {len(large['base'].get(name, []))}{target}")
for k in (1, 3, 4):
    kind, label = large_designs[k]
    name = f"BM_BatchPeak/design:{k}"
    ours, base = peaks["ours"].get(name), peaks["base"].get(name)
    if ours:
        row(f"Batch peak, {kind} 2000x2000 {label} vs kept", ours["peak_MB"], ours["kept_MB"],
            "grid + final list; target ratio 2", "MB")
    if ours and base:
        row(f"Batch peak, {kind} 2000x2000 {label} vs {base_ref}", ours["peak_MB"],
            base["peak_MB"], base_ref, "MB")

for n, target in ((64, 8.0), (512, 100.0)):
    row(f"Slider step {n}x{n} 3 cuts (change to frame)", ms(f"BM_SliderStep/{n}"), target, "target")
    row(f"  of which upload + frame", ms(f"BM_SliderStepUploadAndFrame/{n}"), None, "-")
# Clicks in the window, run a fixed number of times (the count ends the name):
# ten queued at once against one, each until the window is idle again.
def clicks_ms(cuts, clicks):
    prefix = f"BM_SliderClicks/n:2000/cuts:{cuts}/clicks:{clicks}/"
    return next((ms(name) for name in runs if name.startswith(prefix)), None)
for cuts, label in ((1, "3 cuts"), (0, "plain")):
    row(f"Slider burst of ten vs one (2000x2000 {label})", clicks_ms(cuts, 10), clicks_ms(cuts, 1),
        "one click; target 3")

models = (("default_foil", "default foil"), ("foil_64_cut", "foil 64 3 cuts"),
          ("foil_512", "foil 512"))
for key, label in models:
    row(f"Surface fit, {label}", ms(f"BM_FitOurs/{key}"), ms(f"BM_FitOpenCascade/{key}"),
        "OCCT interpolation")
for fmt, ref in (("Step", "STEPControl_Writer"), ("Iges", "IGESControl_Writer")):
    for key, label in models:
        occ = ms(f"BM_{fmt}WriteOpenCascade/{key}")
        row(f"{fmt.upper()} fit + write, {label}", ms(f"BM_{fmt}PlainWriteOurs/{key}"), occ, ref)
        row(f"{fmt.upper()} save (atomic, fsync), {label}", ms(f"BM_{fmt}SaveOurs/{key}"), occ, ref)
row("STL save, 1M facets (atomic, fsync)", ms("BM_SaveStlMillionFacets"),
    ms("BM_PlainSequentialWrite"), "plain write")
row("  same bytes through the atomic file", ms("BM_AtomicWriteSameBytes"),
    ms("BM_PlainSequentialWrite"), "plain write")

width = max(len(r[0]) for r in rows)
fmt = lambda x: "-" if x is None else (f"{x:.3f}" if x < 10 else f"{x:.1f}")
print(f"| {'Case'.ljust(width)} | Ours | Reference | Ratio |")
print(f"|{'-' * (width + 2)}|-----:|----------:|------:|")
for case, ours, ref, label, ratio, unit in rows:
    ref_text = f"{fmt(ref)} {unit} ({label})" if ref is not None else label
    ratio_text = "-" if ratio is None else f"{ratio:.2f}"
    print(f"| {case.ljust(width)} | {fmt(ours)} {unit} | {ref_text} | {ratio_text} |")
print()
print(f"{os.cpu_count()} hardware threads; times are wall clock of one call.")
EOF
