# Shared helpers of tools/run and tools/test (sourced, not run).
# Everything said here goes to standard error, so that a program's own
# standard output reaches the caller untouched.

ZORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# An absolute path without . and .. (a relative one is taken from the
# caller's folder); symbolic links stay as they are.
zorv_absolute() { realpath -ms -- "$1"; }

# Build folders; a developer running several builds side by side points
# these elsewhere (relative to the folder the tool is called from).
ZORV_BUILD=$(zorv_absolute "${ZORV_BUILD_DIR:-$ZORV_ROOT/build/windows}")
ZORV_HOST_BUILD=$(zorv_absolute "${ZORV_HOST_BUILD_DIR:-$ZORV_ROOT/build/host}")
ZORV_FUZZ_BUILD=$(zorv_absolute "${ZORV_FUZZ_BUILD_DIR:-$ZORV_ROOT/build/host-fuzz}")
[ -z "${WINEPREFIX:-}" ] || WINEPREFIX=$(zorv_absolute "$WINEPREFIX")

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

# x264 (for zorv.dll) is built once per Windows tree, before CMake looks for it.
zorv_configure_windows() {
  "$ZORV_ROOT/tools/build-x264" "$ZORV_BUILD/x264" && zorv_configure_tree windows "$ZORV_BUILD"
}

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

# The test prefixes' windows are Wine's own, not a window manager's
# (Managed N under HKCU\Software\Wine\X11 Driver): the tests' displays have
# no window manager, and a managed window that is hidden or destroyed waits
# about 2 s for one.  Set once per prefix, like the crash dialog.
zorv_unmanaged_windows() {
  [ -f "$WINEPREFIX/.zorv-unmanaged" ] && return 0
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null &&
    touch "$WINEPREFIX/.zorv-unmanaged"
  local status=$?
  wineserver -w
  return $status
}

# zorv_wait_for [--while PID] SECONDS COMMAND...: runs COMMAND every 25 ms
# until it succeeds (returns 0); gives up (returns 1) after SECONDS, or as
# soon as the process PID, which was to bring it about, has ended.
zorv_wait_for() {
  local pid=""
  if [ "$1" = --while ]; then
    pid=$2
    shift 2
  fi
  local tries=$(($1 * 40))
  shift
  until "$@"; do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
    [ $((tries -= 1)) -gt 0 ] || return 1
    sleep 0.025
  done
}

zorv_ended() { ! kill -0 "$1" 2>/dev/null; }

# Whether FILE's first line is complete (ends with a newline) and not empty.
zorv_whole_line() {
  local line
  read -r line <"$1" && [ -n "$line" ]
}

# Ends a background process of this shell and waits for it: zorv_stop_child
# PID (none when PID is empty).
zorv_stop_child() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# An Xvfb of our own (a screen of ZORV_XVFB_SCREEN, default 1920x1200),
# stopped by zorv_stop_xvfb.  Xvfb picks a free display
# itself and writes its number to the descriptor -displayfd names once it
# accepts clients.  Sets DISPLAY; an Xvfb that fails to start is reported
# with the end of its log, and the function fails.
zorv_start_xvfb() {
  local dir n=""
  dir=$(mktemp -d "${TMPDIR:-/tmp}/zorv-xvfb.XXXXXX")
  # The file exists before Xvfb starts, so it can be read at once.  In a
  # session of its own, so that Ctrl+C in the terminal (on which an X server
  # shuts down) leaves the display to the programs until they have ended.
  : >"$dir/display"
  setsid Xvfb -displayfd 3 -screen 0 "${ZORV_XVFB_SCREEN:-1920x1200}x24" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 </dev/null &
  ZORV_XVFB_PID=$!
  # A whole line: the number is complete.
  zorv_wait_for --while "$ZORV_XVFB_PID" 10 zorv_whole_line "$dir/display" && read -r n <"$dir/display"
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
  zorv_stop_child "${ZORV_XVFB_PID:-}"
  ZORV_XVFB_PID=
}

# Whether an X server answers on $DISPLAY; says which display when not.
zorv_check_display() {
  xdpyinfo >/dev/null 2>&1 && return 0
  zorv_say "no X server answers on DISPLAY=$DISPLAY (unset DISPLAY to use an Xvfb of tools/run's own)"
  return 1
}

# Holds Wine's desktop process open, started with no streams of ours (see
# tools/keep_desktop), until zorv_stop_desktop; returns once the desktop is
# up, so that no program started later starts it itself.  In a session of
# its own: Ctrl+C in the terminal must not end the desktop under a GUI
# program, which then complains that its X connection broke.
zorv_start_desktop() {
  local ready
  ready=$(mktemp -u "${TMPDIR:-/tmp}/zorv-desktop.XXXXXX")
  setsid wine "$ZORV_BUILD/bin/keep_desktop.exe" "Z:${ready//\//\\}" >/dev/null 2>&1 </dev/null &
  ZORV_DESKTOP_PID=$!
  zorv_wait_for --while "$ZORV_DESKTOP_PID" 10 test -e "$ready"
  rm -f "$ready"
}

