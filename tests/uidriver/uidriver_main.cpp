// uidriver_main.cpp - the driver's line protocol and its registration table.
//
//   uidriver.exe                 reads commands from standard input until EOF
//                                or "quit"
//   uidriver.exe CMD ARG...      runs one command and exits (0 ok, 1 error)
#include "uidriver.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace uidriver {
namespace {

// Registration table: one line per group of commands (each group in a file
// of its own, declared in uidriver.h).
using GroupFunction = std::vector<Command> (*)();
// A group missing here is unknown to the driver. Order counts when two groups use the same name:
// the later one wins.
const GroupFunction kGroups[] = {
    WindowCommands,
    ControlCommands,
    CaptureCommands,
    DocviewCommands,
};

// The map is sorted by name, which also gives "help" its order.
std::map<std::string, Command> BuildTable() {
    std::map<std::string, Command> table;
    for (GroupFunction group : kGroups) {
        for (const Command& command : group()) table[command.name] = command;
    }
    return table;
}

// Doubling the backslash keeps the text reversible: C:\tmp is sent as C:\\tmp, otherwise Unescape
// would read a TAB followed by "mp".
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An unknown escape yields the character after the backslash, which also covers the doubled
// backslash; a lone backslash at the end of the text is kept.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Splits on real TABs before unescaping, so an escaped TAB stays inside its field. Empty fields
// are kept, and an empty line gives one empty field, which Run rejects.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // Without a further TAB the length is far larger than the text, and substr cuts it to the
        // rest of the line.
        fields.push_back(Unescape(line.substr(start, tab - start)));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The minArgs check is what lets command functions index their required arguments directly;
// optional ones they must check by size. Surplus arguments are passed on.
Reply Run(const std::map<std::string, Command>& table, const std::vector<std::string>& fields) {
    if (fields.empty() || fields[0].empty()) return Reply::Error("empty command");
    // Answered before the table lookup, so a table entry named "help" would never run.
    if (fields[0] == "help") {
        std::vector<std::string> lines;
        for (const auto& entry : table) lines.push_back(entry.first + " " + entry.second.usage);
        return Reply::Ok(lines);
    }
    auto found = table.find(fields[0]);
    if (found == table.end()) return Reply::Error("unknown command: " + fields[0]);
    Args args(fields.begin() + 1, fields.end());
    if (args.size() < found->second.minArgs)
        return Reply::Error("usage: " + fields[0] + " " + found->second.usage);
    return found->second.run(args);
}

void Print(const Reply& reply) {
    std::string line = reply.ok ? "ok" : "error";
    for (const std::string& field : reply.fields) line += "\t" + Escape(field);
    std::fputs((line + "\n").c_str(), stdout);
    // Standard output to a pipe is buffered; without the flush the caller would wait for a reply
    // while the driver waits for the next command.
    std::fflush(stdout);
}

}  // namespace
}  // namespace uidriver

int main(int argc, char** argv) {
    using namespace uidriver;
    const auto table = BuildTable();
    if (argc > 1) {
        // Arguments from the command line are used as they come, neither split at TABs nor
        // unescaped; the reply is still escaped.
        Reply reply = Run(table, std::vector<std::string>(argv + 1, argv + argc));
        Print(reply);
        return reply.ok ? 0 : 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        // getline leaves the CR of a CRLF line ending, which would stick to the last field and
        // keep "quit" from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Ends the loop without a reply line. An error reply, by contrast, does not end the
        // session or change the exit code.
        if (line == "quit") break;
        Print(Run(table, SplitFields(line)));
    }
    return 0;
}
