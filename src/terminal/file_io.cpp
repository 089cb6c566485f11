#include "terminal/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

// Calls still to pass before the failing one, by operation; 0 fails nothing.
static int calls_before_failure[6];

// True when this call of the operation is the one set to fail.
static bool failing_now(FileOperation operation) {
    int& left = calls_before_failure[static_cast<int>(operation)];
    if (left == 0) return false;
    if (--left != 0) return false;
    errno = ENOSPC;
    return true;
}

void fail_file_operation(FileOperation operation, int nth) {
    calls_before_failure[static_cast<int>(operation)] = nth > 0 ? nth : 0;
}

// Whether writes are kept to a directory, and that directory resolved;
// confined with no directory refuses every write.
static char confined_directory[file_path_size];
static bool confined = false;

void confine_file_writes(const char* directory) {
    confined = directory != nullptr && directory[0] != '\0';
    confined_directory[0] = '\0';
    char resolved[PATH_MAX];
    if (confined && realpath(directory, resolved) && std::strlen(resolved) < sizeof confined_directory)
        std::memcpy(confined_directory, resolved, std::strlen(resolved) + 1);
}

// True when a write to the name may go ahead; false (errno EACCES) when it
// would land outside the confinement. A name that does not exist yet is
// judged by its directory; a dangling link, which the write would follow
// somewhere unknown, is refused.
static bool write_allowed(const char* name) {
    if (!confined) return true;
    char resolved[PATH_MAX];
    bool found = realpath(name, resolved) != nullptr;
    struct stat status;
    if (!found && lstat(name, &status) == 0) {
        // It is there now: either a dangling link, which stays unresolved, or
        // a file another game made since the first look (two games ending at
        // once both create the score lock).
        found = realpath(name, resolved) != nullptr;
    } else if (!found) {
        char directory[file_path_size];
        const char* slash = std::strrchr(name, '/');
        const size_t length = slash == nullptr ? 0 : slash == name ? 1 : static_cast<size_t>(slash - name);
        if (length < sizeof directory) {
            if (length == 0) std::memcpy(directory, ".", 2);
            else {
                std::memcpy(directory, name, length);
                directory[length] = '\0';
            }
            found = realpath(directory, resolved) != nullptr;
        }
    }
    const size_t length = std::strlen(confined_directory);
    if (found && length > 0 && std::strncmp(resolved, confined_directory, length) == 0 &&
        (resolved[length] == '/' || resolved[length] == '\0'))
        return true;
    errno = EACCES;
    return false;
}

// Appends text at buffer[n], never past size - 1, and moves n on; false
// when the text had to be cut.
static bool append_cut(char* buffer, size_t size, size_t& n, const char* text) {
    size_t room = size - 1 - n;
    size_t len = std::strlen(text);
    bool whole = len <= room;
    if (!whole) len = room;
    std::memcpy(buffer + n, text, len);
    n += len;
    buffer[n] = '\0';
    return whole;
}

int join_path(char* buffer, size_t size, const char* directory, const char* file) {
    if (size == 0) return -1;
    size_t n = 0;
    buffer[0] = '\0';
    bool whole;
    if (file[0] == '~' || file[0] == '/' || directory[0] == '\0')
        whole = append_cut(buffer, size, n, file);
    else
        whole = append_cut(buffer, size, n, directory) && append_cut(buffer, size, n, "/") &&
                append_cut(buffer, size, n, file);
    return whole ? 0 : -1;
}

int expand_file_path(char* buffer, size_t size, const char* name) {
    if (size == 0) return -1;
    size_t n = 0;
    return append_cut(buffer, size, n, name) ? 0 : -1;
}

// The name in a path buffer, or false (errno set) when it does not fit: a
// cut name could be another file, such as the savefile instead of its ".new".
static bool take_path(char (&path)[file_path_size], const char* name) {
    if (expand_file_path(path, sizeof path, name) == 0) return true;
    errno = ENAMETOOLONG;
    return false;
}

