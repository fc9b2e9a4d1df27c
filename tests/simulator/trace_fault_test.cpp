// The call trace line by line, ZORV_SIM_FAIL injection, status texts and the
// argument checks of ZorvSaveSurfaceToJpegFile.
#include "sim_fixture.h"

#include <cstring>
#include <fstream>
#include <set>

using namespace simtest;

namespace {

// Runs the library against simulated boards and compares returned statuses and trace text with
// literal expectations. The fixture tests apply Settings, call Init, make their API calls and call
// Term; those that check the whole trace read it after Term, so the ZorvTerminate line is
// included. Handle names change from case to case, so LastOutputOf picks them out of the trace and
// Fill puts them into the expected lines. Fault tests pass a FAIL setting that makes chosen calls
// return a given status without doing their work. The status text test needs neither fixture nor
// Init.
class TraceFormat : public SimTest {};

// Replaces "{B}" and "{C}" in `pattern` by the names of this case's board and channel.
std::string Fill(std::string pattern, const std::string& b, const std::string& c) {
    // Each pass replaces the first marker left and the loop ends when none is found, so `b` and
    // `c` must not contain a marker themselves. The 3 is the marker's length.
    for (size_t at; (at = pattern.find("{B}")) != std::string::npos;) pattern.replace(at, 3, b);
    for (size_t at; (at = pattern.find("{C}")) != std::string::npos;) pattern.replace(at, 3, c);
    return pattern;
}

TEST_F(TraceFormat, OneLinePerCallInTheFixedShape) {
    Settings({{"BOARDS", "2"}, {"VIDEO", "4:64x48@100"}});
    Init();
    ZORV_BOARD board = nullptr;
    ASSERT_EQ(ZorvCreateBoard(0, &board), 0);
    // The name has to be taken before the next ZorvCreateBoard, which fails and puts 0 as that
    // operation's last output.
    const std::string b = LastOutputOf("ZorvCreateBoard");
    ZORV_BOARD none = nullptr;
    // With BOARDS at "2", board 0 opens and reports type 2, while index 1 is refused with status 4
    // and its handle is traced as 0.
    ZorvCreateBoard(1, &none);
    int32_t type = 0;
    ZorvGetBoardType(board, &type);
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 4, 0, 0, 2, &channel), 0);
    const std::string c = LastOutputOf("ZorvCreateVideoChannel");
    // The board is closed while its channel is still in use; the channel calls below must succeed
    // all the same.
    ZorvDeleteBoard(board);
    ZORV_COMPRESSION_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.profile = 1;
    p.bitrate = 6000;
    p.idrInterval = 50;
    // The trace lists five values, here 0, 1, 0, 6000, 50; both zeros are fields the memset
    // cleared.
    ZorvSetVideoChannelCompressionParameters(channel, &p);
    ZorvSetVideoChannelCompressionParameters(channel, nullptr);
    ZORV_RESOLUTION r;
    ZorvGetVideoChannelResolution(channel, &r);
    VideoSink sink(0);
    ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink);
    // Taking the callback away before the start lets the delete line be expected with exactly
    // "[delivered 0]", whatever the timing.
    ZorvRegisterVideoChannelCallback(channel, nullptr, nullptr);
    ZorvStartVideoChannel(channel);
    ZorvStopVideoChannel(channel);
    ZorvDeleteVideoChannel(channel);
    ZORV_STATUS_DESCRIPTION(4);
    ZORV_SURFACE surface = {};
    surface.format = 2;
    // The trace shows path and quality but not the surface, and prints the path's backslash once,
    // as it is in memory.
    ZorvSaveSurfaceToJpegFile("C:\\x.jpg", &surface, 75);
    // Path and quality are both bad here. The expected 3 is the status the null parameter record
    // got above, so the null check comes before the quality check.
    ZorvSaveSurfaceToJpegFile(nullptr, &surface, 0);
    Term();
    const char* const expected[] = {
        "ZorvInitialize() = 0",
        "ZorvCreateBoard(0) = 0 -> {B}",
        "ZorvCreateBoard(1) = 4 -> 0",
        "ZorvGetBoardType({B}) = 0 -> 2",
        "ZorvCreateVideoChannel({B}, 4, 0, 0, 2) = 0 -> {C}",
        "ZorvDeleteBoard({B}) = 0",
        "ZorvSetVideoChannelCompressionParameters({C}, 0, 1, 0, 6000, 50) = 0",
        "ZorvSetVideoChannelCompressionParameters({C}, null) = 3",
        "ZorvGetVideoChannelResolution({C}) = 0 -> 64x48",
        "ZorvRegisterVideoChannelCallback({C}, set, set) = 0",
        "ZorvRegisterVideoChannelCallback({C}, null, null) = 0",
        "ZorvStartVideoChannel({C}) = 0",
        "ZorvStopVideoChannel({C}) = 0",
        "ZorvDeleteVideoChannel({C}) = 0 [delivered 0]",
        "ZORV_STATUS_DESCRIPTION(4)",
        "ZorvSaveSurfaceToJpegFile(\"C:\\x.jpg\", 75) = 7",
        "ZorvSaveSurfaceToJpegFile(null, 0) = 3",
        "ZorvTerminate() = 0",
    };
    const std::vector<std::string> lines = TraceLines();
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the number of
    // trace lines.
    ASSERT_EQ(lines.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], Fill(expected[i], b, c)) << "line " << i;
}

