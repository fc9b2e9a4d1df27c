/*
 * Keeps the simulator's process-wide state behind one mutex: settings from the environment, fault
 * rules with their call counts, initialisation pairs, and the registry of boards and channels.
 * Handles are tagged serial numbers and not pointers, so a lookup can tell null, unknown, deleted
 * and live ones apart without touching freed memory. The methods that answer callers take mutex_
 * themselves, while LoadSettings, its two Load helpers and TakeEndedChannels expect it to be held.
 * A channel first claims a serial, is then added to channels_, and after removal can wait in
 * retired_ until its thread has ended.
 */
#include "library_state.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <windows.h>

#include "live_feed.h"
#include "win32_file.h"
#include "win32_live.h"

namespace zorv::sim {
namespace {

// A handle is 32 bits wide: bit 30 set and bit 31 clear form the tag, bits 2 to 29 hold the serial
// and bits 0 and 1 the kind. The 28 serial bits give kMaxSerial. Kind 0 is not issued, so a 0 in
// channelKinds_ can mark a serial that is only claimed.
constexpr uintptr_t kHandleTag = 0x40000000;
constexpr uintptr_t kTagMask = 0xC0000000;
constexpr uint32_t kMaxSerial = 0x0FFFFFFF;
constexpr unsigned kBoardKind = 1, kVideoKind = 2, kAudioKind = 3;

// A video channel with serial 5 becomes 0x40000000 | 0x14 | 2 = 0x40000016.
uintptr_t Encode(unsigned kind, uint32_t serial) { return kHandleTag | (uintptr_t(serial) << 2) | kind; }

// Splits a handle value into kind and serial; false when it is no handle shape at all.
bool Decode(uintptr_t value, unsigned* kind, uint32_t* serial) {
    // The mask keeps all bits from 30 up, so on a 64-bit build a value with anything in its upper
    // half is refused as well as one with a wrong tag.
    if ((uint64_t(value) & ~uint64_t(~kTagMask & 0xFFFFFFFFu)) != kHandleTag) return false;
    *kind = unsigned(value & 3);
    *serial = uint32_t((value >> 2) & kMaxSerial);
    return *serial != 0;
}

unsigned KindCode(Channel::Kind kind) { return kind == Channel::Kind::kVideo ? kVideoKind : kAudioKind; }

// The process environment as Win32 keeps it (what SetEnvironmentVariable
// changes), not a C runtime's private copy.
std::string ReadEnvironment(const char* name) {
    char small[256];
    // Returns the length without the terminator when the value fits, and otherwise the size needed
    // with it: 255 characters give 255, 256 give 257. The second call returns the plain length
    // again, so resize drops the terminator. Unset and empty both come back as an empty string.
    DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
    if (n == 0) return std::string();
    if (n < sizeof small) return std::string(small, n);
    std::string value(n, '\0');
    n = GetEnvironmentVariableA(name, &value[0], n);
    value.resize(n);
    return value;
}

// The same for a setting that holds file names, as UTF-8 of the wide
// environment: the name as the program sees it, whatever the code page.
std::string ReadEnvironmentUtf8(const char* name) {
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return std::string();
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(wide.c_str(), &value[0], n);
    value.resize(n);
    return footage::Utf8FromWide(value);
}

void Complain(const char* name, const std::string& text, const std::string& error) {
    std::fprintf(stderr, "zorv: %s=\"%s\" ignored: %s; using the default\n", name, text.c_str(),
                 error.c_str());
    std::fflush(stderr);
}

// Options that only a file can honour; "" when the entry has none.
std::string FileOnlyOption(const footage::FootageEntry& entry) {
    if (entry.raw.pixels != footage::RawPixels::kNone)
        return "raw= is for files (a live producer sends YUV4MPEG2 with ffmpeg's -f yuv4mpegpipe)";
    if (entry.start != 0 || entry.frames != 0) return "start= and frames= are for files";
    // A loop is refused only when it was asked for. An entry without end= passes, and
    // LoadLiveFootage then sets it to kNoSignal.
    if (entry.endGiven && entry.end == footage::EndMode::kLoop)
        return "a live source cannot loop (end=hold|black|nosignal|stop)";
    return std::string();
}

// A live entry's connection and format, read within its wait: false with the reason.
bool LoadLiveFootage(std::unique_ptr<footage::LiveStream> stream, const footage::Deadline& deadline,
                     LoadedFootage* item, std::string* error) {
    *error = FileOnlyOption(item->entry);
    if (!error->empty()) return false;
    // The reader owns the stream from here, so a failed Open lets go of it on return. item->live
    // is set only on success, since non-null marks the entry as live.
    auto live = std::make_shared<LiveVideo>(std::move(stream));
    if (!live->reader.Open(item->entry.path, deadline, &item->video, error)) return false;
    if (!item->entry.endGiven) item->entry.end = footage::EndMode::kNoSignal;
    item->live = live;
    return true;
}

}  // namespace

void SayNote(const char* name, const std::string& text) {
    std::fprintf(stderr, "zorv: %s: %s\n", name, text.c_str());
    std::fflush(stderr);
}

void TraceFootage(const std::string& channel, const std::string& what) {
    LibraryState::Get().trace().Line("FOOTAGE: " + channel + " " + what);
}

ZORV_CHANNEL ChannelHandle(Channel::Kind kind, uint32_t serial) {
    return reinterpret_cast<ZORV_CHANNEL>(Encode(KindCode(kind), serial));
}

LibraryState& LibraryState::Get() {
    // Never destroyed: a channel thread still running when the process exits
    // must not meet a destroyed registry (or a joinable std::thread in a destructor).
    static LibraryState* state = new LibraryState();
    return *state;
}

void LibraryState::EnsureSettings() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!settingsLoaded_) LoadSettings(true);
}

