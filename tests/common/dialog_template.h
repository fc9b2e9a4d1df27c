// dialog_template.h - reads an extended dialog template (DLGTEMPLATEEX) from
// the program's resources, so tests can check every field the resource
// compiler wrote: styles are compared exactly, which the live windows do not
// allow (a combo box, for one, drops WS_VSCROLL when its list needs no bar).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorvtest {

struct TemplateItem {
    DWORD style, exStyle;
    short x, y, cx, cy;
    int id;                 // -1 for the usual "no id"
    std::string className;  // "Button", "Static", "ComboBox", ... (ordinals resolved)
    std::string text;       // empty for none; "#128" for an ordinal (an icon)
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0, weight = 0, italic = 0, charset = 0;
    std::string typeface;
    std::vector<TemplateItem> items;
};

// False when the resource is missing or not an extended template.
bool ReadDialogTemplate(int id, DialogTemplate* out);

}  // namespace zorvtest
