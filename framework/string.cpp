// CStringT's width-specific primitives: conversion through the ANSI code
// page, case and space rules of the system, Microsoft printf, resources.
#include "afx_string.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>

namespace afx_string {

std::string Narrow(const wchar_t* text, int length) {
    if (length <= 0) return std::string();
    int size = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) ::WideCharToMultiByte(CP_ACP, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring Widen(const char* text, int length) {
    if (length <= 0) return std::wstring();
    int size = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::wstring out(size > 0 ? size : 0, L'\0');
    if (size > 0) ::MultiByteToWideChar(CP_ACP, 0, text, length, &out[0], size);
    return out;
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
// %p and the I64 sizes mean what they mean to a Windows program.
template <typename Char, typename Count, typename Print>
std::basic_string<Char> FormatWith(Count count, Print print, const Char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = count(format, copy);
    va_end(copy);
    if (length <= 0) return std::basic_string<Char>();
    std::basic_string<Char> out(static_cast<size_t>(length) + 1, Char(0));
    print(&out[0], out.size(), format, args);
    out.resize(length);
    return out;
}
}  // namespace

std::string FormatV(const char* format, va_list args) {
    return FormatWith(_vscprintf, _vsnprintf, format, args);
}

std::wstring FormatV(const wchar_t* format, va_list args) {
    return FormatWith(_vscwprintf, _vsnwprintf, format, args);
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
bool LoadAny(HINSTANCE instance, UINT id, std::basic_string<Char>& out) {
    for (int size = 256; size <= 65536; size *= 4) {
        std::vector<Char> buffer(size);
        int length = LoadInto(instance, id, buffer.data(), size);
        if (length <= 0) break;
        if (length < size - 1) {
            out.assign(buffer.data(), length);
            return true;
        }
    }
    out.clear();
    return false;
}
}  // namespace

bool Load(HINSTANCE instance, UINT id, std::string& out) { return LoadAny(instance, id, out); }
bool Load(HINSTANCE instance, UINT id, std::wstring& out) { return LoadAny(instance, id, out); }

}  // namespace afx_string
