/*
 * Gives each test case a process whose simulator settings have not been used yet. The first case
 * in a process puts its settings into the environment, together with a new trace file, and runs in
 * place. A later case is run by a child process started with a filter for it alone, and only the
 * exit code comes back. Settings must therefore be made before the library is first initialised,
 * and the trace helpers read the file of the process they run in.
 */
#include "sim_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace zorvtest {
namespace {

// Each name here is cleared before a case sets its own, so a value inherited from the shell or a
// parent process cannot affect it.
const char* const kAllSettings[] = {"BOARDS", "VIDEO", "AUDIO", "FAIL", "TRACE", "TIMESTAMP"};
const char kChildMarker[] = "ZORV_TEST_CHILD";

// Stays true once set. A child starts with its own false copy, so it runs the case itself and does
// not start another child.
bool g_libraryConfigured = false;
std::string g_tracePath;

// Needs a running test. For a parameterised case the result looks like
// "Source/BoardRows.ListsBoardsInputsAndStandards/type_7", which the filter accepts as it is.
std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs this binary for the current case alone; returns its exit code.
DWORD RunCaseInChild() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = "\"" + std::string(exe) + "\" --gtest_filter=" + CurrentTestName();
    SetEnvironmentVariableA(kChildMarker, "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kChildMarker, nullptr);
    // Nonzero, so a child that could not be started counts as a failed case.
    if (!started) return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::string FreshTracePath() {
    char folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    // The empty file is kept, so that no test process running beside this
    // one gets the same name; the library appends to it.
    GetTempFileNameA(folder, "ztr", 0, path);
    return path;
}

}  // namespace

bool UseSimulator(const Settings& settings) {
    if (g_libraryConfigured) {
        DWORD code = RunCaseInChild();
        EXPECT_EQ(code, 0u) << CurrentTestName() << " failed in its own process";
        return false;
    }
    g_libraryConfigured = true;
    for (const char* name : kAllSettings)
        SetEnvironmentVariableA((std::string("ZORV_SIM_") + name).c_str(), nullptr);
    for (const auto& setting : settings)
        SetEnvironmentVariableA(("ZORV_SIM_" + setting.first).c_str(), setting.second.c_str());
    g_tracePath = FreshTracePath();
    // Comes after the caller's settings, so this path wins over a "TRACE" entry among them.
    SetEnvironmentVariableA("ZORV_SIM_TRACE", g_tracePath.c_str());
    return true;
}

std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::ifstream file(g_tracePath);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

int FindLine(const std::vector<std::string>& lines, const std::string& prefix, int from) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

}  // namespace zorvtest