TEST_F(TraceFormat, AudioLinesAndDeliveredCount) {
    Settings({{"AUDIO", "64"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    const std::string b = LastOutputOf("ZorvCreateBoard");
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateAudioChannel(board, 1, 32000, &channel), 0);
    const std::string c = LastOutputOf("ZorvCreateAudioChannel");
    AudioSink sink;
    // Registered first without a context only to get the "set, null" line; the second call
    // replaces it before the start, so the callback runs with the sink as its context.
    ZorvRegisterAudioChannelCallback(channel, AudioSink::Callback, nullptr);
    ZorvRegisterAudioChannelCallback(channel, AudioSink::Callback, &sink);
    ZorvStartAudioChannel(channel);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() >= 5; }));
    ZorvStopAudioChannel(channel);
    // Read after the stop, when the count is final. It may be above 5, so the expected delete line
    // is built from it and not from a constant.
    const int delivered = sink.Count();
    ZorvDeleteAudioChannel(channel);
    ZorvDeleteBoard(board);
    Term();
    const std::vector<std::string> expected = {
        "ZorvInitialize() = 0",
        Fill("ZorvCreateBoard(0) = 0 -> {B}", b, c),
        Fill("ZorvCreateAudioChannel({B}, 1, 32000) = 0 -> {C}", b, c),
        Fill("ZorvRegisterAudioChannelCallback({C}, set, null) = 0", b, c),
        Fill("ZorvRegisterAudioChannelCallback({C}, set, set) = 0", b, c),
        Fill("ZorvStartAudioChannel({C}) = 0", b, c),
        Fill("ZorvStopAudioChannel({C}) = 0", b, c),
        Fill("ZorvDeleteAudioChannel({C}) = 0 [delivered " + std::to_string(delivered) + "]", b, c),
        Fill("ZorvDeleteBoard({B}) = 0", b, c),
        "ZorvTerminate() = 0",
    };
    EXPECT_EQ(TraceLines(), expected);
}

