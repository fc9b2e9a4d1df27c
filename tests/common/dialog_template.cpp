/*
 * Decodes an extended dialog template from the running program's resources in a single forward
 * pass. A cursor hands out the fields in the order they are stored, so each must be read even when
 * its value is dropped. A read past the end sets a sticky flag instead of stopping, and the result
 * reaches the caller only if that flag is still clear after the last item.
 */
#include "dialog_template.h"

namespace zorvtest {
namespace {

// Walks the template's words; every read is bounds-checked against `end`.
class Reader {
public:
    Reader(const BYTE* begin, const BYTE* end) : m_p(begin), m_begin(begin), m_end(end) {}
    bool ok() const { return m_ok; }

    template <typename T>
    T Read() {
        T value{};
        // A failed read yields zero and leaves the position alone, which also ends WideString's
        // loop.
        if (m_p + sizeof(T) > m_end) {
            m_ok = false;
            return value;
        }
        memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return value;
    }

    std::string WideString() {
        std::string text;
        for (WORD c = Read<WORD>(); m_ok && c; c = Read<WORD>()) text += static_cast<char>(c);
        return text;
    }

    // sz_Or_Ord: 0 = none, 0xFFFF + ordinal, else a string.
    std::string StringOrOrdinal(WORD* ordinal) {
        *ordinal = 0;
        WORD first = Read<WORD>();
        if (first == 0) return {};
        if (first == 0xFFFF) {
            *ordinal = Read<WORD>();
            return "#" + std::to_string(*ordinal);
        }
        // The first word is already consumed and is the first character, so it is put in front of
        // the rest.
        std::string text(1, static_cast<char>(first));
        return text + WideString();
    }

    // Offsets count from the template's start, not from the memory address: offset 30 moves to 32,
    // and 32 stays.
    void AlignToDword() {
        while ((m_p - m_begin) % 4) ++m_p;
    }
    void Skip(size_t n) { m_p += n; }

private:
    const BYTE* m_p;
    const BYTE* m_begin;
    const BYTE* m_end;
    bool m_ok = true;
};

// Predefined classes by ordinal, or by name in any case ("STATIC").
std::string ClassOfOrdinal(WORD ordinal, const std::string& name) {
    // A known name wins over the ordinal and comes back in the list's spelling; a class stored as
    // ordinal 0x82 arrives here named "#130" and falls through to the switch.
    for (const char* known : {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"})
        if (lstrcmpiA(name.c_str(), known) == 0) return known;
    switch (ordinal) {
        case 0x80:
            return "Button";
        case 0x81:
            return "Edit";
        case 0x82:
            return "Static";
        case 0x83:
            return "ListBox";
        case 0x84:
            return "ScrollBar";
        case 0x85:
            return "ComboBox";
        default:
            return name;
    }
}

}  // namespace

bool ReadDialogTemplate(int id, DialogTemplate* out) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!resource) return false;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    Reader r(data, data + SizeofResource(module, resource));
    WORD version = r.Read<WORD>(), signature = r.Read<WORD>();
    if (version != 1 || signature != 0xFFFF) return false;
    DialogTemplate t;
    t.extended = true;
    r.Read<DWORD>();  // help id
    t.exStyle = r.Read<DWORD>();
    t.style = r.Read<DWORD>();
    WORD count = r.Read<WORD>();
    t.x = r.Read<short>();
    t.y = r.Read<short>();
    t.cx = r.Read<short>();
    t.cy = r.Read<short>();
    WORD ordinal = 0;
    r.StringOrOrdinal(&ordinal);  // menu
    r.StringOrOrdinal(&ordinal);  // class
    t.caption = r.WideString();
    // The font fields are stored only when these style bits are set; reading them otherwise would
    // eat into the first item.
    if (t.style & (DS_SETFONT | DS_SHELLFONT)) {
        t.pointSize = r.Read<WORD>();
        t.weight = r.Read<WORD>();
        t.italic = r.Read<BYTE>();
        t.charset = r.Read<BYTE>();
        t.typeface = r.WideString();
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.AlignToDword();
        TemplateItem item;
        r.Read<DWORD>();  // help id
        item.exStyle = r.Read<DWORD>();
        item.style = r.Read<DWORD>();
        item.x = r.Read<short>();
        item.y = r.Read<short>();
        item.cx = r.Read<short>();
        item.cy = r.Read<short>();
        item.id = static_cast<int>(r.Read<DWORD>());
        // An id of 0xFFFFFFFF is already -1 after the cast.
        if (item.id == 0xFFFF) item.id = -1;
        std::string name = r.StringOrOrdinal(&ordinal);
        // Must come before the text is read, as that call overwrites ordinal.
        item.className = ClassOfOrdinal(ordinal, name);
        item.text = r.StringOrOrdinal(&ordinal);
        r.Skip(r.Read<WORD>());  // creation data
        t.items.push_back(item);
    }
    if (!r.ok()) return false;
    *out = t;
    return true;
}

}  // namespace zorvtest
