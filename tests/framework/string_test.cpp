// CString: formatting, string resources and slices in either character set,
// and CStringT in both widths against std::basic_string as the oracle:
// searches, slices, trimming, ordering and equality (embedded zeros,
// characters above 0x7F), text that comes from the string itself, buffers and
// growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "test_text.h"

namespace {

// The oracle's answer for a position: npos is -1.
int Position(size_t at) { return at == std::string::npos ? -1 : static_cast<int>(at); }

// Passes the length explicitly, so an embedded zero does not cut the text: "zero\0inside" stays 11
// characters long.
template <typename XCHAR>
std::basic_string<XCHAR> Std(const CStringT<XCHAR>& s) {
    return std::basic_string<XCHAR>(s.GetString(), s.GetLength());
}

template <typename XCHAR>
CStringT<XCHAR> Make(const std::basic_string<XCHAR>& s) {
    return CStringT<XCHAR>(s.c_str(), static_cast<int>(s.size()));
}

// The texts every check runs on, as 8-bit values widened one to one.
const std::vector<std::string> kTexts = {
    "",          "a", "  padded\t ", "   ", "C:\\dir\\name.ext", "abcabc", std::string("zero\0inside", 11),
    "\xE9t\xE9",
};

// The step through unsigned char keeps 0xE9 as 0x00E9 in the wide set; a signed char would be
// extended to 0xFFE9.
template <typename XCHAR>
std::basic_string<XCHAR> Widened(const std::string& text) {
    std::basic_string<XCHAR> out;
    for (char c : text) out += static_cast<XCHAR>(static_cast<unsigned char>(c));
    return out;
}

template <typename XCHAR>
class StringOracle : public ::testing::Test {};
using Widths = ::testing::Types<char, wchar_t>;
// Every TYPED_TEST below runs twice, with X as char and as wchar_t.
TYPED_TEST_SUITE(StringOracle, Widths);

TYPED_TEST(StringOracle, SearchesMatchTheStandardString) {
    using X = TypeParam;
    for (const std::string& narrow : kTexts) {
        const std::basic_string<X> text = Widened<X>(narrow);
        const CStringT<X> s = Make(text);
        ASSERT_EQ(text, Std(s)) << narrow;
        const int length = static_cast<int>(text.size());
        for (X ch : Widened<X>("a\\ .z\xE9")) {
            EXPECT_EQ(Position(text.rfind(ch)), s.ReverseFind(ch)) << narrow << " " << int(ch);
            // Goes one step past both ends to cover starts that are out of range.
            for (int start = -1; start <= length + 1; ++start) {
                // A character cannot be found at the end position, so start == length already
                // gives -1.
                const int expected = start < 0 || start >= length ? -1 : Position(text.find(ch, start));
                EXPECT_EQ(expected, s.Find(ch, start)) << narrow << " " << int(ch) << " from " << start;
            }
        }
        // The empty text is found wherever the search starts, and "name.ext." matches the end of
        // the path except for its last character, so a search must not run past the end.
        for (const char* sub : {"", "a", "bc", "abc", "ext", "name.ext.", " "}) {
            const std::basic_string<X> wide = Widened<X>(sub);
            for (int start = -1; start <= length + 1; ++start) {
                // Unlike the character search, start == length is allowed: in "a", Find("", 1) is
                // 1 while Find('a', 1) is -1.
                const int expected = start < 0 || start > length ? -1 : Position(text.find(wide, start));
                EXPECT_EQ(expected, s.Find(wide.c_str(), start)) << narrow << " " << sub << " from " << start;
            }
        }
        EXPECT_EQ(-1, s.Find(static_cast<const X*>(nullptr)));
    }
}

// Mid, Left and Right accept any position and count. On "abcabc", Mid(-1, 2) is "ab", Mid(4, 8) is
// "bc" and Mid(7, 1) is empty.
TYPED_TEST(StringOracle, SlicesClampTheirArguments) {
    using X = TypeParam;
    for (const std::string& narrow : kTexts) {
        const std::basic_string<X> text = Widened<X>(narrow);
        const CStringT<X> s = Make(text);
        const int length = static_cast<int>(text.size());
        for (int first = -2; first <= length + 2; ++first)
            for (int count = -2; count <= length + 2; ++count) {
                // The position must be limited here because substr throws when it lies past the
                // end; a count that is too large it cuts by itself.
                const int from = first < 0 ? 0 : (first > length ? length : first);
                const int n = count < 0 ? 0 : count;
                EXPECT_EQ(text.substr(from, n), Std(s.Mid(first, count)))
                    << narrow << " " << first << "," << count;
            }
        for (int count = -1; count <= length + 1; ++count) {
            const size_t n = count < 0 ? 0 : count;
            EXPECT_EQ(text.substr(0, n), Std(s.Left(count))) << narrow << " " << count;
            // Limited before the subtraction below, which is unsigned and would wrap around for a
            // count above the length.
            const size_t right = n > text.size() ? text.size() : n;
            EXPECT_EQ(text.substr(text.size() - right), Std(s.Right(count))) << narrow << " " << count;
        }
        EXPECT_EQ(text.substr(text.size() > 2 ? 2 : text.size()), Std(s.Mid(2))) << narrow;
    }
}

// Each side is trimmed on its own copy: "  padded\t " becomes "padded\t " from the left and "
// padded" from the right.
TYPED_TEST(StringOracle, TrimmingAndReplacing) {
    using X = TypeParam;
    for (const std::string& narrow : kTexts) {
        const std::basic_string<X> text = Widened<X>(narrow);
        const auto first = text.find_first_not_of(Widened<X>(" \t"));
        const auto last = text.find_last_not_of(Widened<X>(" \t"));
        CStringT<X> left = Make(text), right = Make(text);
        left.TrimLeft();
        right.TrimRight();
        // Empty and all-blank texts have no first character to keep, and substr(npos) would throw.
        EXPECT_EQ(first == std::string::npos ? std::basic_string<X>() : text.substr(first), Std(left))
            << narrow;
        EXPECT_EQ(last == std::string::npos ? std::basic_string<X>() : text.substr(0, last + 1), Std(right))
            << narrow;
        CStringT<X> replaced = Make(text);
        std::basic_string<X> expected = text;
        int count = 0;
        // Counts the changes as it makes them: "abcabc" becomes "#bc#bc" with a count of 2, and a
        // text without an 'a' must report 0.
        for (X& c : expected)
            if (c == X('a')) c = X('#'), ++count;
        EXPECT_EQ(count, replaced.Replace(X('a'), X('#'))) << narrow;
        EXPECT_EQ(expected, Std(replaced)) << narrow;
    }
}

TYPED_TEST(StringOracle, OrderAndEqualityAreThoseOfTheStandardString) {
    using X = TypeParam;
    std::vector<std::string> texts = kTexts;
    // Adds prefixes and near neighbours, "zero" beside "zero\0inside", and values around 0x80,
    // where comparing as signed characters would put 0x80 before 0x7F.
    texts.insert(texts.end(), {"ab", "abd", "b", std::string("zero", 4), "\x7F", "\x80", "\xFF"});
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const std::basic_string<X> x = Widened<X>(a), y = Widened<X>(b);
            const CStringT<X> s = Make(x), t = Make(y);
            EXPECT_EQ(x == y, s == t) << a << " == " << b;
            EXPECT_EQ(x != y, s != t) << a << " != " << b;
            EXPECT_EQ(x < y, s < t) << a << " < " << b;
            // A pointer is read up to its first zero.
            const std::basic_string<X> prefix(y.c_str());
            // Only the sign is compared, as the size of the result carries no meaning. With a
            // "zero" and b "zero\0inside", Compare gives 0 although s == t is false.
            const int order = x.compare(prefix);
            const int compared = s.Compare(y.c_str());
            EXPECT_EQ(order < 0, compared < 0) << a << " Compare " << b;
            EXPECT_EQ(order == 0, compared == 0) << a << " Compare " << b;
            EXPECT_EQ(order == 0, s == y.c_str()) << a << " == pointer " << b;
        }
}

