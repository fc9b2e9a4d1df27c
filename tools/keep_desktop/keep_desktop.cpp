// Holds Wine's desktop open for a whole test run, or a run of tools/run.
//
// Wine starts its desktop process (explorer.exe /desktop) from the first
// process that needs a window, and ends it a moment after the last such
// process has exited.  Started from inside a test, the desktop process
// inherits that test's standard streams, and ctest then waits for it as if
// the test were still running, up to the test's time-out (and it writes to
// them when its display goes).  tools/test and tools/run start this program
// with no streams of their own before the first program; the end of the run
// ends it.
//
// keep_desktop [READY-FILE]: once the desktop is up, creates READY-FILE, so
// that a script can wait for it before it starts the programs.
#include <windows.h>

int main(int argc, char** argv) {
    GetDesktopWindow();  // attaches to the desktop, starting its process
    if (argc > 1) {
        const HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    }
    Sleep(INFINITE);
}
