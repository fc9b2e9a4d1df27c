/*
 * zorv.h - the Varnek capture library as the programs see it.
 *
 * Holds every operation, record, handle, callback type and code that crosses
 * the boundary between the programs and zorv.dll.  One header for all five
 * programs and for the library itself, so that both sides agree byte for byte.
 *
 * Calling convention: every operation and both callback types use __cdecl.
 * It is the C default of every Windows compiler, so a caller that forgets the
 * macro still calls correctly, and the exported names stay undecorated
 * ("ZorvInitialize", not "_ZorvInitialize@0").
 *
 * Exports: zorv.dll exports the operations by name (no ordinals, no .def
 * file); the library build defines ZORV_BUILDING_LIBRARY so that ZORV_API
 * becomes dllexport, every program gets dllimport and links the import
 * library libzorv.dll.a, so none starts without zorv.dll beside it.
 *
 * The header also compiles on the Linux host for pure code (colour
 * conversion, pattern generation, the H.264 writer) that is benchmarked and
 * fuzzed natively: there the macros are empty and only the types are used.
 * The record layout is fixed for the 32-bit Windows build and checked below;
 * on a 64-bit host the pointers widen and the offsets differ.
 */
#ifndef ZORV_H
#define ZORV_H

#include <stdint.h>

#if defined(_WIN32)
#define ZORV_CALL __cdecl
#if defined(ZORV_BUILDING_LIBRARY)
#define ZORV_API __declspec(dllexport)
#else
#define ZORV_API __declspec(dllimport)
#endif
#else
#define ZORV_CALL
#define ZORV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Scalar and handle types ------------------------------------------ */

typedef int32_t ZORV_STATUS;                      /* 0 is success */
typedef struct ZORV_BOARD_OBJECT* ZORV_BOARD;     /* 0 means no board */
typedef struct ZORV_CHANNEL_OBJECT* ZORV_CHANNEL; /* 0 means no channel */

/* ---- Status values ----------------------------------------------------- */
/* Small positive numbers, so that a console tool's exit code (the status)
 * survives being reduced modulo 256 on the way to a shell. */
enum {
    ZORV_STATUS_SUCCESS = 0,
    ZORV_STATUS_NOT_INITIALIZED = 1,   /* no ZorvInitialize is in force */
    ZORV_STATUS_INVALID_HANDLE = 2,    /* 0, unknown or deleted handle */
    ZORV_STATUS_NULL_POINTER = 3,      /* a required pointer is null */
    ZORV_STATUS_NO_BOARD = 4,          /* no board at that index */
    ZORV_STATUS_INVALID_INPUT = 5,     /* input code outside 0..6, or wrong call for it */
    ZORV_STATUS_INVALID_STANDARD = 6,  /* standard not one of the codes */
    ZORV_STATUS_INVALID_FORMAT = 7,    /* format not offered by this call or channel */
    ZORV_STATUS_INVALID_SIZE = 8,      /* width or height not offered */
    ZORV_STATUS_INVALID_PARAMETER = 9, /* compression or audio parameters out of range */
    ZORV_STATUS_OUT_OF_MEMORY = 10,
    ZORV_STATUS_WRONG_STATE = 11,    /* e.g. start while running, set parameters while running */
    ZORV_STATUS_FILE_ERROR = 12,     /* a file could not be written */
    ZORV_STATUS_INVALID_QUALITY = 13 /* JPEG quality outside 1..100 */
};

/* ---- Code values ------------------------------------------------------- */

enum {
    ZORV_FORMAT_ANY = -1, /* request only: the library chooses */
    ZORV_FORMAT_YUYV = 0, /* packed 4:2:2, Y0 U Y1 V, one plane */
    ZORV_FORMAT_YV12 = 1, /* planar 4:2:0: Y, V, U */
    ZORV_FORMAT_H264 = 2  /* Annex-B access units in plane 0 */
};

enum {
    ZORV_INPUT_HDMI = 0,
    ZORV_INPUT_DVI_D = 1,
    ZORV_INPUT_YPBPR = 2,
    ZORV_INPUT_DVI_A = 3,
    ZORV_INPUT_HD_SDI = 4,
    ZORV_INPUT_COMPOSITE = 5, /* takes a standard: ZorvCreateSdVideoChannel */
    ZORV_INPUT_S_VIDEO = 6    /* takes a standard: ZorvCreateSdVideoChannel */
};

/* Single-bit flags with the values of DirectShow's AnalogVideoStandard. */
enum {
    ZORV_STANDARD_NONE = 0,
    ZORV_STANDARD_NTSC_M = 0x1,
    ZORV_STANDARD_NTSC_J = 0x2,
    ZORV_STANDARD_PAL_B = 0x10,
    ZORV_STANDARD_PAL_D = 0x20,
    ZORV_STANDARD_PAL_G = 0x40,
    ZORV_STANDARD_PAL_H = 0x80,
    ZORV_STANDARD_PAL_I = 0x100,
    ZORV_STANDARD_PAL_M = 0x200,
    ZORV_STANDARD_PAL_N = 0x400
};