TYPED_TEST(StringOracle, TextFromTheStringItself) {
    using X = TypeParam;
    const std::basic_string<X> text = Widened<X>("0123456789");
    CStringT<X> s = Make(text);
    s = s.GetString() + 3;  // a pointer into the string's own characters
    EXPECT_EQ(text.substr(3), Std(s));
    // Source and target are the same object, so growing must not lose the characters still to be
    // copied. The seven characters "3456789" become fourteen.
    s += s;
    EXPECT_EQ(text.substr(3) + text.substr(3), Std(s));
    // Offset 10 of "34567893456789" is the '6' in the second half, so "6789" is appended.
    s += s.GetString() + 10;
    EXPECT_EQ(text.substr(3) + text.substr(3) + text.substr(6), Std(s));
    CStringT<X> formatted = Make(Widened<X>("ab"));
    const X format[] = {X('%'), X('d'), X('['), X('%'), X('s'), X(']'), 0};
    // Points at the "ab" that Format is about to replace, so the argument has to be read before
    // the old text is overwritten.
    const X* self = formatted.GetString();
    // The wide %s of the Microsoft runtime takes wide text.
    formatted.Format(format, 7, self);
    EXPECT_EQ(Widened<X>("7[ab]"), Std(formatted));
}

TYPED_TEST(StringOracle, BuffersAndGrowth) {
    using X = TypeParam;
    CStringT<X> s;
    X* buffer = s.GetBuffer(5);
    for (int i = 0; i < 3; ++i) buffer[i] = X('x');
    buffer[3] = 0;
    // Without an argument the length is found by looking for the zero, which is why buffer[3] was
    // set; the result is 3, not 5.
    s.ReleaseBuffer();
    EXPECT_EQ(Widened<X>("xxx"), Std(s));
    buffer = s.GetBufferSetLength(6);
    for (int i = 0; i < 6; ++i) buffer[i] = X('0' + i);
    // Cuts the six characters to four and puts the terminator at index 4, where '4' was.
    s.ReleaseBuffer(4);
    EXPECT_EQ(Widened<X>("0123"), Std(s));
    EXPECT_EQ(0, s.GetString()[4]);
    s.ReleaseBuffer(10);  // past the length: the length stays
    EXPECT_EQ(4, s.GetLength());
    CStringT<X> empty;
    // Even a request for no characters must give a pointer to a terminator, not null.
    X* one = empty.GetBuffer(0);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(0, one[0]);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());

    std::basic_string<X> expected;
    CStringT<X> grown;
    // Appending one character at a time makes the string outgrow its storage repeatedly, and the
    // comparison afterwards shows whether any step lost text.
    for (int i = 0; i < 5000; ++i) {
        const X ch = static_cast<X>('a' + i % 26);
        grown += ch;
        expected += ch;
    }
    EXPECT_EQ(expected, Std(grown));
    EXPECT_EQ(0, grown.GetString()[grown.GetLength()]);
    CStringT<X> copy = grown;
    // Emptying the original must leave the copy whole, whether or not the two share storage.
    grown.Empty();
    EXPECT_EQ(expected, Std(copy));
    EXPECT_STREQ(CStringT<X>().GetString(), grown.GetString());
    EXPECT_EQ(Widened<X>("---"), Std(CStringT<X>(X('-'), 3)));
    EXPECT_TRUE(CStringT<X>(X('-'), 0).IsEmpty());
    EXPECT_TRUE(CStringT<X>(static_cast<const X*>(nullptr)).IsEmpty());
    // A null pointer gives an empty string even when a length comes with it.
    EXPECT_TRUE(CStringT<X>(static_cast<const X*>(nullptr), 4).IsEmpty());
}

