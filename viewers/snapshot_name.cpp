#include "snapshot_name.h"

#include <windows.h>

#include <algorithm>

namespace {

// One character of the name: a surrogate pair is one, as the user sees it.
size_t CharacterLength(const std::wstring& name, size_t at) {
    const bool pair = IS_HIGH_SURROGATE(name[at]) && at + 1 < name.size() && IS_LOW_SURROGATE(name[at + 1]);
    return pair ? 2 : 1;
}

// The character's bytes in the code page; false when it has no place there
// (the conversion would have used the default character, or failed).
bool ConvertCharacter(const wchar_t* character, int length, unsigned codePage, std::string* bytes) {
    const bool utf8 = codePage == CP_UTF8;
    // UTF-8 takes neither the best-fit flag nor the default-character check.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    char buffer[16];
    const int written = ::WideCharToMultiByte(codePage, flags, character, length, buffer, sizeof buffer,
                                              nullptr, utf8 ? nullptr : &usedDefault);
    if (written <= 0 || usedDefault) return false;
    bytes->append(buffer, written);
    return true;
}

}  // namespace

NarrowedFileName NarrowFileName(const std::wstring& name, unsigned codePage) {
    // Character by character: the system code pages are stateless, so the
    // bytes are those of the whole name, and each missing character is known.
    NarrowedFileName result;
    for (size_t at = 0; at < name.size();) {
        const size_t length = CharacterLength(name, at);
        const std::wstring character = name.substr(at, length);
        auto& missing = result.unrepresentable;
        if (!ConvertCharacter(character.data(), static_cast<int>(length), codePage, &result.bytes) &&
            std::find(missing.begin(), missing.end(), character) == missing.end())
            missing.push_back(character);
        at += length;
    }
    if (!result.unrepresentable.empty()) result.bytes.clear();
    return result;
}
