// library_state.h - what the simulated library holds between calls: the
// initialisation count, the settings, the open boards and channels, the fault
// plan and the trace.
//
// Handles are encoded ids, never pointers: 0x40000000 | serial << 2 | kind
// (kind 1 board, 2 video channel, 3 audio channel).  Boards and channels are
// numbered from 1 in order of creation in the process, never reused, so a
// deleted handle stays recognisable (and is reported as such) and any other
// value is simply unknown; nothing is ever dereferenced.
//
// Settings are read at the first call of the process and again at every
// outermost ZorvInitialize; a setting whose text has not changed keeps its
// state (so the ZORV_SIM_FAIL call counts run on across initialise/terminate
// pairs of one program), a changed one is parsed afresh.  A malformed setting
// is reported once on stderr and its default is used.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "channel.h"
#include "footage_feed.h"
#include "sound_feed.h"
#include "settings.h"
#include "trace.h"

namespace zorv::sim {

enum class Found { kNull, kUnknown, kDeleted, kWrongKind, kLive };

class LibraryState {
public:
    static LibraryState& Get();

    // ---- settings, faults, trace
    void EnsureSettings();  // first call of the process
    void ReloadSettings();  // outermost ZorvInitialize
    // Counts the call; true (and *status) when this call is to fail.
    bool Inject(const char* operation, ZORV_STATUS* status);
    Trace& trace() { return trace_; }

    // ---- initialisation (callers hold lifeMutex)
    std::mutex lifeMutex;
    // Every ZorvInitialize, failed or not, opens a pair that one
    // ZorvTerminate closes, innermost first; only successful ones count
    // towards InitCount.  A terminate after a failed initialise is therefore
    // expected, not misuse.
    void OpenPair(bool succeeded);
    // Closes the innermost pair: false when none is open, else *succeeded
    // tells whether its initialise succeeded.
    bool ClosePair(bool* succeeded);
    int InitCount();  // open pairs whose initialise succeeded
    bool Initialized();

    // ---- boards
    // Board type at `index`, false when there is none.
    bool BoardTypeAt(int32_t index, int32_t* type);
    ZORV_BOARD AddBoard(int32_t type);
    Found FindBoard(ZORV_BOARD board, int32_t* type);
    void RemoveBoard(ZORV_BOARD board);

    // ---- channels
    uint32_t NextChannelSerial();  // 0 when the ids are exhausted
    void AddChannel(std::shared_ptr<Channel> channel);
    Found FindChannel(ZORV_CHANNEL handle, Channel::Kind kind, std::shared_ptr<Channel>* channel);
    std::shared_ptr<Channel> RemoveChannel(ZORV_CHANNEL handle);

    // Everything open, removed from the registry (for the last ZorvTerminate).
    std::vector<std::string> TakeOpenBoards();
    std::vector<std::shared_ptr<Channel>> TakeOpenChannels();
    // Keeps a channel whose thread has been asked to end from its own
    // callback (StopFromOwnThread) until that thread has left its loop; a
    // later AddChannel or RetireChannel frees it then.
    void RetireChannel(std::shared_ptr<Channel> channel);

    std::string BoardName(ZORV_BOARD board);
    std::string ChannelName(ZORV_CHANNEL channel);

    // Copies of the settings a channel needs at creation.
    std::vector<VideoOverride> VideoOverrides();
    int AudioFrameBytes();
    uint64_t FirstTimestamp();
    h264::EncoderKind Encoder();  // of the H.264 channels
    // The footage that input `input` plays, or null (the test pattern).
    std::shared_ptr<const LoadedFootage> FootageFor(int input);
    // The sound of the audio channels, or null (the tone).
    std::shared_ptr<const LoadedSound> Sound();

private:
    LibraryState() = default;
    void LoadSettings(bool force);
    void LoadFootage(const std::string& text);
    void LoadSound(const std::string& text);

    std::mutex mutex_;             // everything below
    std::vector<bool> openPairs_;  // innermost last; true: the initialise succeeded
    bool settingsLoaded_ = false;
    std::map<std::string, std::string> raw_;  // setting name -> text last parsed
    std::vector<int32_t> boardTypes_{0};
    std::vector<VideoOverride> video_;
    int audioFrameBytes_ = kDefaultAudioFrameBytes;
    uint64_t firstTimestamp_ = 0;
    h264::EncoderKind encoder_ = h264::EncoderKind::kX264;
    std::vector<std::shared_ptr<const LoadedFootage>> footage_;
    std::shared_ptr<const LoadedSound> sound_;
    std::vector<FaultRule> faults_;
    std::map<std::string, uint32_t> callCounts_;

    uint32_t boardsIssued_ = 0;
    std::map<uint32_t, int32_t> boards_;    // serial -> type
    std::vector<uint8_t> channelKinds_{0};  // by serial: 2 video, 3 audio
    std::map<uint32_t, std::shared_ptr<Channel>> channels_;
    std::vector<std::shared_ptr<Channel>> retired_;  // see RetireChannel

    // Moves the retired channels whose thread has ended into *ended, to be
    // freed once mutex_ is released.
    void TakeEndedChannels(std::vector<std::shared_ptr<Channel>>* ended);

    Trace trace_;
};

ZORV_CHANNEL ChannelHandle(Channel::Kind kind, uint32_t serial);

// One line on stderr about a setting that stays in force: "zorv: NAME: text".
void SayNote(const char* name, const std::string& text);
// A footage feed's line in the trace: "FOOTAGE: CHANNEL what".
void TraceFootage(const std::string& channel, const std::string& what);

}  // namespace zorv::sim
