// crash_probe MODE: a program that ends the way MODE says, for the test of
// how a crash under Wine ends its test.
//   exit N    returns N
//   main      writes through a null pointer on the main thread
//   thread    the same on a second thread while a third one runs
//   sleep     prints "sleeping" and sleeps for a minute
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <thread>

namespace {

void WriteThroughNull() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    printf("crash_probe %s\n", mode);
    fflush(stdout);
    if (strcmp(mode, "exit") == 0 && argc > 2) return atoi(argv[2]);
    if (strcmp(mode, "main") == 0) WriteThroughNull();
    if (strcmp(mode, "thread") == 0) {
        std::thread idle([] { Sleep(30000); });
        std::thread crashing(WriteThroughNull);
        crashing.join();
        idle.join();
    }
    if (strcmp(mode, "sleep") == 0) {
        printf("sleeping\n");
        fflush(stdout);
        Sleep(60000);
    }
    return 0;
}