void LibraryState::ReloadSettings() {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadSettings(!settingsLoaded_);
}

// Runs with mutex_ held, the reading of footage and sound included, so other calls that need the
// lock wait until the files are read or a live source has answered or timed out.
void LibraryState::LoadSettings(bool force) {
    settingsLoaded_ = true;
    // Besides answering, this puts the current text in *text and records it in raw_ before it is
    // parsed. A faulty text is therefore complained about once and not at each reload. `force`
    // skips the comparison.
    auto changed = [&](const char* name, std::string* text) {
        *text = std::string(name) == "ZORV_SIM_FOOTAGE" || std::string(name) == "ZORV_SIM_SOUND"
                    ? ReadEnvironmentUtf8(name)
                    : ReadEnvironment(name);
        auto it = raw_.find(name);
        if (!force && it != raw_.end() && it->second == *text) return false;
        raw_[name] = *text;
        return true;
    };
    std::string text, error;
    if (changed("ZORV_SIM_BOARDS", &text) && !ParseBoards(text, &boardTypes_, &error))
        Complain("ZORV_SIM_BOARDS", text, error);
    if (changed("ZORV_SIM_VIDEO", &text) && !ParseVideo(text, &video_, &error))
        Complain("ZORV_SIM_VIDEO", text, error);
    if (changed("ZORV_SIM_AUDIO", &text) && !ParseAudioFrameBytes(text, &audioFrameBytes_, &error))
        Complain("ZORV_SIM_AUDIO", text, error);
    if (changed("ZORV_SIM_TIMESTAMP", &text) && !ParseTimestamp(text, &firstTimestamp_, &error))
        Complain("ZORV_SIM_TIMESTAMP", text, error);
    if (changed("ZORV_SIM_ENCODER", &text) && !ParseEncoder(text, &encoder_, &error))
        Complain("ZORV_SIM_ENCODER", text, error);
    // Only the text is compared: a file replaced under the same name is not read again by a
    // reload.
    if (changed("ZORV_SIM_FOOTAGE", &text)) LoadFootage(text);
    if (changed("ZORV_SIM_SOUND", &text)) LoadSound(text);
    if (changed("ZORV_SIM_FAIL", &text)) {
        // Counting restarts with new rules, so a rule for the third call means the third after
        // this load.
        callCounts_.clear();
        if (!ParseFaults(text, &faults_, &error)) Complain("ZORV_SIM_FAIL", text, error);
    }
    if (changed("ZORV_SIM_TRACE", &text) && !trace_.Open(text))
        Complain("ZORV_SIM_TRACE", text, "the file cannot be opened for appending");
}

