# Sourced by the installation tests, with check.sh: the files an installation should hold,
# and a short run of its kyvo-play.
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# The files of an installation, relative to its prefix, one a line and sorted.
installed_files() {
  local p s
  {
    for p in kyvo kyvo-play kyvo-convert kyvo-launch; do
      echo "bin/$p"
      echo "share/man/man1/$p.1.gz"
    done
    for s in 16 32 48 64 128; do echo "share/icons/hicolor/${s}x$s/apps/kyvo.png"; done
    echo share/applications/kyvo.desktop
    echo share/metainfo/example.kyvo.kyvo.metainfo.xml
    echo share/doc/kyvo/copyright
    echo share/doc/kyvo/changelog.gz
  } | LC_ALL=C sort
}

# Runs a short script with the kyvo-play of an installation in a folder of its own:
# start, take 16x16, one shot. Prints nothing and succeeds when the shot is a 640x480 PNG.
play_runs() {
  local play=$1 dir=$work/play
  mkdir -p "$dir"
  printf 'key 1\nclick 320 150\nshot shot.png\n' >"$dir/short.play"
  (cd "$dir" && "$play" --cwd "$dir" --env PATH= short.play -- /C >/dev/null 2>&1)
  [ "$(identify -format '%m %w %h' "$dir/shot.png" 2>/dev/null)" = "PNG 640 480" ]
}
