#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark against the bare floor and prints one markdown table.
#
# Start-up is measured in four settings: without a session bus address (as in a
# bare X session, where every Qt program's first show() waits for dbus-launch)
# and with a session bus started for the batch, each on plain Xvfb and under
# openbox.
#
# Usage: bench/run_bench.sh [BUILD_DIR]   (default build-bench; `make bench` builds it)
# BENCH_RUNS (start-ups per program and setting, default 31), BENCH_PHASE_RUNS
# (start-ups with the timing shim, default 10) and BENCH_EVENTS (samples per
# event kind, default 4000) change the sizes. The per-run figures go to
# BUILD_DIR/bench-log.txt. A second table splits the start-up into its phases,
# timed by the shim startup_phases.cpp preloaded into both programs.
# BENCH_ALSO="NAME:PATH ..." adds more builds of the editor to every start-up
# batch, each in rows of its own against the same floor (an older build, say, to
# see what a change gained). BENCH_SCALE=2 runs every program at that scale
# (QT_SCALE_FACTOR, a whole number; 1 unless given).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tests/harness/harness.sh
source "$here/../tests/harness/harness.sh"

build=${1:-build-bench}
runs=${BENCH_RUNS:-31}
events=${BENCH_EVENTS:-4000}
phase_runs=${BENCH_PHASE_RUNS:-10}
tools=$build/bench
log=$build/bench-log.txt
for program in "$build/dotwright" "$tools/bare_window" "$tools/startup_probe" "$tools/event_bench" \
    "$tools/libstartup_phases.so"; do
    [[ -x $program ]] || { echo "run_bench.sh: $program is missing; run make bench" >&2; exit 1; }
done

xsession_work bench
bus_pid=""

# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
scale=${BENCH_SCALE:-1}
if [[ ! $scale =~ ^[1-9][0-9]*$ ]]; then
    echo "run_bench.sh: BENCH_SCALE must be a whole number, not $scale" >&2
    exit 2
fi
((scale == 1)) || export QT_SCALE_FACTOR=$scale

# A virtual X server on a free display, the tests' own.
XSESSION_SCREEN_WIDTH=1280 XSESSION_SCREEN_HEIGHT=1024
if ! xsession_start_server "$work/x"; then
    echo "run_bench.sh: Xvfb did not start" >&2
    cat "$work/x/xvfb.log" >&2
    exit 1
fi

rows=$work/rows
: >"$rows"
: >"$log"
status=0
# A failed run still leaves its rows; the table is printed and make fails after it.
# probe LABEL GOAL: the editor against the floor, start-up within GOAL x the floor's,
# peak memory within 1.05 x.
probe() {
    echo "== start-up, $1" >>"$log"
    local also=() program
    for program in ${BENCH_ALSO:-}; do also+=("${program%%:*}:Dotwright:${program#*:}"); done
    QT_QPA_PLATFORM=xcb "$tools/startup_probe" --runs "$runs" --warmup 1 --label "$1" --goal "$2" \
        --memory-goal 1.05 "Dotwright:Dotwright:$build/dotwright" "${also[@]}" "Bare:Bare:$tools/bare_window" \
        >>"$rows" 2>>"$log" || {
        echo "run_bench.sh: a start-up run under $1 failed; see $log" >&2
        status=1
    }
}