zorv_stop_desktop() {
  zorv_stop_child "${ZORV_DESKTOP_PID:-}"
  ZORV_DESKTOP_PID=
}

# The exit code of the program started in the background as
# ZORV_PROGRAM_PID, waiting through the traps that interrupt `wait`.
zorv_wait_program() {
  local status
  while true; do
    wait "$ZORV_PROGRAM_PID"
    status=$?
    kill -0 "$ZORV_PROGRAM_PID" 2>/dev/null || return $status
  done
}

# Ends the program ZORV_PROGRAM_PID: gives it a second to end by itself
# before each of SIGNALS.  zorv_end_program TERM KILL after Ctrl+C, which
# the program had from the terminal too (a console program ends on it, a GUI
# program does not; a second interrupt while a console program ends can
# crash Wine's handling of it).
zorv_end_program() {
  local pid=${ZORV_PROGRAM_PID:-} signal
  [ -n "$pid" ] || return 0
  for signal in "$@"; do
    zorv_wait_for 1 zorv_ended "$pid" && return 0
    kill -"$signal" "$pid" 2>/dev/null || return 0
  done
}

# Starts the wineserver and Wine's own background processes (services, the
# desktop window) with no standard streams of ours: started later by a test
# or a program, they would inherit its pipes, keep their reader (ctest, a
# script) waiting after it has ended, and complain on its standard error
# when the display goes.  The server stays until zorv_stop_wine, or with
# SECONDS that long after the last program.  The desktop process ends soon
# after the last windowed process, so the built keep_desktop holds it open
# (until the server ends, or zorv_stop_desktop).  zorv_start_wine [SECONDS]
zorv_start_wine() {
  wineserver "-p${1:-}" >/dev/null 2>&1 </dev/null
  wine cmd /c exit >/dev/null 2>&1 </dev/null
  zorv_start_desktop
}

zorv_stop_wine() { wineserver -k >/dev/null 2>&1; }

# A whole session for several Wine programs (scripts): the prefix, an Xvfb
# and a persistent wineserver of our own.  Fails when Xvfb does not start.
# The calling script stops it, in its EXIT trap:
#   trap zorv_stop_session EXIT; zorv_start_session || exit 1
zorv_start_session() {
  zorv_ensure_prefix
  zorv_start_xvfb || return 1
  zorv_start_wine
}

zorv_stop_session() {
  zorv_stop_wine
  zorv_stop_xvfb
}

# ---- The test suite's lanes ----------------------------------------------
#
# tools/test runs the Wine tests in lanes of their own, never in a user's
# prefix: in $ZORV_TEST_WINE, a template prefix made once, and for each run
# fresh copies of it: "shared" for the tests that need neither the display
# nor fixed paths, and lanes 1..N for the others (ctest's resource "lanes":
# one such test per lane at a time), each with its own Xvfb, wineserver and
# desktop.  NAME.env in that folder sets the DISPLAY and WINEPREFIX of each.
ZORV_TEST_WINE="$ZORV_BUILD/test-wine"
ZORV_STARTED_LANES=() # by zorv_start_lanes, for zorv_stop_lanes

# How many lanes this machine runs: one per two processors, at most eight.
zorv_lane_count() {
  local n=$(($(nproc) / 2))
  [ $n -ge 1 ] || n=1
  [ $n -le 8 ] || n=8
  echo $n
}

# zorv_start_lane NAME: a fresh copy of the template with its display,
# server and desktop, described by NAME.env; its Xvfb's process id in
# NAME.xvfb.  Fails (with the reason said) when Xvfb does not start.
zorv_start_lane() {
  local name=$1
  local dir="$ZORV_TEST_WINE/$name"
  rm -rf "$dir" "$ZORV_TEST_WINE/$name.env"
  cp -a "$ZORV_TEST_WINE/template" "$dir" || return 1
  (
    export WINEPREFIX="$dir"
    zorv_start_xvfb || exit 1
    echo "$ZORV_XVFB_PID" >"$ZORV_TEST_WINE/$name.xvfb"
    zorv_start_wine
    printf 'export DISPLAY=%q WINEPREFIX=%q\n' "$DISPLAY" "$dir" >"$ZORV_TEST_WINE/$name.env"
  )
}

