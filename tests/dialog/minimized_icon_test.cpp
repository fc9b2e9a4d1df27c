// Where the minimised main dialog draws its icon: centred, halves truncated
// toward zero (so a client area smaller than the icon gives -1).
#include <gtest/gtest.h>

#include "minimized_icon.h"

namespace {

struct Case {
    const char* id;
    int clientWidth, clientHeight, iconWidth, iconHeight;
    int x, y;
};

const Case kCases[] = {
    {"160x120_icon32", 160, 120, 32, 32, 64, 44}, {"28x30_icon32", 28, 30, 32, 32, -1, 0},
    {"odd_remainder", 33, 33, 32, 32, 1, 1},      {"icon48", 160, 120, 48, 48, 56, 36},
    {"empty_client", 0, 0, 32, 32, -15, -15},
};

TEST(MinimizedIcon, CentresTheIconTruncatingTowardZero) {
    for (const Case& c : kCases) {
        POINT at = CenteredIconOrigin(c.clientWidth, c.clientHeight, c.iconWidth, c.iconHeight);
        EXPECT_EQ(at.x, c.x) << c.id;
        EXPECT_EQ(at.y, c.y) << c.id;
    }
}

}  // namespace
