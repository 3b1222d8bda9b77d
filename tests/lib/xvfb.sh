# Sourced by the scripts that run the real window: a work directory, an Xvfb of its own on a
# free display, and a clean-up that ends kyvo ($kpid) and the server whatever happens.
# fail() reports for the sourcing script, with what kyvo wrote if it ran. The window keeps its
# settings under the work directory, so no run sees another's.
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
xpid='' kpid=''
xvfb_cleanup() {
  [[ -n $kpid ]] && kill "$kpid" 2>/dev/null
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null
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
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -n1 "$work/display")
}
