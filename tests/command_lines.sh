#!/usr/bin/env bash
# command_lines.sh -- every program's command line as a table: options in each position, `--`, unknown
# options and too many arguments; for each row the exit status, the first line of standard error and
# the files that exist afterwards
set -u
bin=${1:?usage: command_lines.sh <directory of the programs> <TrueType face>}
face=${2:?usage: command_lines.sh <directory of the programs> <TrueType face>}
bin=$(cd "$bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
rows=0

# One row: program, arguments (split on spaces), status, first line of standard error ("" for none),
# and the files in the working directory afterwards, sorted, space-separated. Each row starts from a
# directory holding in.txt (a description), in.grid (a grid) and face.ttf.
row() {
  local program=$1 args=$2 want_status=$3 want_error=$4 want_files=$5
  local dir="$work/run$rows"
  rows=$((rows + 1))
  mkdir -p "$dir"
  printf '3 1\n0 0 2 0\n' >"$dir/in.txt"
  printf '\x02\x00\x01\x00\x01\x01' >"$dir/in.grid"
  cp "$face" "$dir/face.ttf"
  # shellcheck disable=SC2086  # the arguments are split on purpose; none holds a space
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$dir" SDL_VIDEODRIVER=dummy \
    timeout 60 "$bin/$program" $args >/dev/null 2>"$work/err")
  local status=$? error files
  error=$(head -n 1 "$work/err")
  files=$(cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  [ "$status" = "$want_status" ] || { echo "FAIL: $program $args: status $status, expected $want_status"; failed=1; }
  [ "$error" = "$want_error" ] || { echo "FAIL: $program $args: stderr '$error', expected '$want_error'"; failed=1; }
  [ "$files" = "$want_files" ] || { echo "FAIL: $program $args: files '$files', expected '$want_files'"; failed=1; }
}

given="face.ttf in.grid in.txt"
gw_usage="Usage: gridwright [--all-errors] <map description file (input)> <grid file (output)>"

# gridwright: --all-errors anywhere; extra arguments ignored; the classic usage for too few.
row gridwright "--all-errors in.txt out.grid" 0 "" "$given out.grid"
row gridwright "in.txt --all-errors out.grid" 0 "" "$given out.grid"
row gridwright "in.txt out.grid --all-errors" 0 "" "$given out.grid"
row gridwright "in.txt out.grid extra" 0 "" "$given out.grid"
row gridwright "-- in.txt --out.grid" 0 "" "--out.grid $given"
row gridwright "--bogus in.txt out.grid" 2 "ERROR: unknown option --bogus" "$given"
row gridwright "in.txt out.grid --bogus" 2 "ERROR: unknown option --bogus" "$given"
row gridwright "in.txt" 2 "Usage: $bin/gridwright <map description file (input)> <grid file (output)>" "$given"
row gridwright "--all-errors in.txt" 2 "Usage: $bin/gridwright <map description file (input)> <grid file (output)>" "$given"
row gridwright "-- --all-errors out.grid" 3 "ERROR: cannot open input file --all-errors" "$given"
# gridwright --check: the description alone, no grid written; a classic map passes.
row gridwright "--check in.txt" 0 "" "$given"
row gridwright "in.txt --check out.grid" 0 "" "$given"
row gridwright "--check" 2 "Usage: $bin/gridwright --check <map description file>" "$given"
row gridwright "--check missing.txt" 3 "ERROR: cannot open input file missing.txt" "$given"

# mappreview: --scale and its number anywhere; at most three files.
row mappreview "in.grid --scale 2 out.png" 0 "" "$given out.png"
row mappreview "--scale 2 in.grid out.png" 0 "" "$given out.png"
row mappreview "in.grid out.png --scale 2" 0 "" "$given out.png"
row mappreview "-- in.grid --out.png" 0 "" "--out.png $given"
row mappreview "in.grid out.png --bogus" 2 "ERROR: unknown option --bogus" "$given"
row mappreview "in.grid in.grid in.grid out.png" 2 "ERROR: too many arguments: out.png" "$given"
row mappreview "in.grid" 1 "ERROR: expected <grid file> [<tile atlas>] <out.png> [--scale N]" "$given"

# atlaspaint: --icon anywhere; one file.
row atlaspaint "--icon icon.png" 0 "" "face.ttf icon.png in.grid in.txt"
row atlaspaint "icon.png --icon" 0 "" "face.ttf icon.png in.grid in.txt"
row atlaspaint "-- --help" 0 "" "--help $given"
row atlaspaint "--bogus atlas.png" 2 "ERROR: unknown option --bogus" "$given"
row atlaspaint "atlas.png icon.png" 2 "ERROR: too many arguments: icon.png" "$given"
row atlaspaint "" 2 "Usage: $bin/atlaspaint [--icon] <atlas or icon PNG (output)>" "$given"
row atlaspaint "x.jpg" 1 'ERROR: cannot write x.jpg: the picture'"'"'s name must end in .png, not ".jpg"' "$given"
row atlaspaint "--icon x.JPEG" 1 'ERROR: cannot write x.JPEG: the picture'"'"'s name must end in .png, not ".JPEG"' "$given"
row atlaspaint "X.PNG" 0 "" "X.PNG $given"

# fontbake: its numbers anywhere; two files.
row fontbake "--size 12 face.ttf out.fnt" 0 "" "$given out.fnt out.png"
row fontbake "face.ttf --size 12 out.fnt" 0 "" "$given out.fnt out.png"
row fontbake "face.ttf out.fnt --size 12" 0 "" "$given out.fnt out.png"
row fontbake "face.ttf out.fnt --colour red" 2 "ERROR: unknown option --colour" "$given"
row fontbake "face.ttf out.fnt extra" 2 "ERROR: too many arguments: extra" "$given"
row fontbake "face.ttf" 1 "ERROR: usage: fontbake [--size PX] [--first CODE] [--last CODE] [--padding PX] [--outline PX] FONT OUT.fnt" "$given"

# delvora: stops at a usage error before it opens a window or writes a log.
row delvora "--foo" 2 "ERROR: unknown option --foo" "$given"
row delvora "in.grid --foo" 2 "ERROR: unknown option --foo" "$given"
row delvora "in.grid in.txt" 2 "ERROR: too many arguments: in.txt" "$given"

# The second line of a usage error is the usage.
(cd "$work" && "$bin/gridwright" --bogus a b 2>&1 | sed -n 2p) | grep -qxF "$gw_usage" ||
  { echo "FAIL: gridwright --bogus: the second line is not the usage"; failed=1; }

[ "$failed" = 0 ] && echo "ok: $rows command lines"
exit "$failed"