# phases LABEL: both programs again with the timing shim preloaded; one table row
# per phase, medians of the runs (warm-up included; they need not add up).
phase_rows=$work/phase-rows
: >"$phase_rows"
phases() {
    echo "== start-up phases, $1" >>"$log"
    local shim_log=$work/phases.txt probe_log=$work/phases-probe.txt
    : >"$shim_log"
    STARTUP_PHASES_LOG=$shim_log LD_PRELOAD=$tools/libstartup_phases.so QT_QPA_PLATFORM=xcb \
        "$tools/startup_probe" --runs "$phase_runs" --warmup 1 --label "$1" \
        "Dotwright:Dotwright:$build/dotwright" "Bare:Bare:$tools/bare_window" >/dev/null 2>"$probe_log" || {
        echo "run_bench.sh: a start-up run with the timing shim under $1 failed; see $log" >&2
        status=1
    }
    cat "$probe_log" "$shim_log" >>"$log"
    awk -v label="$1" '
        function median(list,    n, values, i, j, t) {
            n = split(list, values, " ")
            if (n == 0) return "-"
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
                    t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
                }
            return sprintf("%.1f", n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2)
        }
        function add(who, what, value) { if (value >= 0) sample[who, what] = sample[who, what] " " value }
        FNR == NR { if ($2 == "run" || $2 == "warmup") total[$1] = total[$1] " " $4; next }
        $1 == "dotwright" || $1 == "bare_window" {
            who = $1 == "dotwright" ? "Dotwright" : "Bare"
            for (i = 4; i + 2 <= NF; i += 3) { begin[$i] = $(i + 1); end[$i] = $(i + 2) }
            add(who, "main", $3)
            add(who, "app", end["qapplication"] - begin["qapplication"])
            if (begin["icon"] >= 0 && end["icon"] >= 0) add(who, "icon", end["icon"] - begin["icon"])
            add(who, "a11y", end["accessibility"] - begin["accessibility"])
            add(who, "field", end["first-field"] - begin["first-field"])
            add(who, "fcinit", end["fcinit"] - begin["fcinit"])
            add(who, "loop", end["first-flush"] - begin["event-loop"])
            add(who, "flush", end["first-flush"])
        }
        END {
            split("main app icon a11y field fcinit loop", keys, " ")
            names["main"] = "main begins (since the exec): the libraries loaded and relocated"
            names["app"] = "QApplication constructor"
            names["icon"] = "window icon"
            names["a11y"] = "first accessibility update: the bridge and its session bus connection"
            names["field"] = "first field (the fonts are set up)"
            names["fcinit"] = "of which FcInit on the main thread"
            names["loop"] = "event loop to the first flush of the window image"
            for (k = 1; k <= 7; ++k)
                printf "| %s, %s | %s | %s |\n", names[keys[k]], label, median(sample["Dotwright", keys[k]]),
                    median(sample["Bare", keys[k]])
            printf "| first flush of the window image ends (since the exec), %s | %s | %s |\n", label, median(sample["Dotwright", "flush"]),
                median(sample["Bare", "flush"])
            printf "| the last grid seen by the probe (since the exec), %s | %s | %s |\n", label, median(total["Dotwright"]),
                median(total["Bare"])
        }' "$probe_log" "$shim_log" >>"$phase_rows"
}

# A session bus of the batch's own, as a desktop session has one.
start_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>>"$work/bus.log" &
    bus_pid=$!
    xsession_track "$bus_pid"
    if ! xsession_wait_for 5 test -s "$work/bus"; then
        echo "run_bench.sh: dbus-daemon did not start" >&2
        cat "$work/bus.log" >&2
        exit 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

stop_bus() {
    unset DBUS_SESSION_BUS_ADDRESS
    xsession_end "$bus_pid"
    bus_pid=""
}

# Without a bus address, as in a bare X session, libdbus runs dbus-launch in both
# programs, which finds the bus launched for the display before, or launches one;
# without dbus-launch (make bench installs it) the attempt fails faster.
no_bus="no session bus address"
command -v dbus-launch >/dev/null || no_bus="no session bus address, no dbus-launch"

probe "$no_bus, Xvfb" 1.00
phases "$no_bus, Xvfb"
start_bus
probe "session bus, Xvfb" 0.95
phases "session bus, Xvfb"
stop_bus

# The tests' window manager, on the same server.
if xsession_start_wm "$work/x" 2>>"$log"; then
    probe "$no_bus, Xvfb + openbox" 1.00
    start_bus
    probe "session bus, Xvfb + openbox" 0.95
    stop_bus
else
    echo "run_bench.sh: openbox did not start; no start-up figures with a window manager" >&2
    status=1
fi
[[ -z $XSESSION_WM ]] || xsession_end "$XSESSION_WM"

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
echo "- Qt $qt, Release build; start-up under Xvfb (xcb platform), events under the offscreen platform; scale $scale (QT_SCALE_FACTOR)"
echo "- Start-up without a session bus and with one started for the batch (dbus-daemon --session)"
echo "- Floor: the same window and work in bare Qt Widgets (bench/bare_window.cpp); ratio = Dotwright / floor: for start-up the median of the ratios of the rounds (each round runs both programs once, in turn), for events the ratio of the medians"
echo "- Each cell: median (min-max)"
echo
echo "| measure | Dotwright | floor | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
cat "$rows"
echo
echo "Start-up phases in ms, how long each took or when it came: medians of $phase_runs runs and a warm-up"
echo "with the timing shim preloaded (which adds a little time of its own; the medians need not add up)"
echo
echo "| phase | Dotwright | floor |"
echo "|---|---|---|"
cat "$phase_rows"
exit $status
