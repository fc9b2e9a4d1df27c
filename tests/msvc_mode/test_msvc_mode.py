"""The five programs' sources as Visual Studio's compilers would take them, checked on Linux.

Every C++ file of samples/, source/, viewers/ and recorders/ is compiled by clang 14 in MSVC
mode, in the multi-byte and the Unicode character set, with the include paths and definitions the build
gives it (compile_commands.json) and the framework's headers as system headers, as MFC's
are:

  --target=i686-pc-windows-msvc -fms-compatibility -fms-extensions
  -fms-compatibility-version=19.29     Visual Studio 2019's language: _MSC_VER 1929,
                                       Microsoft's keywords and looser rules
  -fgnuc-version=4.2.1                 __GNUC__ for mingw-w64's headers, which stand in
                                       for the Windows SDK and hold GNU forms otherwise
  -nostdinc, then -isystem libstdc++'s folders (as the cross g++ lists them), clang's own
                                       and mingw-w64's: the C++ library before the C one
  -D_X86_=1                            the architecture mingw's winnt.h asks for (MSVC
                                       mode defines only _M_IX86)
  '-D__declspec(x)=__declspec(x)'      __declspec as a macro, so that mingw's _mingw.h
                                       keeps it and defines __MINGW_IMPORT (<time.h>)
  -Dgnu_printf=printf                  the format archetype of mingw's printf family,
                                       known to clang only in GNU mode: -Wformat then
                                       checks the programs' printf calls
  -include sdk_interface_uuids.h        the GUIDs of the interfaces whose __uuidof the inline
                                       helpers of <shobjidl.h> take: the SDK declares every
                                       interface with its GUID, mingw-w64 gives none here
  -std=c++17 -fsyntax-only -Wall -Wextra -Wgnu -Werror

-fgnuc-version lets the GNU extensions through, which Visual Studio rejects: -Wgnu makes the
GNU syntax an error in the programs' own code (statement expressions, case ranges, ?: without
its middle operand, zero-length arrays, labels as values), and the GNU keywords that clang
takes without a warning (__attribute__, __typeof__, __extension__ ...) are looked for in the
text of the programs' own files.  A table of snippets checks that each form is caught.

The framework's five public headers are compiled once more as the program's own headers
(-I, not -isystem), so that no warning of clang's -Wall (-Woverloaded-virtual among them)
comes from them.

Each program's resource script goes through clang's preprocessor (-E -xc -DRC_INVOKED, in
MSVC mode) and then llvm-rc, which follows Visual Studio's resource compiler more closely
than windres; the resources it makes (type, name, language) must be those windres makes.

What this cannot see: Microsoft's STL and Windows SDK are not here.  libstdc++ brings
standard headers in by other paths than Microsoft's STL does (a missing include can pass);
the SDK's min and max macros (without NOMINMAX) and its and the CRT's deprecations (C4996,
_CRT_SECURE_NO_WARNINGS) never show; nor do the MSVC compiler's own warnings (C4xxx) or its
code generation.  mingw's headers also lack the SDK's interface GUIDs in this mode (the two
that <shobjidl.h> itself needs are given to it, see above), so the framework's own sources,
which name many more, are not compiled here.

Run by ctest with ZORV_COMPILE_COMMANDS, ZORV_BUILD_DIR, ZORV_CXX (the cross g++), ZORV_RC
(windres), ZORV_CLANG, ZORV_LLVM_RC and ZORV_SOURCE set.
"""
import concurrent.futures
import functools
import glob
import json
import os
import re
import shlex
import struct
import subprocess
import tempfile

import pytest

SOURCE = os.path.realpath(os.environ["ZORV_SOURCE"])
BUILD = os.path.realpath(os.environ["ZORV_BUILD_DIR"])
CLANG = os.environ["ZORV_CLANG"]
FRAMEWORK = os.path.join(SOURCE, "framework")
PROGRAM_FOLDERS = ("samples", "source", "viewers", "recorders")

