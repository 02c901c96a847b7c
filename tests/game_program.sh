#!/usr/bin/env bash
# game_program.sh -- the delvora program's failure reports: message, log line and exit status, without a display
set -u
program=${1:?usage: game_program.sh <delvora program> <run tree>}
run=${2:?usage: game_program.sh <delvora program> <run tree>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/data" "$work/elsewhere"
cp "$program" "$work/game/delvora"
passed=0
failed=0

# Runs the copied program from another directory with no display, so the error box cannot be shown
# and the text goes to standard error; SDL draws nowhere (its dummy driver) unless told otherwise
# (driver "none": SDL chooses for itself).
# Expects exit status 1 and the text in both places.
expect_failure() {
  local name=$1 text=$2 driver=${3:-dummy} status ok=1
  local driver_env=(SDL_VIDEODRIVER="$driver")
  [ "$driver" = none ] && driver_env=(-u SDL_VIDEODRIVER)
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "${driver_env[@]}" timeout 60 "$work/game/delvora") \
    >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" != 1 ]; then
    echo "$name: exit status $status, expected 1"; ok=0
  fi
  if ! grep -qF "$text" "$work/err" || ! grep -q 'GetLastError=[0-9]' "$work/err"; then
    echo "$name: standard error lacks '$text' and its error code:"; cat "$work/err"; ok=0
  fi
  if ! grep -qF "EXCEPTION: $text" "$work/game/game.log"; then
    echo "$name: game.log lacks 'EXCEPTION: $text':"; cat "$work/game/game.log"; ok=0
  fi
  if [ "$ok" = 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# A configuration that is no regular file is missing, said in the log, instead of read forever.
ln -s /dev/zero "$work/game/game.cfg"
expect_failure "game.cfg links to /dev/zero" "data/MapTexture setting not found in game.cfg"
if ! grep -qxF "Cannot read game.cfg: it is not a regular file" "$work/game/game.log"; then
  echo "game.cfg links to /dev/zero: game.log does not say why:"; cat "$work/game/game.log"
  passed=$((passed - 1)); failed=$((failed + 1))
fi
rm "$work/game/game.cfg"

printf '[system]\nScreenWidth=640\n' >"$work/game/game.cfg"
expect_failure "no MapTexture" "data/MapTexture setting not found in game.cfg"

printf '[data]\nMapTexture=tiles.png\n' >"$work/game/game.cfg"
expect_failure "no MapGrid" "data/MapGrid setting not found in game.cfg"

printf '[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n' >"$work/game/game.cfg"
expect_failure "no window" "Game start error: nonesuch not available" nonesuch
expect_failure "no display" "Game start error: no display available" none
expect_failure "no texture" "Cannot load map texture"

cp "$run/data/tiles.png" "$work/game/data/tiles.png"
expect_failure "no grid" 'Cannot load grid from data\demo.grid'

printf '\x40\x00\x30\x00\x01' >"$work/game/data/demo.grid"
expect_failure "short grid" "Cannot read grid dimentions"

# Only a regular file is a grid; a pipe with no writer is refused at once, not waited on.
mkdir "$work/game/data/folder.grid"
printf '[data]\nMapTexture=tiles.png\nMapGrid=folder.grid\n' >"$work/game/game.cfg"
expect_failure "grid is a directory" 'Cannot load grid from data\folder.grid'
mkfifo "$work/game/data/pipe.grid"
printf '[data]\nMapTexture=tiles.png\nMapGrid=pipe.grid\n' >"$work/game/game.cfg"
expect_failure "grid is a pipe" 'Cannot load grid from data\pipe.grid'

# A log that is no regular file is refused at once, with one line on standard error, and the game goes
# on without it.
rm -f "$work/game/game.log"
mkfifo "$work/game/game.log"
printf '[data]\nMapTexture=tiles.png\n' >"$work/game/game.cfg"
(cd "$work/elsewhere" && env -u DISPLAY SDL_VIDEODRIVER=dummy timeout 20 "$work/game/delvora") >"$work/out" 2>"$work/err"
status=$?
if [ "$status" = 1 ] && grep -qxF "Cannot write $work/game/game.log: it is not a regular file; the game goes on without a log" "$work/err" &&
    grep -qF "data/MapGrid setting not found in game.cfg" "$work/err"; then
  passed=$((passed + 1))
else
  echo "game.log is a pipe: exit status $status (expected 1), standard error:"; cat "$work/err"; failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