zorv_stop_lane() {
  local name=$1 pid
  (export WINEPREFIX="$ZORV_TEST_WINE/$name" && zorv_stop_wine)
  if pid=$(cat "$ZORV_TEST_WINE/$name.xvfb" 2>/dev/null); then
    kill "$pid" 2>/dev/null
    # Not a child of this shell: wait until it has gone (KILL after 5 s).
    zorv_wait_for 5 zorv_ended "$pid" || kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$ZORV_TEST_WINE/$name" "$ZORV_TEST_WINE/$name.env" "$ZORV_TEST_WINE/$name.xvfb"
}

# zorv_start_lanes N: the template (made when missing), the shared prefix
# and N lanes, started side by side; exports ZORV_TEST_WINE and enters the
# shared lane.  The calling script stops them, in its EXIT trap:
#   trap zorv_stop_lanes EXIT; zorv_start_lanes N || exit 1
zorv_start_lanes() {
  local count=$1 names=(shared) i
  for i in $(seq "$count"); do names+=("$i"); done
  mkdir -p "$ZORV_TEST_WINE"
  # What an earlier run left (more lanes, a stopped run's) goes.
  find "$ZORV_TEST_WINE" -mindepth 1 -maxdepth 1 ! -name 'template*' -exec rm -rf {} +
  (export WINEPREFIX="$ZORV_TEST_WINE/template" && zorv_ensure_prefix && zorv_unmanaged_windows && wineserver -w) ||
    return 1
  ZORV_STARTED_LANES=("${names[@]}")
  local pids=() failed=0
  for i in "${names[@]}"; do
    zorv_start_lane "$i" &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i" || failed=1; done
  [ $failed -eq 0 ] || return 1
  export ZORV_TEST_WINE
  . "$ZORV_TEST_WINE/shared.env"
}

# The lanes zorv_start_lanes started, stopped side by side.
zorv_stop_lanes() {
  local lane pids=()
  for lane in "${ZORV_STARTED_LANES[@]}"; do
    zorv_stop_lane "$lane" &
    pids+=($!)
  done
  [ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"
  ZORV_STARTED_LANES=()
}

# In a test that ctest gave a lane (CTEST_RESOURCE_GROUP_0_LANES is
# "id:N,slots:1"), that lane's DISPLAY and WINEPREFIX.
zorv_enter_lane() {
  local lane=${CTEST_RESOURCE_GROUP_0_LANES:-}
  [ -n "$lane" ] && [ -n "${ZORV_TEST_WINE:-}" ] || return 0
  lane=${lane#id:}
  lane=${lane%%,*}
  . "$ZORV_TEST_WINE/$lane.env"
}

# The resource file that tells ctest the lanes: zorv_lane_resources N FILE
zorv_lane_resources() {
  local i ids=()
  for i in $(seq "$1"); do ids+=("{\"id\": \"$i\", \"slots\": 1}"); done
  local IFS=,
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"lanes": [%s]}]}\n' "${ids[*]}" >"$2"
}

zorv_build_host() { zorv_configure_tree host "$ZORV_HOST_BUILD" && zorv_build_tree "$ZORV_HOST_BUILD"; }

# The fuzz targets (preset host-fuzz: clang, libFuzzer, ASan, UBSan).
zorv_build_fuzz() { zorv_configure_tree host-fuzz "$ZORV_FUZZ_BUILD" && zorv_build_tree "$ZORV_FUZZ_BUILD"; }

# The tree's C++ files, NUL-separated: git's list in a checkout, else every
# .cpp and .h outside the build folder and hidden folders (a source archive,
# or a machine without git).
zorv_cpp_sources() {
  if command -v git >/dev/null 2>&1 && git -C "$ZORV_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$ZORV_ROOT" ls-files -z '*.cpp' '*.h'
  else
    (cd "$ZORV_ROOT" && find . \( -path ./build -o -name '.?*' \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0')
  fi
}

# The tree's C++ is laid out as .clang-format says; lists the files that are
# not and fails.  A check that cannot run (no files found, clang-format
# failing for another reason) says so and fails.  Fix the layout with:
# git ls-files '*.cpp' '*.h' | xargs clang-format -i
zorv_check_format() {
  local list report unformatted
  list=$(mktemp)
  zorv_cpp_sources >"$list"
  if [ ! -s "$list" ]; then
    rm -f "$list"
    zorv_say "format check: found no C++ files under $ZORV_ROOT"
    return 1
  fi
  report=$(cd "$ZORV_ROOT" && xargs -0 clang-format --dry-run --Werror <"$list" 2>&1)
  local status=$?
  rm -f "$list"
  [ $status -eq 0 ] && return 0
  unformatted=$(printf '%s\n' "$report" |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/  \1/p' | sort -u)
  if [ -z "$unformatted" ]; then
    zorv_say "format check could not run: clang-format said:"
    printf '%s\n' "$report" | head -n 5 | sed 's/^/  /' >&2
    return 1
  fi
  zorv_say "not formatted as .clang-format says:"
  printf '%s\n' "$unformatted" >&2
  return 1
}