MSVC_MODE = ["--target=i686-pc-windows-msvc", "-fms-compatibility", "-fms-extensions",
             "-fms-compatibility-version=19.29", "-fgnuc-version=4.2.1", "-nostdinc",
             "-D_X86_=1", "-D__declspec(x)=__declspec(x)", "-Dgnu_printf=printf"]
WARNINGS = ["-std=c++17", "-fsyntax-only", "-Wall", "-Wextra", "-Wgnu", "-Werror"]
# GNU keywords that clang accepts in this mode without a warning; Microsoft's own forms
# (__declspec, __inline, __restrict, __asm blocks, __alignof) are not among them.
GNU_KEYWORDS = re.compile(r"\b(__attribute__|__attribute|__typeof__|__typeof|__extension__|__asm__|"
                          r"__label__|__alignof__|__inline__|__restrict__|__const__|__volatile__|"
                          r"__signed__)\b")
# Comments, then string and character literals (with their escapes).
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
# The C++ compiles only (the resource scripts see no interfaces).
CXX_ONLY = ["-include", os.path.join(os.path.dirname(os.path.abspath(__file__)), "sdk_interface_uuids.h")]
CHARSETS = {"multibyte": [], "unicode": ["-DUNICODE", "-D_UNICODE"]}
PUBLIC_HEADERS = ["afxwin.h", "afxext.h", "afxdlgs.h", "afxdisp.h", "afxadv.h"]


def system_includes():
    """-isystem for libstdc++'s folders (from the cross g++'s search list), and for clang's
    own headers and mingw-w64's (the C part, which the resource scripts see too)."""
    listing = subprocess.run([os.environ["ZORV_CXX"], "-xc++", "-E", "-v", "-"], input="", text=True,
                             capture_output=True, check=True).stderr.splitlines()
    start = listing.index("#include <...> search starts here:") + 1
    folders = [os.path.realpath(line.strip()) for line in listing[start:listing.index("End of search list.")]]
    libstdcxx = [f for f in folders if "/c++" in f]
    mingw = [f for f in folders if f.endswith("i686-w64-mingw32/include") and "/lib/gcc/" not in f]
    assert libstdcxx and len(mingw) == 1, "unexpected search list %r" % folders
    resource = subprocess.run([CLANG, "-print-resource-dir"], text=True, capture_output=True,
                              check=True).stdout.strip()
    def flags(folders):
        return [arg for folder in folders for arg in ("-isystem", folder)]

    return flags(libstdcxx), flags([os.path.join(resource, "include")] + mingw)


SYSTEM_CXX, SYSTEM_C = system_includes()
SYSTEM = SYSTEM_CXX + SYSTEM_C


def output_of(arguments):
    """The object or resource file a compile command writes (relative to the build)."""
    return arguments[arguments.index("-o") + 1] if "-o" in arguments else arguments[-1]


def build_flags(arguments, framework_as_system):
    """The command's definitions and include folders (the framework's as system headers when
    asked)."""
    flags, i = [], 0
    while i < len(arguments):
        arg = arguments[i]
        if arg in ("-I", "-D", "-isystem") and i + 1 < len(arguments):
            arg, i = arg + arguments[i + 1], i + 1
        if arg.startswith("-D"):
            flags.append(arg)
        elif arg.startswith("-I") or arg.startswith("-isystem"):
            folder = os.path.realpath(arg[2:] if arg.startswith("-I") else arg[8:])
            flags += ["-isystem" if folder == FRAMEWORK and framework_as_system else "-I", folder]
        i += 1
    return flags


def program_commands(suffix):
    """{source file: build flags} of the programs' own targets (objects under the
    PROGRAM_FOLDERS of the build), for files ending with suffix."""
    with open(os.environ["ZORV_COMPILE_COMMANDS"]) as f:
        entries = json.load(f)
    commands = {}
    for entry in entries:
        arguments = shlex.split(entry["command"])
        path = os.path.realpath(entry["file"])
        if path.endswith(suffix) and output_of(arguments).startswith(tuple(f + "/" for f in PROGRAM_FOLDERS)):
            commands.setdefault(os.path.relpath(path, SOURCE), build_flags(arguments, suffix == ".cpp"))
    return commands


