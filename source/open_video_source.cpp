#include "open_video_source.h"

#include "source_selection_dialog.h"

namespace {

// The text is the library's own static description; it is not freed.
void ReportFailure(const OpenVideoSourceOptions& options, const char* caption, ZORV_STATUS status) {
    ::MessageBoxA(options.messageOwner, ZORV_STATUS_DESCRIPTION(status), caption, MB_OK);
}

bool GiveUp(const OpenVideoSourceOptions& options) {
    if (options.closeVideoChannel) options.closeVideoChannel();
    return false;
}

ZORV_STATUS CreateChannel(ZORV_BOARD board, const CSourceSelectionDlg& choice, ZORV_CHANNEL* channel) {
    // The analog inputs need the standard; the others take none.  Size and
    // format are left to the library.
    if (InputTakesStandard(choice.m_input)) {
        return ZorvCreateSdVideoChannel(board, choice.m_input, choice.m_standard, 0, 0, ZORV_FORMAT_ANY,
                                        channel);
    }
    return ZorvCreateVideoChannel(board, choice.m_input, 0, 0, ZORV_FORMAT_ANY, channel);
}

}  // namespace

bool OpenVideoSource(ZORV_CHANNEL* channel, const OpenVideoSourceOptions& options) {
    // The dialog's own library pair ends when it goes out of scope, after
    // the channel has been created and registered.
    CSourceSelectionDlg sourceDlg;
    if (sourceDlg.DoModal() != IDOK) return GiveUp(options);

    ZORV_BOARD board = nullptr;
    ZORV_STATUS status = ZorvCreateBoard(sourceDlg.m_boardIndex, &board);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(options, "Error : Could not create board", status);
        return GiveUp(options);
    }

    status = CreateChannel(board, sourceDlg, channel);
    // The channel works without its board handle; it is released once here,
    // whatever the creation returned.
    ZorvDeleteBoard(board);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(options, "Error : Could not create video channel", status);
        return GiveUp(options);
    }

    if (options.applyResolution) {
        ZORV_RESOLUTION resolution{};
        status = ZorvGetVideoChannelResolution(*channel, &resolution);
        if (status != ZORV_STATUS_SUCCESS) {
            ReportFailure(options, "Error : Could not retrieve video channel resolution", status);
            return GiveUp(options);
        }
        options.applyResolution(resolution);
    }

    status = ZorvRegisterVideoChannelCallback(*channel, options.callback, options.context);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(options, options.registerFailureCaption, status);
        return GiveUp(options);
    }
    return true;
}
