// The snapshot's file name in a code page without best-fit mapping: the
// bytes when the code page has every character, else the characters it
// lacks, each once.  Wine's own code page tables are the oracle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snapshot_name.h"

namespace {

struct NameCase {
    const char* id;
    unsigned codePage;
    std::wstring name;
    std::string bytes;                          // expected when nothing is missing
    std::vector<std::wstring> unrepresentable;  // expected missing characters
};

TEST(SnapshotName, NarrowsWithoutBestFit) {
    const NameCase cases[] = {
        // ソ and 表 end in 0x5C, the byte of "\"; ｶﾅ are one byte each.
        {"932 kanji and kana",
         932,
         L"\u5199\u771f\u96c6\\\u30bd\u8868-\uff76\uff85.jpg",
         "\x8e\xca\x90\x5e\x8f\x57\x5c\x83\x5c\x95\x5c-\xb6\xc5.jpg",
         {}},
        // Best-fit would make "Jorg\\Bild-aou.jpg".
        {"932 lacks the umlauts",
         932,
         L"J\u00f6rg\\Bild-\u00e4\u00f6\u00fc.jpg",
         "",
         {L"\u00f6", L"\u00e4", L"\u00fc"}},
        {"1252 umlauts, sharp s and euro",
         1252,
         L"J\u00f6rg\\\u00e4\u00df\u20ac.jpg",
         "J\xf6rg\\\xe4\xdf\x80.jpg",
         {}},
        // Best-fit would make "Lódz.jpg".
        {"1252 lacks two Polish letters", 1252, L"\u0141\u00f3d\u017a.jpg", "", {L"\u0141", L"\u017a"}},
        {"1252 names a missing character once", 1252, L"\u5199\u5199\u771f.jpg", "", {L"\u5199", L"\u771f"}},
        {"1252 a surrogate pair is one character", 1252, L"a\U0001F600b.jpg", "", {L"\U0001F600"}},
        {"1252 keeps a question mark typed", 1252, L"a?.jpg", "a?.jpg", {}},
        {"UTF-8 has every character",
         65001,
         L"\u5199\u771f-\u0141\u00f3d\u017a-\U0001F600.jpg",
         "\xe5\x86\x99\xe7\x9c\x9f-\xc5\x81\xc3\xb3\x64\xc5\xba-\xf0\x9f\x98\x80.jpg",
         {}},
        {"UTF-8 lacks a lone surrogate",
         65001,
         std::wstring(L"a") + wchar_t(0xD800) + L".jpg",
         "",
         {std::wstring(1, wchar_t(0xD800))}},
    };
    for (const NameCase& c : cases) {
        const NarrowedFileName narrowed = NarrowFileName(c.name, c.codePage);
        EXPECT_EQ(c.bytes, narrowed.bytes) << c.id;
        EXPECT_TRUE(c.unrepresentable == narrowed.unrepresentable) << c.id;
    }
}

}  // namespace