SOURCES = program_commands(".cpp")
SCRIPTS = program_commands(".rc")


def run(command):
    return subprocess.run(command, capture_output=True, text=True)


def compile_source(path, charset):
    return run([CLANG] + MSVC_MODE + SYSTEM + SOURCES[path] + CHARSETS[charset] + WARNINGS + CXX_ONLY +
               ["-xc++", os.path.join(SOURCE, path)])


def gnu_keywords(text):
    """[(line, keyword)] of the GNU keywords in C++ text, outside comments and literals."""
    def blank(match):  # keeps the line count
        return re.sub(r"[^\n]", " ", match.group(0))

    code = NOT_CODE.sub(blank, text)
    return [(code.count("\n", 0, m.start()) + 1, m.group(1)) for m in GNU_KEYWORDS.finditer(code)]


def program_files():
    """The programs' own C++ files, sources and headers, relative to the tree."""
    return sorted(os.path.relpath(p, SOURCE) for folder in PROGRAM_FOLDERS for pattern in ("*.cpp", "*.h")
                  for p in glob.glob(os.path.join(SOURCE, folder, "**", pattern), recursive=True))


def compile_public_headers(charset):
    code = "".join("#include <%s>\n" % h for h in PUBLIC_HEADERS)
    return subprocess.run([CLANG] + MSVC_MODE + SYSTEM + ["-I", FRAMEWORK] + CHARSETS[charset] + WARNINGS +
                          CXX_ONLY + ["-xc++", "-"], input=code, capture_output=True, text=True)


@pytest.fixture(scope="module")
def compiled():
    """Every compile of the module at once, on every core: {(kind, name, charset): result}."""
    jobs = {("source", path, charset): functools.partial(compile_source, path, charset)
            for path in SOURCES for charset in CHARSETS}
    jobs.update({("headers", "public", charset): functools.partial(compile_public_headers, charset)
                 for charset in CHARSETS})
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        futures = {key: pool.submit(job) for key, job in jobs.items()}
        return {key: future.result() for key, future in futures.items()}


def test_every_program_source_is_compiled():
    on_disk = {os.path.relpath(p, SOURCE) for folder in PROGRAM_FOLDERS
               for p in glob.glob(os.path.join(SOURCE, folder, "**", "*.cpp"), recursive=True)}
    assert on_disk and on_disk == set(SOURCES), "sources without a build command: %r; commands without a " \
        "source: %r" % (sorted(on_disk - set(SOURCES)), sorted(set(SOURCES) - on_disk))


@pytest.mark.parametrize("charset", CHARSETS)
@pytest.mark.parametrize("path", sorted(SOURCES))
def test_program_source(compiled, path, charset):
    result = compiled[("source", path, charset)]
    assert result.returncode == 0 and not result.stderr, "%s (%s):\n%s" % (path, charset, result.stderr)


def test_programs_use_no_gnu_keywords():
    found = {}
    for path in program_files():
        with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
            words = gnu_keywords(f.read())
        if words:
            found[path] = words
    assert not found, "GNU keywords Visual Studio rejects, (line, keyword): %r" % found


# (id, code, what catches it): each GNU form that clang in this mode would take.
GNU_FORMS = [
    pytest.param("int f(int x) { return ({ int y = x; y; }); }", "-Wgnu-statement-expression",
                 id="statement-expression"),
    pytest.param("int f(int x) { switch (x) { case 1 ... 3: return 1; } return 0; }", "-Wgnu-case-range",
                 id="case-range"),
    pytest.param("int f(int x) { return x ?: 1; }", "-Wgnu-conditional-omitted-operand", id="elvis"),
    pytest.param("struct S { int n; int tail[0]; };", "-Wzero-length-array", id="zero-length-array"),
    pytest.param("int f() { void* p = &&end; end: return p != 0; }", "-Wgnu-label-as-value",
                 id="label-as-value"),
    pytest.param("__attribute__((unused)) static int g;", "__attribute__", id="attribute"),
    pytest.param("int x; __typeof__(x) y;", "__typeof__", id="typeof"),
    pytest.param("int x = __extension__ 1;", "__extension__", id="extension"),
    pytest.param("void f() { __asm__(\"nop\"); }", "__asm__", id="asm"),
]


