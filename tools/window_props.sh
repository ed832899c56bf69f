# Sourced by the display scripts: what a window tells the window manager,
# and what a window manager made of it, read with xprop. Needs DISPLAY.
#
#     . tools/window_props.sh
#     window_props 0x400011
#
# prints one fact a line (a fact the window does not carry is left out):
#
#     transient_for 0x400003          the window it belongs to (WM_TRANSIENT_FOR)
#     type UTILITY                    _NET_WM_WINDOW_TYPE, without its prefix
#     state SKIP_TASKBAR ABOVE        _NET_WM_STATE, without its prefix
#     functions MOVE CLOSE            what the Motif hints let the user do
#     decorations BORDER TITLE        the frame the Motif hints ask for
#     actions CLOSE MOVE MINIMIZE     _NET_WM_ALLOWED_ACTIONS (set by a window
#                                     manager, not by the program)
#
# Under openbox, which keeps close and minimise whatever the Motif hints say,
# "actions" still lists them; "functions" is what the program asked for.

# The value part of an xprop line "NAME(TYPE) = a, b, c", commas removed.
_window_prop() { # ID NAME
  xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p' | tr -d ','
}

# The names of the bits set in a number: BITS NAME1 NAME2 ... (bit 0 first).
_window_bits() {
  local value=$1 bit=1 out=""
  shift
  for name in "$@"; do
    [ $((value & bit)) -ne 0 ] && out="$out $name"
    bit=$((bit * 2))
  done
  echo "${out# }"
}

window_props() { # ID
  local id=$1 value flags
  value=$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$value" ] && echo "transient_for $value"
  value=$(_window_prop "$id" _NET_WM_WINDOW_TYPE)
  [ -n "$value" ] && echo "type $(echo $value | sed 's/_NET_WM_WINDOW_TYPE_//g')"
  value=$(_window_prop "$id" _NET_WM_STATE)
  echo "state $(echo $value | sed 's/_NET_WM_STATE_//g')"
  # flags, functions, decorations, input mode, status
  read -r flags functions decorations _ <<<"$(_window_prop "$id" _MOTIF_WM_HINTS)"
  if [ -n "${flags:-}" ]; then
    [ $((flags & 1)) -ne 0 ] &&
      echo "functions $(_window_bits "$((functions))" ALL RESIZE MOVE MINIMIZE MAXIMIZE CLOSE)"
    [ $((flags & 2)) -ne 0 ] &&
      echo "decorations $(_window_bits "$((decorations))" ALL BORDER RESIZEH TITLE MENU MINIMIZE MAXIMIZE)"
  fi
  value=$(_window_prop "$id" _NET_WM_ALLOWED_ACTIONS)
  [ -n "$value" ] && echo "actions $(echo $value | sed 's/_NET_WM_ACTION_//g; s/_OB_WM_ACTION_//g')"
  return 0
}
