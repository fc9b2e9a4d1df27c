# Shared helpers of tools/run and tools/test (sourced, not run).
# Everything said here goes to standard error, so that a program's own
# standard output reaches the caller untouched.

ZORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Build folders; a developer running several builds side by side points
# these elsewhere.
ZORV_BUILD="${ZORV_BUILD_DIR:-$ZORV_ROOT/build/windows}"
ZORV_HOST_BUILD="${ZORV_HOST_BUILD_DIR:-$ZORV_ROOT/build/host}"

zorv_say() { printf '%s: %s\n' "${0##*/}" "$*" >&2; }

zorv_bootstrap() { "$ZORV_ROOT/tools/bootstrap"; }

# Configure once, then build incrementally; the build log goes to stderr.
zorv_build_windows() {
  if [ ! -f "$ZORV_BUILD/build.ninja" ]; then
    cmake --preset windows -S "$ZORV_ROOT" -B "$ZORV_BUILD" >&2 || return 1
  fi
  cmake --build "$ZORV_BUILD" >&2
}

# A Wine prefix of the project's own, never ~/.wine, made without the Mono
# and Gecko installers' prompts.  A lock keeps parallel callers from
# creating it twice.
zorv_default_prefix() { printf '%s\n' "$(dirname "$ZORV_BUILD")/wineprefix"; }

zorv_ensure_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$(zorv_default_prefix)}"
  export WINEARCH=win32
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
  export WINEDEBUG="${WINEDEBUG:--all}"
  [ -f "$WINEPREFIX/system.reg" ] && zorv_crash_dialog_off && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      zorv_say "creating Wine prefix $WINEPREFIX"
      wineboot -i >/dev/null 2>&1 </dev/null
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
  zorv_crash_dialog_off
}

# Wine's crash dialog off: a crashing program then gets the debugger's
# backtrace and ends, instead of waiting for a click until its test times
# out.  Set once per prefix (the marker saves a Wine start on every call).
zorv_crash_dialog_off() {
  [ -f "$WINEPREFIX/.zorv-crash-dialog-off" ] && return 0
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.zorv-crash-dialog-off" ]; then
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 </dev/null && touch "$WINEPREFIX/.zorv-crash-dialog-off"
    fi
  ) 9>"$WINEPREFIX.lock"
}

# An Xvfb of our own on the first free display from :90, stopped by
# zorv_stop_xvfb.  Sets DISPLAY.
zorv_start_xvfb() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
  ZORV_XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
  export DISPLAY=":$n"
}

zorv_stop_xvfb() {
  if [ -n "${ZORV_XVFB_PID:-}" ]; then
    kill "$ZORV_XVFB_PID" 2>/dev/null
    wait "$ZORV_XVFB_PID" 2>/dev/null
    ZORV_XVFB_PID=
  fi
}

# Start the persistent wineserver and Wine's own background processes
# (services, the desktop window) with no standard streams of ours.  Started
# later, from inside a test, they would inherit that test's pipes and keep
# its reader (ctest, a script) waiting after the test has ended.  The
# desktop process ends soon after the last windowed process, so the built
# keep_desktop holds it open until zorv_stop_wine.
zorv_start_wine() {
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  wine "$ZORV_BUILD/bin/keep_desktop.exe" >/dev/null 2>&1 </dev/null &
}

zorv_stop_wine() { wineserver -k >/dev/null 2>&1; }

# A whole session for several Wine programs (tests, scripts): the prefix, an
# Xvfb and a persistent wineserver of our own, all stopped when the calling
# script exits.
zorv_start_session() {
  zorv_ensure_prefix
  zorv_start_xvfb
  zorv_start_wine
  trap 'zorv_stop_wine; zorv_stop_xvfb' EXIT
}

zorv_build_host() {
  if [ ! -f "$ZORV_HOST_BUILD/build.ninja" ]; then
    cmake --preset host -S "$ZORV_ROOT" -B "$ZORV_HOST_BUILD" >&2 || return 1
  fi
  cmake --build "$ZORV_HOST_BUILD" >&2
}

# The fuzz targets (preset host-fuzz: clang, libFuzzer, ASan, UBSan).
ZORV_FUZZ_BUILD="${ZORV_FUZZ_BUILD_DIR:-$ZORV_ROOT/build/host-fuzz}"

zorv_build_fuzz() {
  if [ ! -f "$ZORV_FUZZ_BUILD/build.ninja" ]; then
    cmake --preset host-fuzz -S "$ZORV_ROOT" -B "$ZORV_FUZZ_BUILD" >&2 || return 1
  fi
  cmake --build "$ZORV_FUZZ_BUILD" >&2
}
