#!/usr/bin/env bash
# gridwright_full_disk.sh -- gridwright on a full file system: the error and its status as for any failed
# write, the old grid kept whole, and no temporary file left. Needs a small tmpfs of its own, mounted in a
# mount namespace; where none can be made the test is skipped.
set -u
gridwright=${1:?usage: gridwright_full_disk.sh <gridwright program>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '8 6\n0 0 5 0 5 5\n' >"$work/old.txt"
printf '300 300\n0 0 299 0 299 299\n' >"$work/big.txt"
"$gridwright" "$work/old.txt" "$work/old.grid" || { echo "1 failed: the old grid does not compile"; exit 1; }

# Run inside the namespace: mounts a 64 KiB tmpfs on $work/disk, fills it, and compiles over the old grid.
inside() {
  mkdir -p "$work/disk"
  mount -t tmpfs -o size=64k tmpfs "$work/disk" || exit 77
  cp "$work/old.grid" "$work/disk/map.grid"
  dd if=/dev/zero of="$work/disk/filler" bs=4k 2>/dev/null
  "$gridwright" "$work/big.txt" "$work/disk/map.grid" 2>"$work/err"
  echo "$?" >"$work/status"
  cmp -s "$work/old.grid" "$work/disk/map.grid" && echo kept >"$work/kept"
  ls -A "$work/disk" >"$work/left"
}
export -f inside
export work gridwright
if [ "$(id -u)" = 0 ]; then
  unshare --mount bash -c inside
else
  unshare --mount --map-root-user bash -c inside
fi 2>"$work/unshare.err"
status=$?
if [ "$status" != 0 ] || [ ! -e "$work/status" ]; then
  echo "skipped: no small tmpfs could be mounted here ($(head -c 200 "$work/unshare.err"))"
  echo "0 passed, 0 failed, 1 skipped"
  exit 0
fi
failed=0
[ "$(cat "$work/status")" = 10 ] || { echo "exit status $(cat "$work/status"), expected 10"; failed=1; }
grep -qxF "ERROR: cannot write grid file $work/disk/map.grid: No space left on device" "$work/err" ||
  { echo "the message is not the write error:"; cat "$work/err"; failed=1; }
[ -e "$work/kept" ] || { echo "the old grid was not kept whole"; failed=1; }
[ "$(cat "$work/left")" = "$(printf 'filler\nmap.grid')" ] || { echo "files left: $(cat "$work/left" | xargs)"; failed=1; }
echo "$((1 - failed)) passed, $failed failed"
exit "$failed"
