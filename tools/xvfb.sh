# Sourced by the display scripts: starts a private Xvfb on a display number of
# its own choosing (so parallel runs never collide), sets xvfb_pid and exports
# DISPLAY. Needs $work and a fail function.
#
#     start_xvfb [WxH]     the screen's size (default 1280x1024)
#     start_openbox        a window manager on that display (sets wm_pid)
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Debian's openbox with its own configuration; it is ready once it has
# announced itself on the root window.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "openbox did not start (see $work/openbox.log)"
}
