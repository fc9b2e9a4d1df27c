// CCommandLineInfo: the parameters of the command line and the shell
// command they give.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "afxwin.h"
#include "test_text.h"

namespace {

// Flags are given by their text alone, without the leading slash or dash.
struct ParamCase {
    const char* id;
    std::vector<std::pair<LPCTSTR, BOOL>> params;  // (text, is a flag)
    int command;
    LPCTSTR fileName;
};

TEST(CommandLine, ParamsGiveTheShellCommand) {
    const ParamCase cases[] = {
        {"nothing", {}, CCommandLineInfo::FileNew, _T("")},
        {"a file", {{_T("C:\\a.bin"), FALSE}}, CCommandLineInfo::FileOpen, _T("C:\\a.bin")},
        {"first file wins", {{_T("one"), FALSE}, {_T("two"), FALSE}}, CCommandLineInfo::FileOpen, _T("one")},
        {"print flag", {{_T("p"), TRUE}, {_T("x.bin"), FALSE}}, CCommandLineInfo::FilePrint, _T("x.bin")},
        {"unknown flag", {{_T("quiet"), TRUE}}, CCommandLineInfo::FileNew, _T("")},
    };
    // The row without parameters skips the inner loop and so checks what the constructor sets. The
    // last argument of ParseParam is true only for the final parameter: of two, the first gets
    // false and the second true.
    for (const ParamCase& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        EXPECT_EQ(c.command, info.m_nShellCommand) << c.id;
        // Wrapping the expected name in a CString compares the text, not the pointers.
        EXPECT_EQ(CString(c.fileName), info.m_strFileName) << c.id;
    }
}

}  // namespace