// Parses ZORV_SIM_FOOTAGE and reads every file it names through once; any
// problem leaves every input with the pattern.
void LibraryState::LoadFootage(const std::string& text) {
    const char* name = "ZORV_SIM_FOOTAGE";
    footage_.clear();
    std::vector<footage::FootageEntry> entries;
    std::string error;
    if (!footage::ParseFootage(text, &entries, &error)) {
        Complain(name, text, error);
        return;
    }
    // Entries and notes are gathered aside and published together at the end: if the second of
    // three files fails, neither the first nor its notes are used, and footage_ stays empty.
    std::vector<std::shared_ptr<const LoadedFootage>> loaded;
    std::vector<std::string> notes;
    for (const footage::FootageEntry& entry : entries) {
        auto item = std::make_shared<LoadedFootage>();
        item->entry = entry;
        error = footage::IsLiveName(entry.path) ? FileOnlyOption(entry) : std::string();
        bool live = false;
        const footage::Deadline deadline(entry.waitMs);
        std::unique_ptr<footage::LiveStream> stream =
            error.empty() ? footage::OpenLive(entry.path, deadline, &live, &error) : nullptr;
        if (!error.empty() || (live && !LoadLiveFootage(std::move(stream), deadline, item.get(), &error))) {
            Complain(name, text, entry.path + ": " + error);
            return;
        }
        std::unique_ptr<footage::Win32File> file;
        if (!live && (!(file = footage::Win32File::Open(entry.path, &error)) ||
                      !footage::ReadFootage(*file, entry, &item->video, &error))) {
            Complain(name, text, entry.path + ": " + error);
            return;
        }
        for (const std::string& note : item->video.notes) notes.push_back(entry.path + ": " + note);
        loaded.push_back(item);
    }
    for (const std::string& note : notes) SayNote(name, note);
    footage_ = loaded;
}

void LibraryState::LoadSound(const std::string& text) {
    const char* name = "ZORV_SIM_SOUND";
    sound_.reset();
    auto item = std::make_shared<LoadedSound>();
    std::string error;
    if (!footage::ParseSound(text, &item->entry, &error)) {
        Complain(name, text, error);
        return;
    }
    if (item->entry.path.empty()) return;
    bool live = false;
    const footage::Deadline deadline(item->entry.waitMs);
    std::unique_ptr<footage::LiveStream> stream;
    if (footage::IsLiveName(item->entry.path) && item->entry.start != 0)
        error = "start= is for files";
    else
        stream = footage::OpenLive(item->entry.path, deadline, &live, &error);
    // The check above goes by the name and spares a connection; this one catches a source that
    // only the opening showed to be live.
    if (live && stream && item->entry.start != 0) error = "start= is for files";
    if (live && stream && error.empty()) {
        item->live = std::make_shared<LiveSound>(std::move(stream));
        if (!item->live->reader.Open(item->entry, deadline, &item->sound, &error)) item->live.reset();
    }
    if (!error.empty()) {
        Complain(name, text, item->entry.path + ": " + error);
        return;
    }
    std::unique_ptr<footage::Win32File> file;
    if (!live && (!(file = footage::Win32File::Open(item->entry.path, &error)) ||
                  !footage::ReadSound(*file, item->entry, &item->sound, &error))) {
        Complain(name, text, item->entry.path + ": " + error);
        return;
    }
    for (const std::string& note : item->sound.notes) SayNote(name, item->entry.path + ": " + note);
    sound_ = item;
}

std::shared_ptr<const LoadedSound> LibraryState::Sound() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sound_;
}