/* Board type codes; any other value is a Varnek board of unnamed model. */
enum { ZORV_BOARD_ALPHA = 0, ZORV_BOARD_BETA = 1, ZORV_BOARD_GAMMA = 2, ZORV_BOARD_DELTA = 3 };

/* ---- Records ----------------------------------------------------------- */

typedef struct ZORV_SURFACE {
    void* planes[3];    /* 0: plane data, meaning by format */
    int32_t sizes[3];   /* 12: byte count of each plane */
    int32_t width;      /* 24: pixels */
    int32_t height;     /* 28: lines */
    int32_t pitches[3]; /* 32: bytes from one line to the next */
    uint32_t reserved0; /* 44: keeps timestamp on an 8-byte offset */
    uint64_t timestamp; /* 48: 100 ns units */
    int32_t format;     /* 56: ZORV_FORMAT_* */
    uint32_t reserved1; /* 60: pads the record to a multiple of 8 */
} ZORV_SURFACE;

typedef struct ZORV_VIDEO_CALLBACK_INFO {
    void* context;        /* 0: as registered, may be 0 */
    ZORV_CHANNEL channel; /* 4: the delivering channel */
    ZORV_SURFACE surface; /* 8: held in the record */
} ZORV_VIDEO_CALLBACK_INFO;

typedef struct ZORV_AUDIO_FRAME {
    void* data;         /* 0: sample bytes */
    int32_t size;       /* 4: byte count at data */
    uint64_t timestamp; /* 8: 100 ns units */
} ZORV_AUDIO_FRAME;

typedef struct ZORV_AUDIO_CALLBACK_INFO {
    void* context;          /* 0: as registered, may be 0 */
    ZORV_CHANNEL channel;   /* 4: the delivering channel */
    ZORV_AUDIO_FRAME frame; /* 8: held in the record */
} ZORV_AUDIO_CALLBACK_INFO;

typedef struct ZORV_RESOLUTION {
    int32_t width;
    int32_t height;
} ZORV_RESOLUTION;

/*
 * Compression parameters of an H.264 channel.  Every word is validated by
 * ZorvSetVideoChannelCompressionParameters; a value outside its range gives
 * ZORV_STATUS_INVALID_PARAMETER and leaves the channel's settings unchanged.
 *   rateControl  0 constant bit rate, 1 variable bit rate.
 *   profile      0 Baseline, 1 Main (profile_idc 66 or 77 in the stream).
 *   level        0 lets the library choose from size and frame rate, else
 *                the level times ten (10..52, e.g. 40 for level 4.0); a level
 *                that cannot hold the channel's picture size at its frame rate
 *                gives ZORV_STATUS_INVALID_PARAMETER.
 *   bitrate      target in kbit/s, 1..240000.
 *   idrInterval  pictures from one IDR picture to the next, 1..3600; SPS and
 *                PPS precede every IDR picture.
 *   reserved     must be zero.
 * A zero-filled record with only words 0, 4, 12 and 16 set (as the H.264 tool
 * passes it) is CBR, Main profile, automatic level, 6000 kbit/s, IDR every 50.
 */
typedef struct ZORV_COMPRESSION_PARAMETERS {
    int32_t rateControl;  /* 0 */
    int32_t profile;      /* 4 */
    int32_t level;        /* 8 */
    int32_t bitrate;      /* 12 */
    int32_t idrInterval;  /* 16 */
    uint8_t reserved[44]; /* 20 */
} ZORV_COMPRESSION_PARAMETERS;

typedef void(ZORV_CALL* ZORV_VIDEO_CALLBACK)(ZORV_VIDEO_CALLBACK_INFO* info);
typedef void(ZORV_CALL* ZORV_AUDIO_CALLBACK)(ZORV_AUDIO_CALLBACK_INFO* info);

/* ---- Operations -------------------------------------------------------- */

