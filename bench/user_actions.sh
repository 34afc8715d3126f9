#!/bin/sh
# Times what a user does to a big model in the running program (see
# user_actions.tcl): bench/user_actions.sh MODEL.zv [PROGRAM] [DISPLAY] (PROGRAM: build/zorv
# unless given). ACTIONS=NAME.tcl runs that script of bench/ instead (hull_actions.tcl).
# Starts its own Xvfb on DISPLAY (:86 unless given) and prints one line an
# action.
set -e
model=$(realpath "$1")
program=$(realpath "${2:-build/zorv}")
display=${3:-:86}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
folder=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$folder"' EXIT
mkdir -p "$folder/zorv/tcl" "$folder/home"
cp "$source_dir"/tcl/* "$folder/zorv/tcl/"
cp "$source_dir/fontwire.zv" "$folder/zorv/"
printf 'ZVPR 12\nshow_startup_tips 0\n' > "$folder/home/.zorvprefs"
actions=${ACTIONS:-user_actions.tcl}
{ echo "source $source_dir/tests/ui/harness.tcl"; echo settle; cat "$source_dir/bench/actions_timing.tcl" \
    "$source_dir/bench/$actions"; } > "$folder/zorv/test.tcl"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
cd "$folder"
DISPLAY=$display HOME="$folder/home" ZORV_HOME="$folder/zorv" ZORV_TEST_SCRIPT="$folder/zorv/test.tcl" \
    ZORV_TEST_FOLDER="$folder" ZORV_BENCH_MODEL="$model" "$program" 2>&1 | grep --line-buffered -E "ACTION|BOX|FAIL|rror"
