# Sourced by the scripts that run the real window: a work directory, an Xvfb of its own on a
# free display, and a clean-up that ends kyvo ($kpid) and the server whatever happens.
# fail() reports for the sourcing script, with what kyvo wrote if it ran. The window keeps its
# settings under the work directory, so no run sees another's.
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
xpid='' kpid=''
xvfb_cleanup() {
  [[ -z $kpid ]] || kill "$kpid" 2>/dev/null || true
  [[ -z $xpid ]] || kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  [[ -s $work/kyvo.out ]] && sed 's/^/kyvo: /' "$work/kyvo.out" >&2
  exit 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
# Argument 1: the screen's size (default 1280x1024).
xvfb_start() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -n1 "$work/display")
}

# Starts openbox on the display and waits until it manages windows.
openbox_start() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "openbox did not start: $(cat "$work/openbox.log")"
}

# kyvo_start [NAME=VALUE...]: starts kyvo with that environment in $work/run (made, with a
# KYVO.CNF that picks the first driver), sets $kpid and $wid, the window's id.
kyvo_start() {
  mkdir -p "$work/run"
  printf '\0' >"$work/run/KYVO.CNF"
  (cd "$work/run" && exec env "$@" "$build/kyvo" </dev/null >"$work/kyvo.out" 2>&1) &
  kpid=$!
  wid=$(timeout 10 xdotool search --sync --name '^KYVO$' | head -n1) || fail "no window named KYVO"
}

# kyvo_ended WHAT: waits up to 10 s for kyvo to end after WHAT; its exit code must be 0.
kyvo_ended() {
  local code=0
  for _ in $(seq 100); do
    kill -0 "$kpid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$kpid" 2>/dev/null && fail "kyvo still runs 10 s after $1"
  wait "$kpid" || code=$?
  kpid=''
  ((code == 0)) || fail "kyvo ended with exit code $code after $1"
}

# Answers "Quit?" and waits for kyvo to end with exit code 0.
kyvo_quit() {
  xdotool windowfocus --sync "$wid" key Escape sleep 0.3 key y
  kyvo_ended "y to Quit?"
}

# What /proc tells of process $1: the wake-ups of all its threads (voluntary context switches)
# and its CPU time (user + system, in clock ticks).
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
