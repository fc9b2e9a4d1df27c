// CStringT's width-specific primitives: conversion through the ANSI code
// page, case and space rules of the system, Microsoft printf, resources.
#include "afx_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <vector>

namespace afx_string {

void Convert(const wchar_t* text, int length, CStringA& out) {
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        out.Empty();
        return;
    }
    ::WideCharToMultiByte(CP_ACP, 0, text, length, out.GetBufferSetLength(size), size, nullptr, nullptr);
}

void Convert(const char* text, int length, CStringW& out) {
    const int size = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (size <= 0) {
        out.Empty();
        return;
    }
    ::MultiByteToWideChar(CP_ACP, 0, text, length, out.GetBufferSetLength(size), size);
}

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }
int Length(const wchar_t* text) { return static_cast<int>(std::wcslen(text)); }
int CompareNoCase(const char* a, const char* b) { return ::lstrcmpiA(a, b); }
int CompareNoCase(const wchar_t* a, const wchar_t* b) { return ::lstrcmpiW(a, b); }
void MakeUpper(char* text, int length) { ::CharUpperBuffA(text, static_cast<DWORD>(length)); }
void MakeUpper(wchar_t* text, int length) { ::CharUpperBuffW(text, static_cast<DWORD>(length)); }
void MakeLower(char* text, int length) { ::CharLowerBuffA(text, static_cast<DWORD>(length)); }
void MakeLower(wchar_t* text, int length) { ::CharLowerBuffW(text, static_cast<DWORD>(length)); }
bool IsSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }
bool IsSpace(wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; }

namespace {
// _vscprintf and _vsnprintf (and their wide forms) are msvcrt's own, so %s,
// %p and the I64 sizes mean what they mean to a Windows program.  The text
// is made apart from `out`, which the arguments may name.
template <typename Char, typename Count, typename Print>
void FormatWith(Count count, Print print, CStringT<Char>& out, const Char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = count(format, copy);
    va_end(copy);
    CStringT<Char> text;
    if (length > 0) {
        print(text.GetBufferSetLength(length), static_cast<size_t>(length) + 1, format, args);
        text.ReleaseBuffer(length);
    }
    out = static_cast<CStringT<Char>&&>(text);
}
}  // namespace

void FormatV(CStringA& out, const char* format, va_list args) {
    FormatWith(_vscprintf, _vsnprintf, out, format, args);
}

void FormatV(CStringW& out, const wchar_t* format, va_list args) {
    FormatWith(_vscwprintf, _vsnwprintf, out, format, args);
}

namespace {
int LoadInto(HINSTANCE instance, UINT id, char* buffer, int size) {
    return ::LoadStringA(instance, id, buffer, size);
}
int LoadInto(HINSTANCE instance, UINT id, wchar_t* buffer, int size) {
    return ::LoadStringW(instance, id, buffer, size);
}

// LoadString copies into a buffer; grow until the text fits.
template <typename Char>
bool LoadAny(HINSTANCE instance, UINT id, CStringT<Char>& out) {
    for (int size = 256; size <= 65536; size *= 4) {
        std::vector<Char> buffer(size);
        int length = LoadInto(instance, id, buffer.data(), size);
        if (length <= 0) break;
        if (length < size - 1) {
            out = CStringT<Char>(buffer.data(), length);
            return true;
        }
    }
    out.Empty();
    return false;
}
}  // namespace

bool Load(HINSTANCE instance, UINT id, CStringA& out) { return LoadAny(instance, id, out); }
bool Load(HINSTANCE instance, UINT id, CStringW& out) { return LoadAny(instance, id, out); }

}  // namespace afx_string