int make_temp_path(char* buffer, size_t size) {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    char name[file_path_size];
    if (join_path(name, sizeof name, dir, "dremoor-XXXXXX") != 0 || !write_allowed(name)) return -1;
    int fd = mkstemp(name);
    if (fd < 0) return -1;
    close(fd);
    if (std::strlen(name) >= size) {
        unlink(name);
        return -1;
    }
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return 0;
}

FILE* open_text_file(const char* name, const char* mode) {
    char path[file_path_size];
    if (!take_path(path, name)) return nullptr;
    if (std::strpbrk(mode, "wa+") != nullptr && !write_allowed(path)) return nullptr;
    return std::fopen(path, mode);
}

int close_text_file(FILE* stream) {
    if (!stream) return -1;
    return std::fclose(stream) == 0 ? 0 : 1;
}

int read_text_line(FILE* stream, char* buffer, size_t size) {
    if (size == 0) return 1;
    buffer[0] = '\0';
    size_t n = 0;
    // Reads byte by byte rather than through fgets so that a NUL byte in the
    // file is dropped like any other non-printing byte instead of ending the
    // line. A line is at most text_line_size - 1 bytes before its newline.
    for (size_t taken = 0; taken < text_line_size; ++taken) {
        int c = getc_unlocked(stream);
        if (c == EOF) break;
        if (c == '\n') {
            buffer[n] = '\0';
            return 0;
        }
        if (c == '\t') {
            if (n + 8 >= size) break;
            do buffer[n++] = ' ';
            while (n % 8 != 0);
        } else if (c >= ' ' && c <= '~') {
            buffer[n++] = static_cast<char>(c);
            if (n >= size) break;
        }
    }
    buffer[0] = '\0';
    return 1;
}

int write_text_line(FILE* stream, const char* text) {
    if (std::fputs(text, stream) == EOF || std::fputc('\n', stream) == EOF) return 1;
    return 0;
}

int create_binary_file(const char* name, int mode) {
    char path[file_path_size];
    if (!take_path(path, name) || !write_allowed(path) || failing_now(FileOperation::create)) return -1;
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}

int open_binary_file(const char* name, int flags) {
    char path[file_path_size];
    if (!take_path(path, name)) return -1;
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 && !write_allowed(path)) return -1;
    // A caller asking for O_CREAT gets the same permissions as a created file.
    return open(path, flags | O_CLOEXEC, 0644);
}

int seek_file_handle(int handle, long offset) {
    if (handle < 0) return -1;
    return lseek(handle, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ? 0 : 1;
}

// Moves count bytes in full chunks and then the remainder; any short chunk
// fails at once. A transfer cut short by a signal is retried.
template <typename Byte, typename Transfer>
static int move_block(int handle, Byte* at, size_t count, Transfer transfer) {
    if (handle < 0) return -1;
    while (count > 0) {
        size_t part = count >= file_block_chunk ? file_block_chunk : count;
        ssize_t got;
        do got = transfer(handle, at, part);
        while (got < 0 && errno == EINTR);
        if (got < 0 || static_cast<size_t>(got) != part) return 1;
        at += part;
        count -= part;
    }
    return 0;
}

int read_file_block(int handle, void* buffer, size_t count) {
    return move_block(handle, static_cast<char*>(buffer), count, read);
}

int write_file_block(int handle, const void* buffer, size_t count) {
    if (handle >= 0 && failing_now(FileOperation::write)) return 1;
    return move_block(handle, static_cast<const char*>(buffer), count, write);
}

int lock_file_handle(int handle) {
    if (handle < 0) return -1;
    int result;
    do result = flock(handle, LOCK_EX);
    while (result < 0 && errno == EINTR);
    return result == 0 ? 0 : 1;
}

int sync_file_handle(int handle) {
    if (handle < 0) return -1;
    if (failing_now(FileOperation::sync)) return 1;
    return fsync(handle) == 0 ? 0 : 1;
}

int sync_directory(const char* name) {
    char path[file_path_size];
    if (!take_path(path, name) || failing_now(FileOperation::directory_sync)) return -1;
    int handle = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return -1;
    int result = fsync(handle);
    close(handle);
    return result == 0 ? 0 : -1;
}

long long file_handle_size(int handle) {
    struct stat status {};
    if (handle < 0 || fstat(handle, &status) != 0) return -1;
    return static_cast<long long>(status.st_size);
}

int close_file_handle(int handle) {
    if (handle < 0) return -1;
    if (failing_now(FileOperation::close)) {
        close(handle);
        return 1;
    }
    return close(handle) == 0 ? 0 : 1;
}

int create_temp_file(const char* directory, char* buffer, size_t size) {
    char name[file_path_size];
    if (join_path(name, sizeof name, directory, ".dremoor-XXXXXX") != 0 || std::strlen(name) >= size ||
        !write_allowed(name))
        return -1;
    if (failing_now(FileOperation::create)) return -1;
    int handle = mkostemp(name, O_CLOEXEC);
    if (handle < 0) return -1;
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return handle;
}

// The whole file into bytes: true, with bytes empty when there is no such
// file; false when it exists but cannot be read.
static bool read_whole_file(const char* path, std::string& bytes) {
    bytes.clear();
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) return errno == ENOENT;
    long long size = file_handle_size(handle);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = move_block(handle, bytes.data(), bytes.size(), read) == 0;
    }
    close(handle);
    return ok;
}