TEST_F(TraceFormat, LinesFromManyThreadsStayWhole) {
    Settings({{"VIDEO", "8x8@1000"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    std::vector<ZORV_CHANNEL> channels(4);
    for (ZORV_CHANNEL& c : channels) ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &c), 0);
    // Each callback asks for a description: trace lines from four threads at once.
    struct Ctx {
        // Shared by the callbacks of four channels, so it is atomic: a lost increment would break
        // the final comparison with the trace.
        std::atomic<int> n{0};
    } ctx;
    // Captures nothing, so it converts to the plain function pointer the library takes; the
    // counter arrives through info->context.
    auto callback = [](ZORV_VIDEO_CALLBACK_INFO* info) {
        ZORV_STATUS_DESCRIPTION(123456789);
        static_cast<Ctx*>(info->context)->n.fetch_add(1);
    };
    for (ZORV_CHANNEL c : channels) {
        ZorvRegisterVideoChannelCallback(c, callback, &ctx);
        ZorvStartVideoChannel(c);
    }
    ASSERT_TRUE(WaitFor([&] { return ctx.n.load() >= 400; }));
    // All channels are stopped before the trace is read, so no callback is halfway between its
    // trace line and its increment when the two are compared.
    for (ZORV_CHANNEL c : channels) {
        ZorvStopVideoChannel(c);
        ZorvDeleteVideoChannel(c);
    }
    ZorvDeleteBoard(board);
    Term();
    int descriptions = 0;
    for (const std::string& line : TraceLines()) {
        // Description lines carry no status and are compared whole; other lines must at least hold
        // ") = ". Text of two lines run together would fail the first check.
        if (line.rfind("ZORV_STATUS_DESCRIPTION", 0) == 0) {
            EXPECT_EQ(line, "ZORV_STATUS_DESCRIPTION(123456789)");
            ++descriptions;
        } else {
            EXPECT_NE(line.find(") = "), std::string::npos) << line;
        }
    }
    EXPECT_EQ(descriptions, ctx.n.load());
}

// ---- fault injection

class Faults : public SimTest {};

TEST_F(Faults, EveryCallOrTheNthCall) {
    // "#N" fails only the Nth call of that operation, counted from 1; without it every call fails.
    // The status may be negative or hexadecimal: 0xFFFFFFFF is taken as the 32-bit pattern of -1.
    Settings({{"FAIL", "ZorvCreateBoard#2=300,ZorvGetBoardType=-5,ZorvStartVideoChannel#1=0xFFFFFFFF"},
              {"VIDEO", "16x16@500"}});
    Init();
    // `b` starts as a made-up non-null value, so finding it null later proves that the failed call
    // wrote to it.
    ZORV_BOARD a = nullptr, b = reinterpret_cast<ZORV_BOARD>(uintptr_t(0xDEAD)), c = nullptr;
    EXPECT_EQ(ZorvCreateBoard(0, &a), 0) << "call 1";
    EXPECT_EQ(ZorvCreateBoard(0, &b), 300) << "call 2";
    EXPECT_EQ(b, nullptr) << "an injected creation leaves its out handle 0";
    EXPECT_EQ(ZorvCreateBoard(0, &c), 0) << "call 3";
    int32_t type = 77;
    EXPECT_EQ(ZorvGetBoardType(a, &type), -5);
    EXPECT_EQ(ZorvGetBoardType(a, &type), -5);
    EXPECT_EQ(type, 77) << "an injected call does nothing else";
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(a, 0, 0, 0, -1, &channel), 0);
    VideoSink sink;
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    EXPECT_EQ(ZorvStartVideoChannel(channel), -1);
    // At 500 frames a second a running channel would deliver about 25 surfaces in these 50 ms.
    Sleep(50);
    EXPECT_EQ(sink.Count(), 0) << "the injected start started nothing";
    EXPECT_EQ(ZorvStartVideoChannel(channel), 0) << "only the first start fails";
    EXPECT_TRUE(WaitFor([&] { return sink.Count() > 0; }));
    EXPECT_EQ(ZorvStopVideoChannel(channel), 0);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    EXPECT_EQ(ZorvDeleteBoard(a), 0);
    EXPECT_EQ(ZorvDeleteBoard(c), 0);
    Term();
    std::set<std::string> injected;
    // The suffix is 11 characters with its leading space. The size test comes first because size()
    // - 11 would wrap around on a shorter line.
    for (const std::string& line : TraceLines())
        if (line.size() > 11 && line.compare(line.size() - 11, 11, " [injected]") == 0) injected.insert(line);
    EXPECT_EQ(injected.size(), 3u);  // two GetBoardType lines are identical
    EXPECT_TRUE(injected.count("ZorvCreateBoard(0) = 300 -> 0 [injected]"));
    EXPECT_TRUE(injected.count("ZorvStartVideoChannel(" + LastOutputOf("ZorvCreateVideoChannel") +
                               ") = -1 [injected]"));
}

