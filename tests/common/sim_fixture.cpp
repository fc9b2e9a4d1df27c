/*
 * Gives each case a freshly configured library and reads back the trace that the library appends
 * to a file. SetUp makes the file's name and Settings passes it on through the environment, where
 * it waits for the next outermost ZorvInitialize. The trace readers read the file again from its
 * start on each call and renumber the handles as they go. The sinks copy deliveries under a mutex
 * and raise their counters after the copy, so a test that has waited on Count() can read what was
 * kept up to then.
 */
#include "sim_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace simtest {

const char* const kSettingNames[9] = {"ZORV_SIM_BOARDS",  "ZORV_SIM_VIDEO", "ZORV_SIM_AUDIO",
                                      "ZORV_SIM_FAIL",    "ZORV_SIM_TRACE", "ZORV_SIM_TIMESTAMP",
                                      "ZORV_SIM_FOOTAGE", "ZORV_SIM_SOUND", "ZORV_SIM_ENCODER"};

void SimTest::SetUp() {
    // Load an empty configuration first, so counts of an earlier case's
    // ZORV_SIM_FAIL and its trace file are gone.
    for (const char* name : kSettingNames) SetEnvironmentVariableA(name, nullptr);
    ZorvInitialize();
    ZorvTerminate();
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    char file[MAX_PATH];
    // The empty file stays until TearDown, so that no test process running
    // beside this one gets the same name; the library appends to it.
    GetTempFileNameA(dir, "ztr", 0, file);
    tracePath_ = file;
}

// Closes the initialisations a case left open, since only an outermost ZorvInitialize rereads the
// cleared environment and lets go of the trace file. The file is deleted last for that reason.
void SimTest::TearDown() {
    while (initDepth_ > 0) Term();
    for (const char* name : kSettingNames) SetEnvironmentVariableA(name, nullptr);
    ZorvInitialize();  // closes the trace file
    ZorvTerminate();
    DeleteFileA(tracePath_.c_str());
}

void SimTest::Settings(const std::map<std::string, std::string>& values) {
    for (const char* name : kSettingNames) SetEnvironmentVariableA(name, nullptr);
    // Set before the case's own values, so an entry with the key TRACE would replace this path
    // while TraceLines still reads tracePath_.
    SetEnvironmentVariableA("ZORV_SIM_TRACE", tracePath_.c_str());
    for (const auto& entry : values)
        SetEnvironmentVariableA(("ZORV_SIM_" + entry.first).c_str(), entry.second.c_str());
}

void SimTest::Init() {
    // A failed ASSERT returns before the count rises, so TearDown does not terminate an
    // initialisation that failed. It leaves only Init; the calling test runs on.
    ASSERT_EQ(ZorvInitialize(), ZORV_STATUS_SUCCESS);
    ++initDepth_;
}

void SimTest::Term() {
    // EXPECT, not ASSERT: the depth must fall even when the call fails, or the loop in TearDown
    // would not end.
    EXPECT_EQ(ZorvTerminate(), ZORV_STATUS_SUCCESS);
    --initDepth_;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The library's names of boards ("B7") and channels ("C7") in `line`
// renamed through `names`, where a name not met before gets the next
// number of its kind.  A name stands after the start, "(", " " or ", " and
// before ",", ")", " ", ":" or the end.
std::string RenameHandles(const std::string& line, std::map<std::string, std::string>* names, int* boards,
                          int* channels) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // In "(B7, C12)" both letters qualify, one after "(" and one after a space; the B of "AB7"
        // does not and is copied as it stands.
        const bool starts = (c == 'B' || c == 'C') && (i == 0 || line[i - 1] == '(' || line[i - 1] == ' ');
        size_t end = i + 1;
        while (starts && end < line.size() && IsDigit(line[end])) ++end;
        const bool ends = end == line.size() || std::string(",) :").find(line[end]) != std::string::npos;
        // A letter without digits leaves end at i + 1 and is no name. Only one character is
        // copied, so the scan resumes right behind it.
        if (!starts || end == i + 1 || !ends) {
            out += c;
            ++i;
            continue;
        }
        const std::string name = line.substr(i, end - i);
        auto it = names->find(name);
        if (it == names->end()) {
            // Boards and channels count separately: B7, C7, B9 become B1, C1, B2, and a later B7
            // is B1 again.
            const int number = c == 'B' ? ++*boards : ++*channels;
            it = names->emplace(name, std::string(1, c) + std::to_string(number)).first;
        }
        out += it->second;
        i = end;
    }
    return out;
}

}  // namespace

