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

# Configures a tree once; later builds re-run CMake themselves when a
# CMakeLists.txt changes.  zorv_configure_tree PRESET DIR
zorv_configure_tree() {
  [ -f "$2/build.ninja" ] && return 0
  cmake --preset "$1" -S "$ZORV_ROOT" -B "$2" >&2
}

# Builds a configured tree incrementally, only the TARGETs when given, with
# the log on stderr.  Ninja's "no work to do" line is left out, so a build
# with nothing to do says nothing.  zorv_build_tree DIR [TARGET...]
zorv_build_tree() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" "${targets[@]}" 2>&1 | grep --line-buffered -vx 'ninja: no work to do\.' >&2
  return "${PIPESTATUS[0]}"
}

zorv_configure_windows() { zorv_configure_tree windows "$ZORV_BUILD"; }

# zorv_build_windows [TARGET...]: configures when needed, then builds.
zorv_build_windows() { zorv_configure_windows && zorv_build_tree "$ZORV_BUILD" "$@"; }

# Whether the Windows tree builds bin/NAME.exe (a program, test or benchmark),
# asked again after bringing the build files up to date with the
# CMakeLists.txt files (which builds nothing).
zorv_windows_executable() {
  local query=(ninja -C "$ZORV_BUILD" -t query "bin/$1.exe")
  "${query[@]}" >/dev/null 2>&1 && return 0
  ninja -C "$ZORV_BUILD" build.ninja >/dev/null 2>&1
  "${query[@]}" >/dev/null 2>&1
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
      # The call started a wineserver of its own; let it end, so that the
      # session's persistent one (zorv_start_wine) is the only server.
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
}

# An Xvfb of our own, stopped by zorv_stop_xvfb.  Xvfb picks a free display
# itself and writes its number to the descriptor -displayfd names once it
# accepts clients.  Sets DISPLAY; an Xvfb that fails to start is reported
# with the end of its log, and the function fails.
zorv_start_xvfb() {
  local dir n=""
  dir=$(mktemp -d "${TMPDIR:-/tmp}/zorv-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 </dev/null &
  ZORV_XVFB_PID=$!
  local i
  for i in $(seq 200); do
    # A whole line: the number is complete.
    if read -r n <"$dir/display" && [ -n "$n" ]; then break; fi
    n=""
    kill -0 "$ZORV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    zorv_say "Xvfb failed to start:"
    tail -n 5 "$dir/log" | sed 's/^/  /' >&2
    zorv_stop_xvfb
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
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
# script exits (at once when Xvfb fails to start).
zorv_start_session() {
  zorv_ensure_prefix
  zorv_start_xvfb || exit 1
  zorv_start_wine
  trap 'zorv_stop_wine; zorv_stop_xvfb' EXIT
}

zorv_build_host() { zorv_configure_tree host "$ZORV_HOST_BUILD" && zorv_build_tree "$ZORV_HOST_BUILD"; }

# The fuzz targets (preset host-fuzz: clang, libFuzzer, ASan, UBSan).
ZORV_FUZZ_BUILD="${ZORV_FUZZ_BUILD_DIR:-$ZORV_ROOT/build/host-fuzz}"
zorv_build_fuzz() { zorv_configure_tree host-fuzz "$ZORV_FUZZ_BUILD" && zorv_build_tree "$ZORV_FUZZ_BUILD"; }

# The tree's C++ is laid out as .clang-format says; lists the files that are
# not and fails.  Fix them with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
zorv_check_format() {
  local report
  report=$(cd "$ZORV_ROOT" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1) && return 0
  zorv_say "not formatted as .clang-format says:"
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u >&2
  return 1
}
