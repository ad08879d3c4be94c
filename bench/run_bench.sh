#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark against the bare floor and prints one markdown table.
#
# Usage: bench/run_bench.sh [BUILD_DIR]   (default build-bench; `make bench` builds it)
# BENCH_RUNS (start-ups per program and setting, default 20) and BENCH_EVENTS
# (samples per event kind, default 4000) change the sizes. The per-run figures go
# to BUILD_DIR/bench-log.txt.
set -euo pipefail

build=${1:-build-bench}
runs=${BENCH_RUNS:-20}
events=${BENCH_EVENTS:-4000}
tools=$build/bench
log=$build/bench-log.txt
for program in "$build/dotwright" "$tools/bare_window" "$tools/startup_probe" "$tools/event_bench"; do
    [[ -x $program ]] || { echo "run_bench.sh: $program is missing; run make bench" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE

# A virtual X server on a free display, told back through a file descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "run_bench.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")

rows=$work/rows
: >"$rows"
: >"$log"
status=0
# A failed run still leaves its rows; the table is printed and make fails after it.
probe() {
    echo "== start-up, $1" >>"$log"
    QT_QPA_PLATFORM=xcb "$tools/startup_probe" --runs "$runs" --warmup 1 --label "$1" \
        "Dotwright:Dotwright:$build/dotwright" "Bare:Bare:$tools/bare_window" >>"$rows" 2>>"$log" || {
        echo "run_bench.sh: a start-up run under $1 failed; see $log" >&2
        status=1
    }
}

probe "Xvfb, no window manager"

openbox --sm-disable >>"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready=""
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_ready=1; break; }
    sleep 0.05
done
if [[ -n $wm_ready ]]; then
    probe "Xvfb + openbox"
else
    echo "run_bench.sh: openbox did not start; no start-up figures with a window manager" >&2
    status=1
fi
kill "$wm_pid" && wait "$wm_pid" 2>/dev/null || true
wm_pid=""

echo "== events, offscreen" >>"$log"
QT_QPA_PLATFORM=offscreen "$tools/event_bench" --events "$events" >>"$rows" 2>>"$log" || {
    echo "run_bench.sh: the event bench missed inputs or failed; see $log" >&2
    status=1
}

cpu=$(grep -m1 '^model name' /proc/cpuinfo | sed 's/^[^:]*: *//')
qt=$(QT_QPA_PLATFORM=offscreen "$tools/event_bench" --qt-version 2>/dev/null)
echo "## Dotwright benchmarks"
echo
echo "- Machine: ${cpu:-unknown CPU}, $(nproc) cores available; $(uname -sr)"
echo "- Qt $qt, Release build; start-up under Xvfb (xcb platform), events under the offscreen platform"
echo "- Floor: the same window and work in bare Qt Widgets (bench/bare_window.cpp); ratio = Dotwright / floor, medians"
echo "- Each cell: median (min-max)"
echo
echo "| measure | Dotwright | floor | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
cat "$rows"
exit $status
