// sim_process.h - one simulated board configuration per test process.
//
// The simulated library reads its ZORV_SIM_* settings at the first
// ZorvInitialize of the process, so every case needs a process of its own.
// ctest runs each case alone; when a binary runs several cases by hand, each
// later case re-runs itself in a child process (this binary with a filter
// for that one case) and reports the child's result.
//
//   UseSimulator(settings)   sets the settings (others cleared) and a fresh
//                            trace file; true when the caller should run the
//                            case here, false when a child process ran it.
//   TraceLines()             the trace written so far, one entry per line
//   ZORV_IN_OWN_PROCESS(...) starts a case: returns from it after a child ran it
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zorvtest {

using Settings = std::map<std::string, std::string>;  // "BOARDS" -> "0,2,3"

bool UseSimulator(const Settings& settings);
std::vector<std::string> TraceLines();

// Number of lines that start with `prefix`.
int CountLines(const std::vector<std::string>& lines, const std::string& prefix);
// Index of the first line starting with `prefix` at or after `from`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0);
// All lines joined, for failure messages.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace zorvtest

#define ZORV_IN_OWN_PROCESS(...) \
    if (!::zorvtest::UseSimulator(::zorvtest::Settings(__VA_ARGS__))) return
