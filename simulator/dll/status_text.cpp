// The description of every status: static texts, never freed by the caller.
#include "zorv.h"

#include "trace.h"
#include "library_state.h"

namespace {

// Returns string literals, which live as long as the library is loaded, so the pointer needs no
// copy and no lock.
const char* StatusText(ZORV_STATUS status) {
    switch (status) {
        case ZORV_STATUS_SUCCESS:
            return "The operation completed successfully.";
        case ZORV_STATUS_NOT_INITIALIZED:
            return "The capture library is not initialized.";
        case ZORV_STATUS_INVALID_HANDLE:
            return "The board or channel handle is not valid.";
        case ZORV_STATUS_NULL_POINTER:
            return "A required pointer is null.";
        case ZORV_STATUS_NO_BOARD:
            return "There is no capture board at that index.";
        case ZORV_STATUS_INVALID_INPUT:
            return "The video input is not valid for this call.";
        case ZORV_STATUS_INVALID_STANDARD:
            return "The video standard is not valid.";
        case ZORV_STATUS_INVALID_FORMAT:
            return "The format is not offered by this call or channel.";
        case ZORV_STATUS_INVALID_SIZE:
            return "The width or height is not offered.";
        case ZORV_STATUS_INVALID_PARAMETER:
            return "A parameter is out of range.";
        case ZORV_STATUS_OUT_OF_MEMORY:
            return "Not enough memory.";
        case ZORV_STATUS_WRONG_STATE:
            return "The channel is not in a state that allows this operation.";
        case ZORV_STATUS_FILE_ERROR:
            return "The file could not be written.";
        case ZORV_STATUS_INVALID_QUALITY:
            return "The JPEG quality is outside 1 to 100.";
        // The status comes straight from the caller and may be a number that names no status; it
        // still gets a text, never null.
        default:
            return "Unknown capture library error.";
    }
}

}  // namespace

// Works before initialisation and after the last terminate, as it checks no state and does not go
// through Inject. EnsureSettings must run before the trace line: this can be the first call of the
// process, and loading the settings is what opens the trace. The number is traced as given, so an
// unknown status can still be identified there.
extern "C" ZORV_API const char* ZORV_CALL ZORV_STATUS_DESCRIPTION(ZORV_STATUS status) {
    zorv::sim::LibraryState& lib = zorv::sim::LibraryState::Get();
    lib.EnsureSettings();
    lib.trace().Line(zorv::sim::Format("ZORV_STATUS_DESCRIPTION(%d)", int(status)));
    return StatusText(status);
}
