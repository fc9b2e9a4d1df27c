// docview_commands.cpp - reading what the document viewer shows beyond plain
// window state: the panes of a status bar and the capture library's texts.
//
//   statusbar HWND      -> pane count, then text and right edge of each pane
//   describe STATUS     -> ZORV_STATUS_DESCRIPTION(STATUS) of zorv.dll
//   move HWND X Y W H   -> moves and sizes a top-level window, as a user does
//
// A status bar's texts live in the program's memory: SB_GETTEXTW and
// SB_GETPARTS write through a pointer, which Wine does not carry across
// processes, so the buffer is allocated inside the program and read back.
#include "uidriver.h"

#include <commctrl.h>

#include <cstdint>

namespace uidriver {
namespace {

// A buffer inside another process, freed with the object.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, SIZE_T bytes) : m_bytes(bytes) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_address = VirtualAllocEx(m_process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (m_address) VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Valid() const { return m_address != nullptr; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_address); }
    bool Clear() {
        std::vector<char> zeros(m_bytes);
        SIZE_T written = 0;
        return WriteProcessMemory(m_process, m_address, zeros.data(), m_bytes, &written) != 0;
    }
    bool Read(void* out, SIZE_T bytes) const {
        SIZE_T read = 0;
        return ReadProcessMemory(m_process, m_address, out, bytes, &read) != 0 && read == bytes;
    }

private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
    SIZE_T m_bytes;
};

constexpr int kMaxPanes = 64;
constexpr int kMaxPaneText = 512;

// statusbar HWND -> count, then for each pane its text and right edge (-1:
// to the end of the bar).
Reply StatusBar(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, bar);
    RemoteBuffer buffer(bar, kMaxPaneText * sizeof(wchar_t));
    if (!buffer.Valid()) return Reply::Error("cannot reach the program's memory");

    DWORD_PTR count = 0;
    if (!buffer.Clear() || !SendWithTimeout(bar, SB_GETPARTS, kMaxPanes, buffer.Address(), &count))
        return Reply::Error("SB_GETPARTS failed");
    if (count > static_cast<DWORD_PTR>(kMaxPanes)) count = kMaxPanes;
    int edges[kMaxPanes] = {};
    if (!buffer.Read(edges, sizeof(int) * count)) return Reply::Error("cannot read the pane edges");

    std::vector<std::string> fields{Number(static_cast<long long>(count))};
    for (DWORD_PTR pane = 0; pane < count; ++pane) {
        wchar_t text[kMaxPaneText] = {};
        if (!buffer.Clear() || !SendWithTimeout(bar, SB_GETTEXTW, pane, buffer.Address(), nullptr) ||
            !buffer.Read(text, sizeof(text)))
            return Reply::Error("SB_GETTEXTW failed for pane " + Number(static_cast<long long>(pane)));
        text[kMaxPaneText - 1] = L'\0';
        fields.push_back(Narrow(text));
        fields.push_back(Number(edges[pane]));
    }
    return Reply::Ok(fields);
}

// describe STATUS -> the library's own text for a status, for comparing
// with what a program shows.
Reply Describe(const Args& args) {
    long long status = 0;
    if (!ParseInt(args[0], &status)) return Reply::Error("bad status: " + args[0]);
    HMODULE library = LoadLibraryA("zorv.dll");
    if (!library) return Reply::Error("zorv.dll not found");
    using Description = const char*(__cdecl*)(int32_t);
    // Through void*: FARPROC and the export's real type are unrelated function types.
    auto describe = reinterpret_cast<Description>(
        reinterpret_cast<void*>(GetProcAddress(library, "ZORV_STATUS_DESCRIPTION")));
    if (!describe) return Reply::Error("zorv.dll has no ZORV_STATUS_DESCRIPTION");
    const char* text = describe(static_cast<int32_t>(status));
    return Reply::Ok({text ? text : ""});
}

// move HWND X Y W H -> SetWindowPos; Wine hands it to the window's own
// thread, which sizes it and sends WM_SIZE to it and its children.
Reply Move(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    long long x = 0, y = 0, width = 0, height = 0;
    if (!ParseInt(args[1], &x) || !ParseInt(args[2], &y) || !ParseInt(args[3], &width) ||
        !ParseInt(args[4], &height))
        return Reply::Error("bad number");
    if (!SetWindowPos(window, nullptr, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                      static_cast<int>(height), SWP_NOZORDER | SWP_NOACTIVATE))
        return Reply::Error("SetWindowPos failed");
    return Reply::Ok();
}

}  // namespace

std::vector<Command> DocviewCommands() {
    return {
        {"statusbar", "HWND", 1, StatusBar},
        {"describe", "STATUS", 1, Describe},
        {"move", "HWND X Y W H", 5, Move},
    };
}

}  // namespace uidriver
