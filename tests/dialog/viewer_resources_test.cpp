// The dialog viewer's resources as compiled: the main dialog (102), the
// About box (100), the About item's string (101) and icon 128's images.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template.h"
#include "resource.h"

namespace {

using zorvtest::DialogTemplate;
using zorvtest::ReadDialogTemplate;

// Four shorts widened to ints in one vector let a single EXPECT_EQ compare a whole rectangle and
// print both sides when they differ.
std::vector<int> Box(short x, short y, short cx, short cy) { return {x, y, cx, cy}; }

// One expected control. The box is x, y, cx, cy in dialog units, and the style is compared whole,
// so a row has to name each style bit, default ones included.
struct ItemCase {
    int id;
    const char* cls;
    const char* text;
    DWORD style;
    std::vector<int> box;
};

void ExpectItems(const DialogTemplate& t, const std::vector<ItemCase>& expected, const char* what) {
    // The sizes are asserted first because the loop indexes t.items by the positions of the
    // expected list. A failed ASSERT here leaves this helper only; the calling test goes on.
    ASSERT_EQ(t.items.size(), expected.size()) << what;
    // Items are matched by position, not by id, so reordering the controls in the template fails
    // too. Their order is also the tab order.
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& item = t.items[i];
        EXPECT_EQ(item.id, expected[i].id) << what << " item " << i;
        EXPECT_EQ(item.className, expected[i].cls) << what << " item " << i;
        EXPECT_EQ(item.text, expected[i].text) << what << " item " << i;
        // The style is repeated in hexadecimal because gtest prints the mismatch in decimal, where
        // single bits are hard to read.
        EXPECT_EQ(item.style, expected[i].style) << what << " item " << i << std::hex << " 0x" << item.style;
        EXPECT_EQ(Box(item.x, item.y, item.cx, item.cy), expected[i].box) << what << " item " << i;
    }
}

const DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST(ViewerResources, MainDialog102) {
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(IDD_ZORVDIALOGBASED_DIALOG, &t));
    EXPECT_EQ(t.caption, "ZorvDialogBased");
    // DS_SETFONT is the bit that makes a template carry a font at all, so the point size, typeface
    // and charset checked below depend on it.
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                          DS_SETFONT | DS_FIXEDSYS));
    // WS_EX_APPWINDOW is a signed long constant; the cast keeps the comparison between unsigned
    // values.
    EXPECT_EQ(t.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.typeface, "MS Shell Dlg");
    EXPECT_EQ(t.charset, DEFAULT_CHARSET);
    // The layout keeps a margin of 7 units inside this box: the picture ends at 66 + 719 = 785 of
    // 792 across and at 7 + 451 = 458 of 465 down.
    EXPECT_EQ(Box(t.x, t.y, t.cx, t.cy), Box(0, 0, 792, 465));
    ExpectItems(
        t,
        {
            {IDOK, "Button", "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, Box(7, 442, 50, 16)},
            {IDC_START_BUTTON, "Button", "Start", kChild | BS_PUSHBUTTON | WS_TABSTOP, Box(7, 7, 50, 14)},
            {IDC_STOP_BUTTON, "Button", "Stop", kChild | BS_PUSHBUTTON | WS_TABSTOP, Box(7, 25, 50, 14)},
            {IDC_SNAPSHOT_BUTTON, "Button", "Snapshot", kChild | BS_PUSHBUTTON | WS_TABSTOP,
             Box(7, 47, 50, 14)},
            {IDC_PICTURE, "Static", "", kChild | SS_BLACKFRAME, Box(66, 7, 719, 451)},
        },
        "dialog 102");
}

TEST(ViewerResources, AboutBox100) {
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(IDD_ABOUTBOX, &t));
    EXPECT_EQ(t.caption, "About zorvDialogBased");
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                          DS_FIXEDSYS));
    EXPECT_EQ(t.typeface, "MS Shell Dlg");
    EXPECT_EQ(Box(t.x, t.y, t.cx, t.cy), Box(0, 0, 235, 55));
    // Three of these items share the id -1, which is why only their position tells them apart. The
    // icon's title is a resource number, which the reader gives as the text "#128".
    ExpectItems(
        t,
        {
            {-1, "Static", "#128", kChild | SS_ICON, Box(11, 17, 20, 20)},
            {-1, "Static", "zorvDialogBased Version 3.0", kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP,
             Box(40, 10, 119, 8)},
            {-1, "Static", "Varnek capture board sample", kChild | SS_LEFT | WS_GROUP, Box(40, 25, 119, 8)},
            {IDOK, "Button", "OK", kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, Box(178, 7, 50, 16)},
        },
        "dialog 100");
}

TEST(ViewerResources, AboutItemString101) {
    char text[128] = {};
    // LoadStringA returns the number of characters copied and 0 when the string does not exist.
    // The null module name means the test program itself, so the resources have to be linked into
    // it.
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text), 0);
    EXPECT_STREQ(text, "&About zorvDialogBased...");
}

// The icon directory (RT_GROUP_ICON): 16, 32 and 48 pixels, each at 4, 8 and 24 bits.
#pragma pack(push, 2)
struct GroupIconEntry {
    // With packing to two bytes an entry takes 4 + 4 + 4 + 2 = 14 bytes. Natural alignment would
    // pad it to 16, and each entry after the first would be read from the wrong offset.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(ViewerResources, Icon128HasNineImages) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC group =
        FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    ASSERT_NE(group, nullptr);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    // The directory starts with three WORDs, reserved, type and count, so the count is WORD 2 and
    // the entries begin at byte 6.
    const WORD count = reinterpret_cast<const WORD*>(data)[2];
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(data + 6);
    std::vector<std::pair<int, int>> images;
    for (WORD i = 0; i < count; ++i) images.emplace_back(entries[i].width, entries[i].bitCount);
    std::vector<std::pair<int, int>> expected;
    for (int size : {16, 32, 48})
        for (int bits : {4, 8, 24}) expected.emplace_back(size, bits);
    // Comparing the vectors also fixes the order of the directory: 16 pixels at 4, 8 and 24 bits,
    // then 32, then 48.
    EXPECT_EQ(images, expected);
    // Each image loads as an icon of its size.
    for (int size : {16, 32, 48}) {
        // Without LR_SHARED the icon belongs to the caller, hence the DestroyIcon at the end of
        // the loop.
        HICON icon = static_cast<HICON>(
            LoadImageA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // GetIconInfo hands out new bitmaps that the caller has to delete. The colour bitmap is
        // null for a black and white icon, so it is checked first.
        ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, size);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