std::shared_ptr<const LoadedFootage> LibraryState::FootageFor(int input) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<const LoadedFootage> found;
    // The loop does not stop at a match, so the last one wins. With an entry for input -1 followed
    // by one for input 2, input 2 gets the second and the other inputs the first; in the reverse
    // order the -1 entry takes them all. The result is null when none matches.
    for (const auto& item : footage_)
        if (item->entry.input == -1 || item->entry.input == input) found = item;
    return found;
}

bool LibraryState::Inject(const char* operation, ZORV_STATUS* status) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t n = ++callCounts_[operation];
    const FaultRule* every = nullptr;
    for (const FaultRule& rule : faults_) {
        if (rule.operation != operation) continue;
        if (rule.nth == n) {  // a rule for this very call wins over an "every call" rule
            *status = rule.status;
            return true;
        }
        // nth 0 stands for every call, and the first such rule is kept while the search for an
        // exact match goes on. With one rule for every call and one for call 3, call 3 gets the
        // latter's status and the others the former's. *status is untouched when no rule applies.
        if (rule.nth == 0 && !every) every = &rule;
    }
    if (every) *status = every->status;
    return every != nullptr;
}

bool LibraryState::Initialized() { return InitCount() > 0; }

int LibraryState::InitCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(std::count(openPairs_.begin(), openPairs_.end(), true));
}

void LibraryState::OpenPair(bool succeeded) {
    std::lock_guard<std::mutex> lock(mutex_);
    openPairs_.push_back(succeeded);
}

// Openings and closings pair up like a stack, failed openings included. After a success and then a
// failure InitCount is 1; the first ClosePair reports the failure and leaves 1, the second reports
// the success and leaves 0.
bool LibraryState::ClosePair(bool* succeeded) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openPairs_.empty()) return false;
    *succeeded = openPairs_.back();
    openPairs_.pop_back();
    return true;
}

bool LibraryState::BoardTypeAt(int32_t index, int32_t* type) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || size_t(index) >= boardTypes_.size()) return false;
    *type = boardTypes_[size_t(index)];
    return true;
}

ZORV_BOARD LibraryState::AddBoard(int32_t type) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Serials are not reused, so an old handle cannot come to mean a new board; when they run out
    // the result is null.
    if (boardsIssued_ >= kMaxSerial) return nullptr;
    const uint32_t serial = ++boardsIssued_;
    boards_[serial] = type;
    return reinterpret_cast<ZORV_BOARD>(Encode(kBoardKind, serial));
}

Found LibraryState::FindBoard(ZORV_BOARD board, int32_t* type) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(board);
    if (value == 0) return Found::kNull;
    unsigned kind = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // A serial up to boardsIssued_ was given out once, so its absence from boards_ means deleted.
    // With three issued and board 2 removed, 2 is kDeleted and 4 is kUnknown.
    if (!Decode(value, &kind, &serial) || kind != kBoardKind || serial > boardsIssued_)
        return Found::kUnknown;
    auto it = boards_.find(serial);
    if (it == boards_.end()) return Found::kDeleted;
    if (type) *type = it->second;
    return Found::kLive;
}

void LibraryState::RemoveBoard(ZORV_BOARD board) {
    unsigned kind = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decode(reinterpret_cast<uintptr_t>(board), &kind, &serial)) boards_.erase(serial);
}

uint32_t LibraryState::NextChannelSerial() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (channelKinds_.size() > kMaxSerial) return 0;
    channelKinds_.push_back(0);  // claimed; the kind is set when the channel is added
    return uint32_t(channelKinds_.size() - 1);
}

void LibraryState::AddChannel(std::shared_ptr<Channel> channel) {
    std::vector<std::shared_ptr<Channel>> ended;  // freed after the lock is released
    // Declared after `ended`, so the lock is destroyed first and channel destructors started by
    // `ended` run without mutex_; swapping the two lines would run them inside it.
    std::lock_guard<std::mutex> lock(mutex_);
    TakeEndedChannels(&ended);
    channelKinds_[channel->serial()] = uint8_t(KindCode(channel->kind()));
    channels_[channel->serial()] = std::move(channel);
}