ZORV_API ZORV_STATUS ZORV_CALL ZorvInitialize(void);
ZORV_API ZORV_STATUS ZORV_CALL ZorvTerminate(void);

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateBoard(int32_t index, ZORV_BOARD* board);
ZORV_API ZORV_STATUS ZORV_CALL ZorvGetBoardType(ZORV_BOARD board, int32_t* type);
ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteBoard(ZORV_BOARD board);

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateVideoChannel(ZORV_BOARD board, int32_t input, int32_t width,
                                                      int32_t height, int32_t format, ZORV_CHANNEL* channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateSdVideoChannel(ZORV_BOARD board, int32_t input, int32_t standard,
                                                        int32_t width, int32_t height, int32_t format,
                                                        ZORV_CHANNEL* channel);
ZORV_API ZORV_STATUS ZORV_CALL
ZorvSetVideoChannelCompressionParameters(ZORV_CHANNEL channel, const ZORV_COMPRESSION_PARAMETERS* parameters);
ZORV_API ZORV_STATUS ZORV_CALL ZorvGetVideoChannelResolution(ZORV_CHANNEL channel,
                                                             ZORV_RESOLUTION* resolution);
ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterVideoChannelCallback(ZORV_CHANNEL channel,
                                                                ZORV_VIDEO_CALLBACK callback, void* context);
ZORV_API ZORV_STATUS ZORV_CALL ZorvStartVideoChannel(ZORV_CHANNEL channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvStopVideoChannel(ZORV_CHANNEL channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteVideoChannel(ZORV_CHANNEL channel);

/*
 * Audio channel: sampleFormat 1 selects 16-bit signed little-endian mono
 * PCM (the only format offered); sampleRate is in Hz, 8000..96000.
 */
ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateAudioChannel(ZORV_BOARD board, int32_t sampleFormat,
                                                      int32_t sampleRate, ZORV_CHANNEL* channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterAudioChannelCallback(ZORV_CHANNEL channel,
                                                                ZORV_AUDIO_CALLBACK callback, void* context);
ZORV_API ZORV_STATUS ZORV_CALL ZorvStartAudioChannel(ZORV_CHANNEL channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvStopAudioChannel(ZORV_CHANNEL channel);
ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteAudioChannel(ZORV_CHANNEL channel);

/* Quality 1..100.  The file is written completely or not at all. */
ZORV_API ZORV_STATUS ZORV_CALL ZorvSaveSurfaceToJpegFile(const char* path, const ZORV_SURFACE* surface,
                                                         int32_t quality);

/* A static text for every status, also for values the library never returns. */
ZORV_API const char* ZORV_CALL ZORV_STATUS_DESCRIPTION(ZORV_STATUS status);

#ifdef __cplusplus
}
#endif

/* ---- Layout of the 32-bit Windows build -------------------------------- */
#if defined(_WIN32) && !defined(_WIN64) && defined(__cplusplus)
#include <cstddef>
static_assert(sizeof(void*) == 4, "zorv records are laid out for 4-byte pointers");
static_assert(sizeof(ZORV_BOARD) == 4 && sizeof(ZORV_CHANNEL) == 4, "handles are pointer-sized");
static_assert(sizeof(ZORV_SURFACE) == 64, "ZORV_SURFACE is 64 bytes");
static_assert(offsetof(ZORV_SURFACE, planes) == 0, "planes at 0");
static_assert(offsetof(ZORV_SURFACE, sizes) == 12, "sizes at 12");
static_assert(offsetof(ZORV_SURFACE, width) == 24, "width at 24");
static_assert(offsetof(ZORV_SURFACE, height) == 28, "height at 28");
static_assert(offsetof(ZORV_SURFACE, pitches) == 32, "pitches at 32");
static_assert(offsetof(ZORV_SURFACE, reserved0) == 44, "gap at 44");
static_assert(offsetof(ZORV_SURFACE, timestamp) == 48, "timestamp at 48");
static_assert(offsetof(ZORV_SURFACE, format) == 56, "format at 56");
static_assert(offsetof(ZORV_SURFACE, reserved1) == 60, "gap at 60");
static_assert(sizeof(ZORV_VIDEO_CALLBACK_INFO) == 72, "video info is 72 bytes");
static_assert(offsetof(ZORV_VIDEO_CALLBACK_INFO, context) == 0, "context at 0");
static_assert(offsetof(ZORV_VIDEO_CALLBACK_INFO, channel) == 4, "channel at 4");
static_assert(offsetof(ZORV_VIDEO_CALLBACK_INFO, surface) == 8, "surface at 8");
static_assert(sizeof(ZORV_AUDIO_FRAME) == 16, "audio frame is 16 bytes");
static_assert(offsetof(ZORV_AUDIO_FRAME, data) == 0, "data at 0");
static_assert(offsetof(ZORV_AUDIO_FRAME, size) == 4, "size at 4");
static_assert(offsetof(ZORV_AUDIO_FRAME, timestamp) == 8, "frame timestamp at 8");
static_assert(sizeof(ZORV_AUDIO_CALLBACK_INFO) == 24, "audio info is 24 bytes");
static_assert(offsetof(ZORV_AUDIO_CALLBACK_INFO, frame) == 8, "frame at 8");
static_assert(sizeof(ZORV_RESOLUTION) == 8, "resolution is 8 bytes");
static_assert(sizeof(ZORV_COMPRESSION_PARAMETERS) == 64, "compression record is 64 bytes");
static_assert(offsetof(ZORV_COMPRESSION_PARAMETERS, bitrate) == 12, "bitrate at 12");
static_assert(offsetof(ZORV_COMPRESSION_PARAMETERS, idrInterval) == 16, "IDR interval at 16");
static_assert(offsetof(ZORV_COMPRESSION_PARAMETERS, reserved) == 20, "reserved from 20");
#endif

#endif /* ZORV_H */
