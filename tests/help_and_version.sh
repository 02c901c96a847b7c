#!/usr/bin/env bash
# help_and_version.sh -- a program's --help and --version: text on standard output, status 0, and nothing else
set -u
name=${1:?usage: help_and_version.sh <name> <program>}
program=${2:?usage: help_and_version.sh <name> <program>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/elsewhere" "$work/home"
cp "$program" "$work/bin/$name"
failed=0

fail() { echo "FAIL: $*"; failed=1; }

# Runs the copy from another directory, with no display and a home of its own, so that anything it
# would start or write shows up under $work.
run() {
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_STATE_HOME \
    -u XDG_PICTURES_DIR HOME="$work/home" SDL_VIDEODRIVER=dummy timeout 60 "$work/bin/$name" "$@") \
    >"$work/out" 2>"$work/err"
}

# Arguments that would make the program do its work, with the flag among them.
case "$name" in
  gridwright) work_args=("$work/elsewhere/in.txt" "$work/elsewhere/out.grid") ;;
  mappreview) work_args=("$work/elsewhere/in.grid" "$work/elsewhere/out.png") ;;
  atlaspaint) work_args=("$work/elsewhere/out.png") ;;
  fontbake) work_args=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/elsewhere/out.fnt") ;;
  soundbake) work_args=("$work/elsewhere") ;;
  *) work_args=() ;;
esac
printf '3 1\n0 0 2 0\n' >"$work/elsewhere/in.txt"
printf '\x01\x00\x01\x00\x01' >"$work/elsewhere/in.grid"
listing() { find "$work" ! -name out ! -name err ! -name before | sort; }
listing >"$work/before"

for flag in --help --version; do
  for args in "$flag" "${work_args[*]} $flag"; do
    # shellcheck disable=SC2086  # the list is split on purpose; no argument holds a space
    run $args
    status=$?
    [ "$status" = 0 ] || fail "$name $args: exit status $status"
    [ -s "$work/err" ] && fail "$name $args: wrote to standard error: $(cat "$work/err")"
    listing | diff "$work/before" - >/dev/null ||
      fail "$name $args: files appeared: $(listing | diff "$work/before" - | grep '^>')"
    if [ "$flag" = --help ]; then
      head -n 1 "$work/out" | grep -q "^Usage: $name " || fail "$name $args: no usage line: $(cat "$work/out")"
      grep -q -- '--help ' "$work/out" && grep -q -- '--version ' "$work/out" ||
        fail "$name $args: the options are not listed: $(cat "$work/out")"
    else
      grep -qxE "$name [0-9]+\.[0-9]+\.[0-9]+" "$work/out" || fail "$name $args: not a version: $(cat "$work/out")"
    fi
  done
done

# Output that cannot be written is a failure, not a silent success.
(cd "$work/elsewhere" && "$work/bin/$name" --help >/dev/full 2>"$work/err")
status=$?
[ "$status" = 1 ] || fail "$name --help >/dev/full: exit status $status, expected 1"

[ "$failed" = 0 ] && echo "ok: $name --help and --version"
exit "$failed"