std::vector<std::string> SimTest::TraceLines() {
    std::vector<std::string> lines;
    std::ifstream in(tracePath_, std::ios::binary);
    // Shared by all lines of one read, so a handle keeps its name from line to line. Numbering
    // starts afresh with each call and stays stable because the file is always read from the top.
    std::map<std::string, std::string> names;
    int boards = 0, channels = 0;
    std::string line;
    while (std::getline(in, line)) lines.push_back(RenameHandles(line, &names, &boards, &channels));
    return lines;
}

std::vector<std::string> SimTest::TraceLinesFrom(size_t from) {
    std::vector<std::string> all = TraceLines();
    // Drops lines only after the whole trace was renamed, so the names match those of TraceLines.
    // An index past the end gives an empty list.
    return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
}

std::string SimTest::LastOutputOf(const std::string& op) {
    std::string name;
    for (const std::string& line : TraceLines()) {
        // Comparing with the "(" included keeps an op from matching a longer name that begins with
        // it.
        if (line.compare(0, op.size() + 1, op + "(") != 0) continue;
        const size_t arrow = line.find(" = 0 -> ");
        if (arrow == std::string::npos) continue;
        // The marker " = 0 -> " is 8 characters long. From "... = 0 -> B2 x" this leaves "B2 x",
        // and the cut at the space leaves "B2". Later matches overwrite earlier ones; without a
        // match the result is empty.
        name = line.substr(arrow + 8);
        name = name.substr(0, name.find(' '));
    }
    return name;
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

ZORV_BOARD SimTest::OpenBoard(int32_t index) {
    ZORV_BOARD board = nullptr;
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // caller still gets a handle to check.
    EXPECT_EQ(ZorvCreateBoard(index, &board), ZORV_STATUS_SUCCESS);
    return board;
}

void ZORV_CALL VideoSink::Callback(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* self = static_cast<VideoSink*>(info->context);
    self->threadId_ = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // Limits only the copies; count_ below rises for further surfaces too.
        if (self->copies_.size() < self->keep_) {
            SurfaceCopy copy;
            copy.surface = info->surface;
            copy.channel = info->channel;
            copy.context = info->context;
            for (int i = 0; i < 3; ++i) {
                const auto* p = static_cast<const uint8_t*>(info->surface.planes[i]);
                // A null plane or a size of 0 or less leaves the vector empty. copy.surface still
                // holds the delivered pointers, so tests should read the bytes from copy.planes.
                if (p && info->surface.sizes[i] > 0) copy.planes[i].assign(p, p + info->surface.sizes[i]);
            }
            self->copies_.push_back(std::move(copy));
        }
    }
    self->count_.fetch_add(1);
}

std::vector<SurfaceCopy> VideoSink::Copies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return copies_;
}

void ZORV_CALL AudioSink::Callback(ZORV_AUDIO_CALLBACK_INFO* info) {
    auto* self = static_cast<AudioSink*>(info->context);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        AudioCopy copy;
        const auto* p = static_cast<const uint8_t*>(info->frame.data);
        // The size is stored as delivered, even when it is 0 or negative and data stays empty.
        // Unlike VideoSink, this sink keeps every frame.
        if (info->frame.size > 0) copy.data.assign(p, p + info->frame.size);
        copy.size = info->frame.size;
        copy.timestamp = info->frame.timestamp;
        self->copies_.push_back(std::move(copy));
    }
    self->count_.fetch_add(1);
}

std::vector<AudioCopy> AudioSink::Copies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return copies_;
}

}  // namespace simtest
