#!/bin/sh
# How the running program fares under a limit on its address space (ulimit
# -v): bench/short_address_space.sh LIMIT_KIB... runs short_address_space.tcl
# on a grid of 180,000 triangles once per limit ("unlimited" for none), one
# run after the other under an Xvfb of its own on DISPLAY_NUMBER (:87 unless
# set), and prints a line a run: the limit; how the run ended ("went on" to
# the end, "died while starting", died in the GL driver or in the program
# (gdb, when there, tells them apart), or "hung"); the "out of memory"
# reports; the small questions refused; whether the views left objects
# undrawn after File > New and opening the file again; whether the saves
# after undoing every edit and after opening again are the bytes of the
# first; and the last step reached. PROGRAM=... runs another build than
# build/zorv; KEEP=1 keeps the runs' folder (the last run's output is
# run/out.txt); OUTPUTS=folder keeps each run's output there as LIMIT.txt.
# Every 64 MiB from 1.5 GiB to 4 GiB:
#   bench/short_address_space.sh $(seq 1572864 65536 4194304)
set -e
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${PROGRAM:-build/zorv}")
display=${DISPLAY_NUMBER:-:87}
work=$(mktemp -d)
[ -n "$KEEP" ] && echo "runs in $work" || trap 'rm -rf "$work"' EXIT
python3 - "$work/grid.zv" <<'PY'
import sys
n = 300
with open(sys.argv[1], "w") as out:
    w = out.write
    w('ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nname "grid"\nnumvert %d\n' % ((n + 1) * (n + 1)))
    for j in range(n + 1):
        for i in range(n + 1):
            w("%g %g %g\n" % (-1 + 2.0 * i / n, -1 + 2.0 * j / n, 0.1 * ((i * 7 + j * 3) % 5) / 5))
    w("numsurf %d\n" % (2 * n * n))
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i
            w("SURF 0x10\nrefs 3\n%d 0 0\n%d 0 0\n%d 0 0\n" % (a, a + 1, a + n + 2))
            w("SURF 0x10\nrefs 3\n%d 0 0\n%d 0 0\n%d 0 0\n" % (a, a + n + 2, a + n + 1))
    w("kids 0\n")
PY
debugger=""
command -v gdb >/dev/null && debugger="gdb -batch -ex run -ex bt --args"
for limit in "$@"; do
    folder="$work/run"
    rm -rf "$folder"
    mkdir -p "$folder/zorv/tcl" "$folder/home"
    cp "$source_dir"/tcl/* "$folder/zorv/tcl/"
    cp "$source_dir/fontwire.zv" "$folder/zorv/"
    printf 'ZVPR 12\nshow_startup_tips 0\n' > "$folder/home/.zorvprefs"
    { echo "source $source_dir/tests/ui/harness.tcl"; echo settle; cat "$source_dir/bench/short_address_space.tcl"; } \
        > "$folder/zorv/test.tcl"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for i in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    ( cd "$folder" && ulimit -v "$limit" && DISPLAY=$display HOME="$folder/home" ZORV_HOME="$folder/zorv" \
        ZORV_TEST_SCRIPT="$folder/zorv/test.tcl" ZORV_TEST_FOLDER="$folder" ZORV_BENCH_MODEL="$work/grid.zv" \
        timeout -s INT -k 60 600 stdbuf -oL $debugger "$program" > "$folder/out.txt" 2>&1 ) || true
    kill $xvfb 2>/dev/null || true
    wait $xvfb 2>/dev/null || true
    out="$folder/out.txt"
    [ -n "$OUTPUTS" ] && mkdir -p "$OUTPUTS" && cp "$out" "$OUTPUTS/$limit.txt"
    last=$(grep -a '^STEP' "$out" | tail -1 | sed 's/^STEP //')
    reports=$(grep -a -c 'ran out of memory\|could not hold' "$out" || true)
    small=$(grep -a -c '^SMALL' "$out" || true)
    undrawn=$(grep -aq '^UNDRAWN' "$out" && echo "undrawn after opening again" || echo "all drawn")
    saves=$(grep -a '^SAVES' "$out" | sed 's/^SAVES //')
    if grep -aq '^SCENARIO-DONE' "$out"; then
        ended="went on"
    elif ! grep -aq '^STEP start' "$out"; then
        ended="died while starting"
    elif grep -aq 'LLVM ERROR' "$out"; then
        ended="died in the GL driver (its code generator)"
    elif grep -a -A4 'received signal' "$out" | grep -a '^#[0-2] ' | grep -aq 'swrast_dri\|libLLVM\|libgallium\|in ?? ()$'; then
        ended="died in the GL driver"
    elif grep -aq 'received signal SIGINT' "$out"; then
        ended="hung"
    elif grep -aq 'received signal' "$out"; then
        ended="died in the program"
    else
        ended="died ($(tail -1 "$out"))"
    fi
    printf '%s KiB\t%s\t%s out of memory\t%s small refused\t%s\tsaves: %s\tlast step: %s\n' \
        "$limit" "$ended" "$reports" "$small" "$undrawn" "${saves:-none}" "$last"
done
