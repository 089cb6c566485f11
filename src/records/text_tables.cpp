/*
 * Draws one random line from a text table. Lines are read until a header fits the entry number,
 * then on to the line that gives the entry's count, and then as many more as the draw asks for.
 * The file is only read forward, so one line buffer serves each stage and ends up holding the
 * answer.
 */
#include "records/text_tables.h"

#include <cctype>
#include <memory>

#include "data/info_grammar.h"
#include "data/lib_paths.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// Lets the unique_ptr close the file on each early return.
struct FileCloser {
    void operator()(FILE* file) const { close_text_file(file); }
};

bool starts_with_digit(const char* text) { return std::isdigit(static_cast<unsigned char>(text[0])) != 0; }

enum class HeaderMatch { No, Yes, Broken };

// "N:*" matches anything, "N:<number>" that number; "N:" with nothing to
// read after it breaks the search.
HeaderMatch match_header(const char* line, int entry_number) {
    if (line[0] != 'N' || line[1] != ':') return HeaderMatch::No;
    const char* rest = line + 2;
    // The star must follow the colon directly; after a space, as in "N: *", it is not a digit and
    // the line gives No.
    if (rest[0] == '*') return HeaderMatch::Yes;
    while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest == '\0') return HeaderMatch::Broken;
    const char* digits = rest + ((*rest == '+' || *rest == '-') ? 1 : 0);
    if (!starts_with_digit(digits)) return HeaderMatch::No;
    return read_info_number(rest) == entry_number ? HeaderMatch::Yes : HeaderMatch::No;
}

int end_of_file_error() {
    show_message("Error - end of file.");
    return -1;
}

}  // namespace

int pick_random_line(const char* file_name, int entry_number, char* out, size_t size) {
    char path[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(LibDir::File), file_name) != 0) return -1;
    const std::unique_ptr<FILE, FileCloser> file(open_text_file(path, "r"));
    if (!file) return -1;

    char line[text_line_size];
    for (;;) {
        if (read_text_line(file.get(), line, sizeof line) != 0) return -1;
        const HeaderMatch match = match_header(line, entry_number);
        if (match == HeaderMatch::Broken) return end_of_file_error();
        if (match == HeaderMatch::Yes) break;
    }
    do {
        if (read_text_line(file.get(), line, sizeof line) != 0) return end_of_file_error();
    } while (!starts_with_digit(line));

    const int count = read_info_number(line);  // saturates instead of overflowing
    if (count <= 0) return -1;
    // The last line read is the one kept: with a count of 5 and a draw of 2, k starts at 3 and the
    // third line after the count stays in the buffer.
    for (int k = rng_below(count) + 1; k > 0; --k)
        if (read_text_line(file.get(), line, sizeof line) != 0) return end_of_file_error();
    format_into(out, size, "%s", line);
    return 0;
}
