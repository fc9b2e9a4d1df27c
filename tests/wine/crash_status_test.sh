#!/usr/bin/env bash
# crash_status_test.sh WINE-EXEC: what the runner makes of Wine's words on
# standard error, against a stand-in `wine` that prints a given line there
# and ends with a given exit code.  A crash Wine reports ("wine: Unhandled
# ..." or a call to an unimplemented function) never ends with exit code 0,
# even when the process itself did; any other exit code and any other text
# pass through.  A line written after the program has ended (by a process
# it left, as Wine's debugger may be) counts too.  No Wine runs: the stand-in comes first on PATH, in a prefix
# that needs no set-up.
set -u
wine_exec=$1
failures=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

mkdir -p "$dir/bin" "$dir/prefix"
touch "$dir/prefix/system.reg" "$dir/prefix/.zorv-crash-dialog-off"
cat >"$dir/bin/wine" <<'STAND_IN'
#!/bin/sh
echo "stand-in ran $1"
if [ -n "$STAND_IN_LATE" ]; then
  (sleep 0.5; printf '%s\n' "$STAND_IN_STDERR" >&2) &
elif [ -n "$STAND_IN_STDERR" ]; then
  printf '%s\n' "$STAND_IN_STDERR" >&2
fi
exit "$STAND_IN_STATUS"
STAND_IN
chmod +x "$dir/bin/wine"

unhandled='wine: Unhandled page fault on write access to 00000000 at address 00401A2B (thread 0024), starting debugger...'
unimplemented='wine: Call from 7B00F1A2 to unimplemented function msvcrt.dll._nosuch, aborting'

# id | line on standard error | the stand-in's exit code | expected exit code | reported as a crash
# | written after the stand-in ended
cases=(
  "unhandled, exit 0|$unhandled|0|70|yes"
  "unhandled after the end, exit 0|$unhandled|0|70|yes|late"
  "unhandled, exit 3|$unhandled|3|3|yes"
  "unimplemented function, exit 0|$unimplemented|0|70|yes"
  "no crash, exit 0||0|0|no"
  "no crash, exit 7||7|7|no"
  "the word elsewhere on a line|zorv: wine: Unhandled is not at the start|0|0|no"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r id line given expected crash late <<<"$entry"
  out=$(PATH="$dir/bin:$PATH" WINEPREFIX="$dir/prefix" STAND_IN_STDERR="$line" STAND_IN_STATUS="$given" \
    STAND_IN_LATE="$late" \
    "$wine_exec" probe.exe 2>"$dir/err" </dev/null)
  status=$?
  [ "$status" -eq "$expected" ] || { echo "FAIL: $id: exit $status, expected $expected"; failures=$((failures + 1)); }
  [ "$out" = "stand-in ran probe.exe" ] || { echo "FAIL: $id: standard output was '$out'"; failures=$((failures + 1)); }
  if [ -n "$line" ] && ! grep -qxF -- "$line" "$dir/err"; then
    echo "FAIL: $id: Wine's line did not reach standard error"
    failures=$((failures + 1))
  fi
  reported=no
  grep -q 'crashed' "$dir/err" && reported=yes
  [ "$reported" = "$crash" ] || { echo "FAIL: $id: reported as a crash: $reported"; failures=$((failures + 1)); }
done

[ $failures -eq 0 ] && echo "all passed"
exit $((failures != 0))
