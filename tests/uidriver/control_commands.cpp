// control_commands.cpp - combo boxes, buttons and message boxes, worked as a
// user works them.
#include "uidriver.h"

namespace uidriver {
namespace {

// combo_rows HWND -> count, then text and item data of every row.
// CB_GETLBTEXT in its wide form: the 8-bit form returns one character
// across processes under Wine 8.
Reply ComboRows(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, combo);
    DWORD_PTR count = 0;
    if (!SendWithTimeout(combo, CB_GETCOUNT, 0, 0, &count)) return Reply::Error("CB_GETCOUNT timed out");
    std::vector<std::string> fields{Number(static_cast<LONG>(count))};
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        DWORD_PTR length = 0, data = 0;
        SendWithTimeout(combo, CB_GETLBTEXTLEN, i, 0, &length);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendWithTimeout(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]), nullptr);
        text.resize(wcslen(text.c_str()));
        SendWithTimeout(combo, CB_GETITEMDATA, i, 0, &data);
        fields.push_back(Narrow(text));
        fields.push_back(Number(static_cast<LONG>(data)));
    }
    return Reply::Ok(fields);
}

// combo_sel HWND -> the selected row (-1 for none).
Reply ComboSel(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, combo);
    DWORD_PTR selection = 0;
    if (!SendWithTimeout(combo, CB_GETCURSEL, 0, 0, &selection))
        return Reply::Error("CB_GETCURSEL timed out");
    return Reply::Ok({Number(static_cast<LONG>(selection))});
}

// combo_choose HWND ROW -> selects the row and tells the owner, as a choice
// from the drop-down list does: CB_SETCURSEL, then WM_COMMAND CBN_SELCHANGE.
Reply ComboChoose(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, combo);
    long long row = 0;
    if (!ParseInt(args[1], &row)) return Reply::Error("bad row: " + args[1]);
    DWORD_PTR result = 0;
    if (!SendWithTimeout(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0, &result))
        return Reply::Error("CB_SETCURSEL timed out");
    if (static_cast<LONG>(result) != row) return Reply::Error("no row " + args[1]);
    HWND owner = GetParent(combo);
    WPARAM command = MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE);
    if (!SendWithTimeout(owner, WM_COMMAND, command, reinterpret_cast<LPARAM>(combo), nullptr))
        return Reply::Error("WM_COMMAND timed out");
    return Reply::Ok();
}

// press HWND ID -> posts BM_CLICK to the child button ID of the window: the
// button presses itself and notifies its owner.  Posted, so that a handler
// that runs a modal loop cannot block us.
Reply Press(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long id = 0;
    if (!ParseInt(args[1], &id)) return Reply::Error("bad id: " + args[1]);
    HWND button = GetDlgItem(window, static_cast<int>(id));
    if (!button) return Reply::Error("no button " + args[1]);
    PostMessageW(button, BM_CLICK, 0, 0);
    return Reply::Ok();
}

// The text of a message box: the Static child that carries text (the icon
// is a Static without text).
std::string MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Static" && !WindowText(child).empty()) return WindowText(child);
    }
    return {};
}

// msgbox CAPTION [TIMEOUT_MS] [IMAGE] -> handle, text, then the ids of its buttons.
Reply MessageBoxCommand(const Args& args) {
    long long timeout = 0;
    if (args.size() > 1) ParseInt(args[1], &timeout);
    std::wstring caption = Widen(args[0]);
    std::wstring image = args.size() > 2 ? Widen(args[2]) : std::wstring();
    HWND box = WaitFor(
        [&] {
            for (HWND w : FindTopLevel(caption, L"#32770", image))
                if (IsWindowVisible(w)) return w;
            return HWND();
        },
        timeout);
    if (!box) return Reply::Error("no message box: " + args[0]);
    std::vector<std::string> fields{HandleText(box), MessageBoxText(box)};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Button") fields.push_back(Number(GetDlgCtrlID(child)));
    }
    return Reply::Ok(fields);
}

// owner HWND -> the owner window (0x0 for none).
Reply Owner(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    return Reply::Ok({HandleText(GetWindow(window, GW_OWNER))});
}

// icon HWND -> the icon a static control shows (STM_GETICON; 0x0 for none).
Reply Icon(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    DWORD_PTR icon = 0;
    if (!SendWithTimeout(window, STM_GETICON, 0, 0, &icon)) return Reply::Error("STM_GETICON timed out");
    return Reply::Ok({HandleText(reinterpret_cast<HWND>(icon))});
}

}  // namespace

std::vector<Command> ControlCommands() {
    return {
        {"combo_rows", "HWND", 1, ComboRows},
        {"combo_sel", "HWND", 1, ComboSel},
        {"combo_choose", "HWND ROW", 2, ComboChoose},
        {"press", "HWND ID", 2, Press},
        {"msgbox", "CAPTION [TIMEOUT_MS] [IMAGE]", 1, MessageBoxCommand},
        {"owner", "HWND", 1, Owner},
        {"icon", "HWND", 1, Icon},
    };
}

}  // namespace uidriver
