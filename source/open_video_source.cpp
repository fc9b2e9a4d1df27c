#include "open_video_source.h"

#include "source_selection_dialog.h"

namespace {

// The text is the library's own static description; it is not freed.
void ReportFailure(const VideoSourceVariant& variant, const char* caption, ZORV_STATUS status) {
    ::MessageBoxA(variant.messageOwner, ZORV_STATUS_DESCRIPTION(status), caption, MB_OK);
}

bool GiveUp(const VideoSourceVariant& variant) {
    if (variant.closeVideoChannel) variant.closeVideoChannel();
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

bool OpenVideoSource(ZORV_CHANNEL* channel, const VideoSourceVariant& variant) {
    // The dialog's own library pair ends when it goes out of scope, after
    // the channel has been created and registered.
    CSourceSelectionDlg sourceDlg;
    if (sourceDlg.DoModal() != IDOK) return GiveUp(variant);

    ZORV_BOARD board = nullptr;
    ZORV_STATUS status = ZorvCreateBoard(sourceDlg.m_boardIndex, &board);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(variant, "Error : Could not create board", status);
        return GiveUp(variant);
    }

    status = CreateChannel(board, sourceDlg, channel);
    // The channel works without its board handle; it is released once here,
    // whatever the creation returned.
    ZorvDeleteBoard(board);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(variant, "Error : Could not create video channel", status);
        return GiveUp(variant);
    }

    if (variant.applyResolution) {
        ZORV_RESOLUTION resolution{};
        status = ZorvGetVideoChannelResolution(*channel, &resolution);
        if (status != ZORV_STATUS_SUCCESS) {
            ReportFailure(variant, "Error : Could not retrieve video channel resolution", status);
            return GiveUp(variant);
        }
        variant.applyResolution(resolution);
    }

    status = ZorvRegisterVideoChannelCallback(*channel, variant.callback, variant.context);
    if (status != ZORV_STATUS_SUCCESS) {
        ReportFailure(variant, variant.registerFailureCaption, status);
        return GiveUp(variant);
    }
    return true;
}