TEST(String, OtherWidthGoesThroughTheAnsiCodePage) {
    const CStringW wide(L"caf\x00E9 \x20AC");
    const CStringA narrow(wide);
    const std::string bytes(narrow.GetString(), narrow.GetLength());
    char expected[32];
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, wide, wide.GetLength(), expected, 32, nullptr, nullptr);
    EXPECT_EQ(std::string(expected, length), bytes);
    // Wine's code page for an English or C locale, 1252: e-acute 0xE9, the euro sign 0x80.
    if (::GetACP() == 1252) {
        EXPECT_EQ(std::string("caf\xE9 \x80"), bytes);
        EXPECT_EQ(std::wstring(L"caf\x00E9 \x20AC"), std::wstring(CStringW(narrow).GetString()));
    }
    CStringA assigned;
    assigned = L"";
    EXPECT_TRUE(assigned.IsEmpty());
    assigned = CStringW(L"x");
    EXPECT_EQ(CStringA("x"), assigned);
}

TEST(StringHelpers, FormatLoadAndSlices) {
    CString s;
    s.Format(_T("Board %i: %s"), 3, _T("Varnek Alpha"));
    EXPECT_EQ(CString(_T("Board 3: Varnek Alpha")), s);
    // "Board 3: " has 9 characters and the name 12.
    EXPECT_EQ(21, s.GetLength());
    CString longText;
    // Zero padding gives 299 zeros and a 7, a result much longer than its format.
    longText.Format(_T("%0300d"), 7);
    EXPECT_EQ(300, longText.GetLength());
    EXPECT_TRUE(s.LoadString(AFX_IDS_IDLEMESSAGE));
    EXPECT_STREQ(_T("Ready"), static_cast<LPCTSTR>(s));
    // A missing resource returns FALSE and also clears the "Ready" left by the load before.
    EXPECT_FALSE(s.LoadString(12345));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(CString(_T("Quit the application; prompts to save documents")),
              AfxLoadPrompt(ID_APP_EXIT, TRUE));
    EXPECT_EQ(CString(_T("")), AfxLoadPrompt(32805, TRUE));
    CString path(_T("C:\\dir\\name.ext"));
    // The last backslash is at index 6, so Mid starts at 7. Without a backslash ReverseFind gives
    // -1 and Mid(0) would keep the whole name.
    EXPECT_EQ(CString(_T("name.ext")), path.Mid(path.ReverseFind(_T('\\')) + 1));
    EXPECT_EQ(CString(_T("C:")), path.Left(2));
    EXPECT_EQ(CString(_T("ext")), path.Right(3));
    EXPECT_EQ(-1, path.Find(_T('?')));
}

}  // namespace