void LibraryState::RetireChannel(std::shared_ptr<Channel> channel) {
    std::vector<std::shared_ptr<Channel>> ended;  // freed after the lock is released
    std::lock_guard<std::mutex> lock(mutex_);
    // The sweep comes before the push, so the channel retired now is let go by a later AddChannel
    // or RetireChannel, once its thread has ended.
    TakeEndedChannels(&ended);
    retired_.push_back(std::move(channel));
}

void LibraryState::TakeEndedChannels(std::vector<std::shared_ptr<Channel>>* ended) {
    // std::partition puts the channels still running in front and returns the first ended one,
    // despite the name `running`. With ended, running, ended in the list, one stays and two move
    // to *ended.
    auto running =
        std::partition(retired_.begin(), retired_.end(),
                       [](const std::shared_ptr<Channel>& channel) { return !channel->ThreadEnded(); });
    ended->assign(std::make_move_iterator(running), std::make_move_iterator(retired_.end()));
    retired_.erase(running, retired_.end());
}

Found LibraryState::FindChannel(ZORV_CHANNEL handle, Channel::Kind kind, std::shared_ptr<Channel>* channel) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0) return Found::kNull;
    unsigned code = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // The kind bits must match the kind recorded for the serial, otherwise the handle is kUnknown.
    // A genuine audio handle passed where video is wanted gets through here; it is kWrongKind
    // while the channel is registered and kDeleted afterwards.
    if (!Decode(value, &code, &serial) || serial >= channelKinds_.size() || channelKinds_[serial] != code)
        return Found::kUnknown;
    auto it = channels_.find(serial);
    if (it == channels_.end()) return Found::kDeleted;
    if (code != KindCode(kind)) return Found::kWrongKind;
    *channel = it->second;
    return Found::kLive;
}

std::shared_ptr<Channel> LibraryState::RemoveChannel(ZORV_CHANNEL handle) {
    unsigned code = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Decode(reinterpret_cast<uintptr_t>(handle), &code, &serial)) return nullptr;
    auto it = channels_.find(serial);
    if (it == channels_.end()) return nullptr;
    // This reference keeps the channel alive past the erase, so it is not destroyed under the
    // lock. A second removal finds nothing, so only one of two racing callers gets the channel.
    std::shared_ptr<Channel> channel = it->second;
    channels_.erase(it);
    return channel;
}

std::vector<std::string> LibraryState::TakeOpenBoards() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& entry : boards_) names.push_back("B" + std::to_string(entry.first));
    // boardsIssued_ stays as it is, so the handles of these boards are kDeleted from now on and
    // not kUnknown.
    boards_.clear();
    return names;
}

std::vector<std::shared_ptr<Channel>> LibraryState::TakeOpenChannels() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<Channel>> open;
    for (auto& entry : channels_) open.push_back(entry.second);
    channels_.clear();
    return open;
}

std::string LibraryState::BoardName(ZORV_BOARD board) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(board);
    if (value == 0) return "0";
    unsigned kind = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked against the serials issued and not against boards_, so a deleted board keeps its
    // name; a value that was never a board is shown in hex.
    if (Decode(value, &kind, &serial) && kind == kBoardKind && serial <= boardsIssued_)
        return "B" + std::to_string(serial);
    return Format("0x%llx", (unsigned long long)value);
}

std::string LibraryState::ChannelName(ZORV_CHANNEL channel) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(channel);
    if (value == 0) return "0";
    unsigned code = 0;
    uint32_t serial = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decode(value, &code, &serial) && serial < channelKinds_.size() && channelKinds_[serial] == code)
        return "C" + std::to_string(serial);
    return Format("0x%llx", (unsigned long long)value);
}

std::vector<VideoOverride> LibraryState::VideoOverrides() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so that a reload cannot change the list while the caller walks it.
    return video_;
}

int LibraryState::AudioFrameBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return audioFrameBytes_;
}

uint64_t LibraryState::FirstTimestamp() {
    std::lock_guard<std::mutex> lock(mutex_);
    return firstTimestamp_;
}

h264::EncoderKind LibraryState::Encoder() {
    std::lock_guard<std::mutex> lock(mutex_);
    return encoder_;
}

}  // namespace zorv::sim
