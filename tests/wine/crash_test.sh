#!/usr/bin/env bash
# crash_test.sh PROBE.exe WINE-EXEC: a program that crashes under Wine ends
# its run at once, with a failing exit code, Wine's "Unhandled" line and the
# debugger's backtrace, on the main thread and on a second one (where Wine
# alone may report exit code 0); exit codes of programs that do not crash
# pass through; killing the runner ends the program.
set -u
probe=$1 wine_exec=$2
failures=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for mode in main thread; do
  start=$SECONDS
  timeout 60 "$wine_exec" "$probe" "$mode" >"$out" 2>"$err" </dev/null
  status=$?
  took=$((SECONDS - start))
  echo "== $mode: exit $status after ${took} s"
  [ $status -ne 0 ] || fail "$mode: a crash ended with exit code 0"
  [ $status -ne 124 ] || fail "$mode: the crash ran into the time-out (a dialog waits?)"
  [ $took -lt 30 ] || fail "$mode: the crash took $took s to end"
  grep -q '^wine: Unhandled page fault' "$err" || fail "$mode: no Unhandled line on standard error"
  grep -q "crashed" "$err" || fail "$mode: the runner did not say the program crashed"
  grep -q '^Backtrace:' "$out" || fail "$mode: no backtrace"
  [ $failures -eq 0 ] || { echo "-- stdout"; head -20 "$out"; echo "-- stderr"; cat "$err"; }
done

for code in 0 7; do
  "$wine_exec" "$probe" exit "$code" >"$out" 2>"$err" </dev/null
  status=$?
  [ $status -eq "$code" ] || fail "exit $code came back as $status"
  grep -q "^crash_probe exit" "$out" || fail "exit $code: standard output lost"
  ! grep -q crashed "$err" || fail "exit $code: reported as a crash"
done

# A test that kills its program kills the runner: the program must go too.
"$wine_exec" "$probe" sleep >"$out" 2>"$err" </dev/null &
runner=$!
for _ in $(seq 100); do grep -q sleeping "$out" && break; sleep 0.1; done
grep -q sleeping "$out" || fail "sleep: the program did not start"
kill -KILL "$runner"
wait "$runner" 2>/dev/null
gone=0
for _ in $(seq 100); do
  if ! ps -eo args | grep -v grep | grep -q 'crash_probe.exe sleep'; then gone=1; break; fi
  sleep 0.1
done
[ $gone -eq 1 ] || fail "sleep: the program outlived its killed runner"

[ $failures -eq 0 ] && echo "all passed"
exit $((failures != 0))