int write_file_whole(const char* name, const void* bytes, size_t count, bool append) {
    char path[file_path_size];
    char directory[file_path_size];
    if (!take_path(path, name)) return -1;
    const char* slash = std::strrchr(path, '/');
    if (!slash) std::memcpy(directory, ".", 2);
    else {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        std::memcpy(directory, path, length);
        directory[length] = '\0';
    }
    std::string old;
    if (append && !read_whole_file(path, old)) return -1;
    char fresh[file_path_size];
    int out = create_temp_file(directory, fresh, sizeof fresh);
    if (out < 0) return -1;
    bool ok = (old.empty() || write_file_block(out, old.data(), old.size()) == 0) &&
              (count == 0 || write_file_block(out, bytes, count) == 0);
    const int mode = file_permissions(path);
    ok = ok && sync_file_handle(out) == 0 && set_handle_permissions(out, mode < 0 ? 0644 : mode) == 0;
    ok = close_file_handle(out) == 0 && ok;
    ok = ok && rename_file(fresh, path) == 0;
    if (!ok) {
        remove_file(fresh);
        return -2;
    }
    // The rename is done: the file stands even if the directory sync fails.
    sync_directory(directory);
    return 0;
}

WholeTextFile::WholeTextFile() { stream_ = open_memstream(&text_, &length_); }

WholeTextFile::~WholeTextFile() {
    if (stream_) std::fclose(stream_);
    std::free(text_);
}

int WholeTextFile::finish(const char* name, bool append) {
    if (!stream_) return -2;
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed) return -2;
    return write_file_whole(name, text_, length_, append);
}

int file_permissions(const char* name) {
    char path[file_path_size];
    struct stat status;
    if (!take_path(path, name) || stat(path, &status) != 0) return -1;
    return static_cast<int>(status.st_mode & 07777);
}

int set_handle_permissions(int handle, int mode) {
    if (handle < 0) return -1;
    return fchmod(handle, static_cast<mode_t>(mode)) == 0 ? 0 : -1;
}

int remove_file(const char* name) {
    char path[file_path_size];
    if (!take_path(path, name) || !write_allowed(path)) return -1;
    if (unlink(path) == 0 || errno == ENOENT) return 0;
    return -1;
}

int rename_file(const char* old_name, const char* new_name) {
    char old_path[file_path_size];
    char new_path[file_path_size];
    if (!take_path(old_path, old_name) || !take_path(new_path, new_name) || !write_allowed(old_path) ||
        !write_allowed(new_path))
        return -1;
    if (failing_now(FileOperation::rename)) return -1;
    return std::rename(old_path, new_path) == 0 ? 0 : -1;
}
