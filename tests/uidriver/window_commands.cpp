// window_commands.cpp - finding windows and reading their state; posting
// window-level messages.
#include "uidriver.h"

namespace uidriver {
namespace {

long long TimeoutArg(const Args& args, size_t index, long long fallback) {
    long long value = fallback;
    if (args.size() > index) ParseInt(args[index], &value);
    return value;
}

std::wstring OptionalArg(const Args& args, size_t index) {
    return args.size() > index ? Widen(args[index]) : std::wstring();
}

// find CAPTION [TIMEOUT_MS] [CLASS] [IMAGE] -> the first top-level window so
// named (of that class, of a process running that program).
Reply Find(const Args& args) {
    std::wstring caption = Widen(args[0]);
    std::wstring className = OptionalArg(args, 2), image = OptionalArg(args, 3);
    HWND window = WaitFor(
        [&] {
            auto all = FindTopLevel(caption, className, image);
            return all.empty() ? HWND() : all.front();
        },
        TimeoutArg(args, 1, 0));
    if (!window) return Reply::Error("no window: " + args[0]);
    return Reply::Ok({HandleText(window)});
}

// find_all CAPTION [CLASS] [IMAGE] -> every top-level window so named (maybe none).
Reply FindAll(const Args& args) {
    std::vector<std::string> fields;
    for (HWND window : FindTopLevel(Widen(args[0]), OptionalArg(args, 1), OptionalArg(args, 2)))
        fields.push_back(HandleText(window));
    return Reply::Ok(fields);
}

// toplevel [PID] -> every top-level window (of the process PID when given):
// handle, class, caption, visibility and program file name, 5 fields each.
struct TopLevelList {
    DWORD pid;
    std::vector<std::string>* fields;
};

BOOL CALLBACK ListTopLevel(HWND window, LPARAM lParam) {
    auto* list = reinterpret_cast<TopLevelList*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (list->pid && pid != list->pid) return TRUE;
    list->fields->push_back(HandleText(window));
    list->fields->push_back(ClassName(window));
    list->fields->push_back(WindowText(window));
    list->fields->push_back(Number(IsWindowVisible(window) ? 1 : 0));
    list->fields->push_back(Narrow(ProcessImage(window)));
    return TRUE;
}

Reply TopLevel(const Args& args) {
    long long pid = 0;
    if (!args.empty() && !ParseInt(args[0], &pid)) return Reply::Error("bad pid: " + args[0]);
    std::vector<std::string> fields;
    TopLevelList list{static_cast<DWORD>(pid), &fields};
    EnumWindows(ListTopLevel, reinterpret_cast<LPARAM>(&list));
    return Reply::Ok(fields);
}

// gone HWND TIMEOUT_MS -> ok once the window no longer exists.
Reply Gone(const Args& args) {
    long long value = 0;
    if (!ParseInt(args[0], &value)) return Reply::Error("not a window handle: " + args[0]);
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    HWND still = WaitFor([&] { return IsWindow(window) ? HWND() : window; }, TimeoutArg(args, 1, 0));
    if (!still) return Reply::Error("still there: " + args[0]);
    return Reply::Ok();
}

// item HWND ID -> the child control with that id.
Reply Item(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long id = 0;
    if (!ParseInt(args[1], &id)) return Reply::Error("bad id: " + args[1]);
    HWND child = GetDlgItem(window, static_cast<int>(id));
    if (!child) return Reply::Error("no control " + args[1]);
    return Reply::Ok({HandleText(child)});
}

// info HWND -> text, class, id, style, exstyle, enabled, visible, iconic, pid,
// unicode (1: the window procedure takes the wide messages)
Reply Info(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return Reply::Ok({WindowText(window), ClassName(window), Number(GetDlgCtrlID(window)),
                      Hex(GetWindowLongW(window, GWL_STYLE)), Hex(GetWindowLongW(window, GWL_EXSTYLE)),
                      Number(IsWindowEnabled(window) ? 1 : 0), Number(IsWindowVisible(window) ? 1 : 0),
                      Number(IsIconic(window) ? 1 : 0), Number(pid),
                      Number(IsWindowUnicode(window) ? 1 : 0)});
}

// rect HWND -> left top right bottom of the window rectangle, screen pixels.
Reply Rect(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    RECT r{};
    GetWindowRect(window, &r);
    return Reply::Ok({Number(r.left), Number(r.top), Number(r.right), Number(r.bottom)});
}

// client HWND -> width height of the client area and its origin on screen.
Reply Client(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    RECT r{};
    GetClientRect(window, &r);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return Reply::Ok({Number(r.right), Number(r.bottom), Number(origin.x), Number(origin.y)});
}

// children HWND -> for each direct child: handle, id, class, text (4 fields each).
Reply Children(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    std::vector<std::string> fields;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        fields.push_back(HandleText(child));
        fields.push_back(Number(GetDlgCtrlID(child)));
        fields.push_back(ClassName(child));
        fields.push_back(WindowText(child));
    }
    return Reply::Ok(fields);
}

// descendant HWND CLASS [INDEX] -> the INDEX-th window of that class below HWND, depth first.
HWND FindDescendant(HWND parent, const std::wstring& className, long long* index) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        if (className == name && (*index)-- == 0) return child;
        if (HWND inner = FindDescendant(child, className, index)) return inner;
    }
    return nullptr;
}

