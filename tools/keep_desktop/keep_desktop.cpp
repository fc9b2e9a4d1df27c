// Holds Wine's desktop open for a whole test run.
//
// Wine starts its desktop process (explorer.exe /desktop) from the first
// process that needs a window, and ends it a moment after the last such
// process has exited.  Started from inside a test, the desktop process
// inherits that test's standard streams, and ctest then waits for it as if
// the test were still running, up to the test's time-out.  tools/test starts
// this program with no streams of its own before the first test; the
// wineserver's shutdown at the end of the run ends it.
#include <windows.h>

int main() {
    GetDesktopWindow();  // attaches to the desktop, starting its process
    Sleep(INFINITE);
}
