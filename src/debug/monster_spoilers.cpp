#include "debug/monster_spoilers.h"

#include <cstdio>
#include <string>

#include "debug/spoiler_files.h"

namespace {

constexpr size_t wrap_width = 75;

// The line being gathered and where its last blank stands (npos: none).
std::string wrap_line;
size_t wrap_blank = std::string::npos;

void break_line(bool at_blank) {
    std::string carried;
    if (at_blank && wrap_blank != std::string::npos) {
        carried = wrap_line.substr(wrap_blank + 1);
        wrap_line.resize(wrap_blank);
    }
    std::fprintf(spoiler_file, "%s\n", wrap_line.c_str());
    wrap_line = carried;
    wrap_blank = std::string::npos;
}

}  // namespace

void write_wrapped_spoiler_text(const char* text) {
    if (!text) {
        while (!wrap_line.empty() && wrap_line.back() == ' ') wrap_line.pop_back();
        if (wrap_line.empty()) std::fputc('\n', spoiler_file);
        else std::fprintf(spoiler_file, "%s\n\n", wrap_line.c_str());
        wrap_line.clear();
        wrap_blank = std::string::npos;
        return;
    }
    for (const char* at = text; *at; ++at) {
        const bool newline = *at == '\n';
        const char ch = (*at >= 32 && *at < 127) ? *at : ' ';
        const bool blank = ch == ' ';
        if (newline || wrap_line.size() >= wrap_width || (blank && wrap_line.size() >= wrap_width - 2))
            break_line(!blank && !newline);
        if (newline) continue;
        // A blank never starts a line.
        if (blank && wrap_line.empty()) continue;
        if (blank) wrap_blank = wrap_line.size();
        wrap_line += ch;
    }
}