Reply Descendant(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long index = 0;
    if (args.size() > 2 && !ParseInt(args[2], &index)) return Reply::Error("bad index: " + args[2]);
    HWND found = FindDescendant(window, Widen(args[1]), &index);
    if (!found) return Reply::Error("no " + args[1] + " below " + args[0]);
    return Reply::Ok({HandleText(found)});
}

// post HWND MSG WPARAM LPARAM -> PostMessageW with numeric arguments.
Reply Post(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long message = 0, wParam = 0, lParam = 0;
    if (!ParseInt(args[1], &message) || !ParseInt(args[2], &wParam) || !ParseInt(args[3], &lParam))
        return Reply::Error("bad number");
    if (!PostMessageW(window, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                      static_cast<LPARAM>(lParam)))
        return Reply::Error("PostMessage failed");
    return Reply::Ok();
}

// syscommand HWND CMD -> posts WM_SYSCOMMAND, as a system-menu choice does.
Reply SysCommand(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long command = 0;
    if (!ParseInt(args[1], &command)) return Reply::Error("bad command: " + args[1]);
    PostMessageW(window, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
    return Reply::Ok();
}

// settext HWND TEXT -> WM_SETTEXT (Wine marshals the string across processes).
Reply SetText(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    std::wstring text = Widen(args[1]);
    if (!SendWithTimeout(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), nullptr))
        return Reply::Error("WM_SETTEXT timed out");
    return Reply::Ok();
}

// sync HWND -> once the window's thread has handled a sent WM_NULL.  That
// thread handles it only where it next takes its messages, so whatever it
// did before (a window it created, a message box it opened) exists by then.
Reply Sync(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    if (!SendWithTimeout(window, WM_NULL, 0, 0, nullptr)) return Reply::Error("WM_NULL timed out");
    return Reply::Ok();
}

// locks HWND -> "1"/"0" for Caps, Num and Scroll Lock as the window's
// thread sees them: with the input states attached, GetKeyState here reads
// the one that thread's status-bar indicators read.
Reply Locks(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    const DWORD ours = GetCurrentThreadId();
    if (!theirs || !AttachThreadInput(ours, theirs, TRUE)) return Reply::Error("AttachThreadInput failed");
    std::vector<std::string> states;
    for (int key : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) states.push_back((GetKeyState(key) & 1) ? "1" : "0");
    AttachThreadInput(ours, theirs, FALSE);
    return Reply::Ok(states);
}

}  // namespace

std::vector<Command> WindowCommands() {
    return {
        {"find", "CAPTION [TIMEOUT_MS] [CLASS] [IMAGE]", 1, Find},
        {"find_all", "CAPTION [CLASS] [IMAGE]", 1, FindAll},
        {"toplevel", "[PID]", 0, TopLevel},
        {"gone", "HWND [TIMEOUT_MS]", 1, Gone},
        {"item", "HWND ID", 2, Item},
        {"info", "HWND", 1, Info},
        {"rect", "HWND", 1, Rect},
        {"client", "HWND", 1, Client},
        {"children", "HWND", 1, Children},
        {"descendant", "HWND CLASS [INDEX]", 2, Descendant},
        {"post", "HWND MSG WPARAM LPARAM", 4, Post},
        {"syscommand", "HWND CMD", 2, SysCommand},
        {"settext", "HWND TEXT", 2, SetText},
        {"sync", "HWND", 1, Sync},
        {"locks", "HWND", 1, Locks},
    };
}

}  // namespace uidriver