TEST_F(Faults, InjectedDeleteKeepsTheObject) {
    Settings({{"FAIL", "ZorvDeleteBoard#1=9,ZorvDeleteVideoChannel#1=11"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    // The injected status replaces the deletion, so the handle stays valid and a second delete,
    // call 2, is needed to release it.
    EXPECT_EQ(ZorvDeleteBoard(board), 9);
    int32_t type = -1;
    EXPECT_EQ(ZorvGetBoardType(board, &type), 0) << "the board is still open";
    EXPECT_EQ(ZorvDeleteBoard(board), 0);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 11);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    Term();
}

TEST_F(Faults, InitializeCanFailAndCountsPersistAcrossPairs) {
    // The counts are per process (per value of ZORV_SIM_FAIL): the second
    // pair's ZorvCreateBoard is the second call.
    Settings({{"FAIL", "ZorvInitialize#1=5,ZorvCreateBoard#2=6"}});
    EXPECT_EQ(ZorvInitialize(), 5);
    // The null pointer is not what gets reported: the state check comes first. This refused call
    // still counts as call 1, which makes the one in the second pair call 2, with status 6.
    EXPECT_EQ(ZorvCreateBoard(0, nullptr), ZORV_STATUS_NOT_INITIALIZED)
        << "the failed initialise counts nothing";
    EXPECT_EQ(ZorvTerminate(), ZORV_STATUS_SUCCESS) << "closes the failed initialise's pair";
    Init();
    ZORV_BOARD board = nullptr;
    EXPECT_EQ(ZorvCreateBoard(0, &board), 6);
    Term();
}

// One FAIL text the library must reject; `id` names it in the failure message.
struct BadFail {
    const char* id;
    const char* text;
};

TEST_F(Faults, MalformedSettingInjectsNothing) {
    // 4294967296 is 2^32, one more than the largest 32-bit pattern. In the last case the first
    // entry is valid alone, yet it must not take effect beside a bad one.
    const BadFail cases[] = {{"status_zero", "ZorvCreateBoard=0"},
                             {"unknown_operation", "ZorvFly=3"},
                             {"description_not_injectable", "ZORV_STATUS_DESCRIPTION=3"},
                             {"nth_zero", "ZorvCreateBoard#0=3"},
                             {"no_status", "ZorvCreateBoard"},
                             {"status_too_big", "ZorvCreateBoard=4294967296"},
                             {"one_bad_entry_spoils_all", "ZorvCreateBoard=3,ZorvFly=3"}};
    for (const BadFail& c : cases) {
        // Each text gets its own Init and Term pair, so that it is in force from the start of the
        // pair.
        Settings({{"FAIL", c.text}});
        Init();
        ZORV_BOARD board = nullptr;
        EXPECT_EQ(ZorvCreateBoard(0, &board), 0) << c.id;
        ZorvDeleteBoard(board);
        Term();
    }
}

// ---- status texts

TEST(StatusText, EveryStatusHasAStaticText) {
    std::set<std::string> texts;
    // Relies on the statuses running without gaps from 0 to ZORV_STATUS_INVALID_QUALITY. A status
    // added after that one needs a new bound here.
    for (ZORV_STATUS s = 0; s <= ZORV_STATUS_INVALID_QUALITY; ++s) {
        const char* text = ZORV_STATUS_DESCRIPTION(s);
        ASSERT_NE(text, nullptr) << s;
        EXPECT_GT(std::strlen(text), 5u) << s;
        // Compares the two pointers, not the characters.
        EXPECT_EQ(text, ZORV_STATUS_DESCRIPTION(s)) << "static: the same text each time, status " << s;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), size_t(ZORV_STATUS_INVALID_QUALITY + 1)) << "distinct texts";
    // 14 must be a number without a status of its own; its text then serves as the reference for
    // the other unknown values.
    const char* generic = ZORV_STATUS_DESCRIPTION(14);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(texts.count(generic), 0u);
    // Covers both sides of the known range and both ends of int32_t, where an unchecked table
    // lookup would read out of bounds.
    for (ZORV_STATUS s : {-1, 300, INT32_MIN, INT32_MAX})
        EXPECT_STREQ(ZORV_STATUS_DESCRIPTION(s), generic) << s;
}

// ---- JPEG snapshots: argument checks before any file is touched

class Jpeg : public SimTest {};

TEST_F(Jpeg, BadArgumentsWriteNoFile) {
    Settings({});
    Init();
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + "zorv-sim-jpeg-test.jpg";
    // A file left by an earlier run would make the first existence check below fail.
    DeleteFileA(path.c_str());
    // YUYV takes two bytes a pixel: 64 * 2 = 128 bytes a line, 6144 for 48 lines.
    std::vector<uint8_t> pixels(64 * 48 * 2, 128);
    ZORV_SURFACE good = {};
    good.planes[0] = pixels.data();
    good.sizes[0] = int32_t(pixels.size());
    good.width = 64;
    good.height = 48;
    good.pitches[0] = 128;
    good.format = ZORV_FORMAT_YUYV;
    struct Case {
        const char* id;
        const char* path;
        ZORV_SURFACE surface;
        // Passes a null pointer in place of `surface`, which is held by value and so cannot be
        // null itself.
        bool nullSurface;
        int32_t quality;
        ZORV_STATUS expected;
    };
    // These differ from `good` in the format alone, so nothing else can cause the refusal.
    ZORV_SURFACE h264 = good, unknown = good, negative = good;
    h264.format = ZORV_FORMAT_H264;
    unknown.format = 3;
    negative.format = -1;
    const Case cases[] = {
        {"null_path", nullptr, good, false, 75, ZORV_STATUS_NULL_POINTER},
        {"null_surface", path.c_str(), good, true, 75, ZORV_STATUS_NULL_POINTER},
        {"h264_surface", path.c_str(), h264, false, 75, ZORV_STATUS_INVALID_FORMAT},
        {"format_3", path.c_str(), unknown, false, 75, ZORV_STATUS_INVALID_FORMAT},
        {"format_any", path.c_str(), negative, false, 75, ZORV_STATUS_INVALID_FORMAT},
        {"quality_0", path.c_str(), good, false, 0, ZORV_STATUS_INVALID_QUALITY},
        {"quality_101", path.c_str(), good, false, 101, ZORV_STATUS_INVALID_QUALITY},
        {"quality_negative", path.c_str(), good, false, -75, ZORV_STATUS_INVALID_QUALITY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZorvSaveSurfaceToJpegFile(c.path, c.nullSurface ? nullptr : &c.surface, c.quality),
                  c.expected)
            << c.id;
        // INVALID_FILE_ATTRIBUTES is the answer for a path that does not exist. Checking after
        // each case shows which one left a file.
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES)
            << c.id << ": a file was written";
    }
    // The good surface is written by the JPEG writer.
    ASSERT_EQ(ZorvSaveSurfaceToJpegFile(path.c_str(), &good, 75), 0);
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a failed or short read fails the checks below, which look for the bytes FF D8
    // FF that open a JPEG file.
    unsigned char magic[3] = {};
    in.read(reinterpret_cast<char*>(magic), 3);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    EXPECT_EQ(magic[2], 0xFF);
    // Closed first, since Windows can refuse to delete a file that is still open.
    in.close();
    DeleteFileA(path.c_str());
    Term();
}

}  // namespace
