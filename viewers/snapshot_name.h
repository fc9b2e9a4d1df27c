// snapshot_name.h - a file name in the 8-bit form the capture library takes
// (the system's code page), made without best-fit mapping.
//
//   NarrowFileName  the name's bytes in a code page, or the characters of
//                   the name that the code page has no place for
//
// Windows' default conversion replaces a character the code page lacks by a
// look-alike ("ä" by "a" in code page 932) or by "?", so the library would
// write another file than the one chosen.  Here such a character makes the
// conversion fail instead.
#pragma once

#include <string>
#include <vector>

struct NarrowedFileName {
    std::string bytes;  // the whole name in the code page, when it has every character
    // else each character it lacks (a surrogate pair is one), once, in the
    // order of the name
    std::vector<std::wstring> unrepresentable;
};

// codePage is a Windows code page number (GetACP()); for UTF-8 (65001) every
// character but a lone surrogate has a place.
NarrowedFileName NarrowFileName(const std::wstring& name, unsigned codePage);