@pytest.mark.parametrize("code, caught_by", GNU_FORMS)
def test_gnu_form_is_rejected(code, caught_by):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "form.cpp")
        with open(path, "w") as f:
            f.write(code + "\n")
        result = run([CLANG] + MSVC_MODE + SYSTEM + WARNINGS + ["-xc++", path])
    found = [word for _, word in gnu_keywords(code)]
    if caught_by.startswith("-W"):
        assert result.returncode != 0 and caught_by in result.stderr, \
            "%r compiled without %s: %s" % (code, caught_by, result.stderr)
    else:
        assert found == [caught_by], "%r: keywords found %r, expected [%r]" % (code, found, caught_by)
    # In a comment or a string it is no code.
    assert gnu_keywords("// %s\nconst char* s = \"%s\";" % (code, code.replace('"', '\\"'))) == []


@pytest.mark.parametrize("charset", CHARSETS)
def test_public_headers_warn_nothing(compiled, charset):
    result = compiled[("headers", "public", charset)]
    assert result.returncode == 0 and not result.stderr, "%s:\n%s" % (charset, result.stderr)


def resources(path):
    """(type, name, language) of every resource of a .res file; ids are numbers, names
    strings."""
    with open(path, "rb") as f:
        data = f.read()

    def ident(at):
        if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while struct.unpack_from("<H", data, end)[0]:
            end += 2
        return data[at:end].decode("utf-16-le"), end + 2

    found, at = set(), 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        kind, after = ident(at + 8)
        name, after = ident(after)
        language = struct.unpack_from("<H", data, ((after + 3) & ~3) + 6)[0]
        if kind != 0:  # the empty resource that opens every .res
            found.add((kind, name, language))
        at = (at + header + size + 3) & ~3
    return found


@pytest.mark.parametrize("charset", CHARSETS)
@pytest.mark.parametrize("path", sorted(SCRIPTS))
def test_resource_script(path, charset):
    script = os.path.join(SOURCE, path)
    flags = SCRIPTS[path] + CHARSETS[charset]
    includes = [flags[i + 1] for i, f in enumerate(flags) if f == "-I"]
    with tempfile.TemporaryDirectory() as work:
        preprocessed = os.path.join(work, "preprocessed.rc")
        step = run([CLANG] + MSVC_MODE + SYSTEM_C + flags +
                   ["-E", "-xc", "-DRC_INVOKED", script, "-o", preprocessed])
        assert step.returncode == 0 and not step.stderr, "preprocessor, %s (%s):\n%s" % (path, charset, step.stderr)
        # Files the script names (icons) are found beside it or in its include folders.
        llvm_res = os.path.join(work, "llvm.res")
        step = run([os.environ["ZORV_LLVM_RC"], "/no-preprocess", "/I", os.path.dirname(script)] +
                   [arg for folder in includes for arg in ("/I", folder)] + ["/FO", llvm_res, preprocessed])
        assert step.returncode == 0 and not step.stderr and not step.stdout, "llvm-rc, %s (%s):\n%s%s" % (
            path, charset, step.stdout, step.stderr)
        windres_res = os.path.join(work, "windres.res")
        step = run([os.environ["ZORV_RC"], "-O", "res"] + flags + [script, windres_res])
        assert step.returncode == 0, "windres, %s (%s):\n%s" % (path, charset, step.stderr)
        made, expected = resources(llvm_res), resources(windres_res)
        assert expected and made == expected, "%s (%s): llvm-rc made %r, windres %r" % (
            path, charset, sorted(made, key=str), sorted(expected, key=str))
