# Sourced after xvfb.sh by the scripts that check where the window shows the screen. The
# layout as a user is promised it: the largest whole factor that fits, or "fit", the largest
# 4:3 area; centred on black. Screen pixel px of 640 covers the window pixels whose position
# times 640 / width rounds down to px.

# view_layout W H whole|fit: sets view_x view_y view_w view_h, view_k (the whole factor of
# the picture's first, sharp scaling: the next one at or above its size) and view_mask
# (convert arguments).
view_layout() {
  local W=$1 H=$2 m
  if [[ $3 == fit ]]; then
    m=$((W / 4 < H / 3 ? W / 4 : H / 3))
    view_w=$((4 * m)) view_h=$((3 * m))
  else
    m=$((W / 640 < H / 480 ? W / 640 : H / 480))
    ((m >= 1)) || m=1
    view_w=$((640 * m)) view_h=$((480 * m))
  fi
  view_k=$(((view_w + 639) / 640))
  view_x=$(((W - view_w) / 2)) view_y=$(((H - view_h) / 2))
  view_W=$W view_H=$H
  # The memory figure in the status bar is the real machine's: left out of every comparison.
  view_mask=(-fill black -draw "rectangle $((view_x + 470 * view_w / 640)),$((view_y + 2 * view_h / 480)) \
$((view_x + 600 * view_w / 640 - 1)),$((view_y + 17 * view_h / 480 - 1))")
}

# The middle of the window pixels that show pixel $1 of $2 over $3.
view_mid() {
  local lo=$((($1 * $3 + $2 - 1) / $2)) hi=$(((($1 + 1) * $3 + $2 - 1) / $2 - 1))
  ((hi >= lo)) || hi=$lo
  echo $(((lo + hi) / 2))
}
# view_at PX PY: the window point in the middle of screen pixel (PX, PY).
view_at() { echo $((view_x + $(view_mid "$1" 640 "$view_w"))) $((view_y + $(view_mid "$2" 480 "$view_h"))); }

# view_act STEP: the kyvo-play step (move, click, a horizontal drag, key, type) done by xdotool
# in window $wid, as a hand does it.
view_act() {
  local verb=$1 x
  shift
  case $verb in
    move) xdotool mousemove --window "$wid" $(view_at "$1" "$2") ;;
    # The pointer arrives before the click (a program that polls draws the pointer, then
    # reads the button).
    click) xdotool mousemove --window "$wid" $(view_at "$1" "$2") sleep 0.1 click 1 ;;
    drag)  # one pixel at a time, slowly enough for every cell to be seen
      [[ $2 == "$4" ]] || fail "only horizontal drags"
      local chain=(mousemove --window "$wid" $(view_at "$1" "$2") mousedown 1 sleep 0.05)
      for ((x = $1 + 1; x <= $3; x++)); do chain+=(mousemove --window "$wid" $(view_at "$x" "$2") sleep 0.01); done
      xdotool "${chain[@]}" mouseup 1 ;;
    key) xdotool windowfocus --sync "$wid" key "$(view_key "$1")" ;;
    type) xdotool windowfocus --sync "$wid" type "$*" ;;
    *) fail "unknown step $verb" ;;
  esac
}
# The X key name of a kyvo-play key name.
view_key() {
  case $1 in
    Esc) echo Escape ;;
    Enter) echo Return ;;
    Ctrl+?) echo "ctrl+${1#Ctrl+}" | tr '[:upper:]' '[:lower:]' ;;
    '?') echo question ;;
    +) echo plus ;;
    *) echo "$1" ;;
  esac
}

window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
window_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'
}
# view_window WID whole|fit: view_layout for the window's size now (view_W view_H).
view_window() {
  local W H
  read -r W H <<<"$(window_size "$1")"
  view_layout "$W" "$H" "$2"
}
# window_becomes WANT WHAT: waits until window $wid has the size "W H", or the size and
# place "W H X Y", of WANT.
window_becomes() {
  local want=($1) now=''
  for _ in $(seq 50); do
    now=$(window_size "$wid")
    ((${#want[@]} == 2)) || now+=" $(window_place "$wid")"
    [[ $now == "$1" ]] && return 0
    sleep 0.05
  done
  fail "$2: the window is '$now', not '$1'"
}

# view_shots STEPS: kyvo-play runs the script STEPS in a folder of its own; the screens its
# shot steps write are what the window is to show after the same input.
view_shots() {
  mkdir -p "$work/play"
  printf '\0' >"$work/play/KYVO.CNF"
  printf '%s\n' "$1" >"$work/steps"
  "$build/kyvo-play" --cwd "$work/play" "$work/steps" >/dev/null || fail "kyvo-play failed"
}

# view_expected WANT OUT: kyvo-play's 640 x 480 shot as the window should show it in the
# current layout. Fit scaling is the sharp first scaling by view_k, then linear filtering down
# (each window pixel sampled between the four nearest, as ImageMagick's interpolated resize).
view_expected() {
  local scaled=(-sample "$((100 * view_k))%")
  ((view_w == 640 * view_k && view_h == 480 * view_k)) ||
    scaled+=(-interpolate Bilinear -interpolative-resize "${view_w}x${view_h}!")
  convert -size "${view_W}x${view_H}" xc:black \( "$1" "${scaled[@]}" \) \
    -geometry "+$view_x+$view_y" -composite "${view_mask[@]}" "$2"
}

# view_expect WID WANT WHAT: waits until the window shows WANT as laid out now. Fit pictures
# may differ from ImageMagick's filter by rounding: a pixel counts when off by more than 2 %.
view_expect() {
  local diff='' fuzz=0
  ((view_w == 640 * view_k)) || fuzz=2
  view_expected "$2" "$work/want-now.png"
  for _ in $(seq 50); do
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" "${view_mask[@]}" "$work/got.png"
    diff=$(compare -fuzz "$fuzz%" -metric AE "$work/got.png" "$work/want-now.png" null: 2>&1 || true)
    [[ $diff == 0 ]] && return 0
    sleep 0.2
  done
  local keep="${build:-.}/$(basename "$0" .sh)-failed"
  mkdir -p "$keep"
  cp "$work/shot.png" "$work/want-now.png" "$keep/"
  fail "$3: the window differs in $diff pixels (see $keep)"
}
