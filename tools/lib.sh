# Sourced by the tools' scripts: a private X display, a private sound
# server, the program started on a card, asked to close and waited for, and
# one EXIT trap that undoes what was started. Each script keeps its own
# `set -euo pipefail`, and defines `fail MESSAGE` (print, exit 1) and `top`
# (the repository); the display and program functions also want `work` (the
# script's folder for its files) and `build` (the build folder).
#
#     . "$top/tools/lib.sh"

# --- cleaning up ---------------------------------------------------------------

_lib_exit_commands=()

# at_exit COMMAND [ARG...]: runs the command when the script exits, for any
# reason; the commands run newest first (the program goes before the display
# it is on), each even when one before it failed, and a command registered
# twice runs once. They leave the script's exit status alone.
at_exit() {
  local command c
  printf -v command '%q ' "$@"
  for c in "${_lib_exit_commands[@]}"; do
    [ "$c" = "$command" ] && return 0
  done
  _lib_exit_commands=("$command" "${_lib_exit_commands[@]}")
  trap _lib_run_exit_commands EXIT
}
_lib_run_exit_commands() {
  local c
  # Within `||` a failing command stops neither its function (errexit is off
  # there) nor the trap, whose own failure would become the exit status.
  for c in "${_lib_exit_commands[@]}"; do
    eval "$c" || true
  done
}

# --- checks --------------------------------------------------------------------

# require_tools TOOL...: fails naming the first tool that is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash tools/setup.sh --test)"
  done
}

# require_built PROGRAM...: fails naming the first program (a path under
# $build) that is not built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$build/$program" ] || fail "$build/$program is not built"
  done
}

# --- the display ---------------------------------------------------------------

# start_xvfb [WxH]: a private Xvfb (default 1280x1024) on a display number of
# its own choosing, so that parallel runs never collide; exports DISPLAY and
# sets xvfb_pid. Its log is $work/xvfb.log; it is killed at exit.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  at_exit _lib_kill xvfb_pid
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# start_openbox: Debian's openbox with its own configuration on that display,
# ready once it has announced itself on the root window; sets wm_pid. Its log
# is $work/openbox.log; it is killed at exit, before the display.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  at_exit _lib_kill wm_pid
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "openbox did not start (see $work/openbox.log)"
}

# _lib_kill VARIABLE [SIGNAL]: kills the process whose id the variable holds
# now, if it holds one.
_lib_kill() {
  local pid=${!1:-}
  [ -z "$pid" ] || kill -"${2:-TERM}" "$pid" 2>/dev/null
}

# --- the sound server ----------------------------------------------------------

# start_pulse [DIR [LOG]]: a PulseAudio server of our own with a null sink,
# vm_null, whatever the caller has: its runtime files in DIR (default a new
# temporary folder, removed again), its log in LOG (default DIR/log).
# Exports PULSE_SERVER and sets pulse_dir; at exit the server is stopped and
# waited for. Returns 1, with nothing left running, where pulseaudio is
# missing or does not start.
start_pulse() {
  local dir=${1:-} log
  command -v pulseaudio >/dev/null 2>&1 || return 1
  _lib_pulse_temporary=""
  if [ -z "$dir" ]; then
    dir=$(mktemp -d)
    _lib_pulse_temporary=yes
  fi
  mkdir -p "$dir"
  log=${2:-$dir/log}
  if ! XDG_RUNTIME_DIR="$dir" pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
       -L module-native-protocol-unix -L "module-null-sink sink_name=vm_null" --log-target=file:"$log"; then
    [ -z "$_lib_pulse_temporary" ] || rm -rf "$dir"
    return 1
  fi
  pulse_dir=$dir
  export PULSE_SERVER="unix:$dir/pulse/native"
  at_exit _lib_stop_pulse
}

# --kill returns before the server has gone: removing its folder while it
# still tidies up there can fail.
_lib_stop_pulse() {
  local pid
  pid=$(cat "$pulse_dir/pulse/pid" 2>/dev/null || true)
  XDG_RUNTIME_DIR="$pulse_dir" pulseaudio --kill 2>/dev/null
  for _ in $(seq 50); do
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "$_lib_pulse_temporary" ] || rm -rf "$pulse_dir"
}

# --- the program ---------------------------------------------------------------

# Settings for a run of the program built with the sanitizers, as NAME=VALUE
# for start_program (or export). GTK and fontconfig keep their caches to the
# end of the process, so no leak report. UndefinedBehaviorSanitizer keeps all
# its checks, vptr included, on our code; one place is spared by a
# suppression (tools/ubsan.supp), not by switching the check off:
# JavaScriptCore, built without RTTI, releases its shared_ptrs through the
# copy of libstdc++'s control-block code (std::_Sp_counted_base) that our
# program exports, where the vptr check cannot see its types and reports
# falsely after a few changes of row.
asan_no_leaks="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
ubsan_suppressed="UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}suppressions=$top/tools/ubsan.supp:print_stacktrace=1"

# start_program CARD DIR OUT [NAME=VALUE...]: $build/velmorastine in the
# background, in CARD as its drive E: and DIR as drive C:, with its registry
# store and its one-instance lock in DIR, on $DISPLAY whatever display the
# caller's settings name, its input from /dev/null and its output in OUT; the
# NAME=VALUE settings are exported to it alone. Sets program_pid; at exit a
# program still running gets program_kill_signal (TERM unless set).
start_program() {
  local card=$1 dir=$2 out=$3
  shift 3
  (
    cd "$card"
    export VELMORASTINE_DRIVES="E=$card:removable;C=$dir"
    export VELMORASTINE_REGISTRY="$dir/registry"
    export VELMORASTINE_MUTEX_DIR="$dir"
    unset VELMORASTINE_DISPLAY VELMORASTINE_SCREEN WAYLAND_DISPLAY
    [ $# -eq 0 ] || export "$@"
    exec "$build/velmorastine" </dev/null >"$out" 2>&1
  ) &
  program_pid=$!
  at_exit _lib_kill_program
}
_lib_kill_program() { _lib_kill program_pid "${program_kill_signal:-TERM}"; }

# wait_program SECONDS: waits, with that bound, for the program to end. Once
# it has: sets program_status to its exit status, clears program_pid. Returns
# 1 while it still runs (program_pid stays, for the exit to kill it).
wait_program() {
  program_status=""
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      program_status=0
      wait "$program_pid" || program_status=$?
      program_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# close_program INFO SECONDS: asks the program to close its main window as a
# window manager would (tools/xclose, the window named by the "xid" line of
# INFO, the presenter's dump of the main window), then wait_program SECONDS.
close_program() {
  local xid
  xid=$(awk '$1 == "xid" { print $2 }' "$1")
  [ -n "$xid" ] || fail "the program did not say which X window is the main window"
  "$build/tools/xclose/xclose" "$xid" || exit # as errexit would, called within ||
  wait_program "$2"
}

# sanitizer_report OUT: true when the program's output holds a report of
# AddressSanitizer or UndefinedBehaviorSanitizer.
sanitizer_report() { grep -q "ERROR: AddressSanitizer\|runtime error:" "$1"; }

# dump_stacks FILE: the stacks of the running program's threads into FILE,
# for the report of a hang. Returns 1 where gdb is missing.
dump_stacks() {
  command -v gdb >/dev/null || return 1
  timeout 60 gdb -p "$program_pid" -batch -ex "thread apply all bt" >"$1" 2>&1 || true
}
