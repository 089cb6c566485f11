// File helpers: paths, text files line by line and binary files in blocks.
// Every file is opened and closed around its use; nothing here keeps one open.
#pragma once

#include <cstddef>
#include <cstdio>

// Size of the path buffers that names pass through before a file is touched.
inline constexpr size_t file_path_size = 1024;
// Text lines are read through a buffer of this size: at most 1023 characters
// before the newline.
inline constexpr size_t text_line_size = 1024;
// Binary blocks move in chunks of this many bytes.
inline constexpr size_t file_block_chunk = 16384;

// buffer gets "directory/file", or file alone when it begins with "~" or "/"
// or the directory is empty; cut to size - 1 characters. 0, or -1 when it
// was cut (the cut path may name another file).
int join_path(char* buffer, size_t size, const char* directory, const char* file);
// Copies the name, cut to size - 1 characters: 0, or -1 when it was cut.
// The operations below that open, create, remove or rename pass their names
// through it and refuse a name that does not fit their 1024-byte buffer.
int expand_file_path(char* buffer, size_t size, const char* name);
// Creates a fresh empty temporary file (exclusively, so nobody can slip in
// between naming and opening it) and puts its name in buffer: 0, or -1 when
// none could be made or the name does not fit.
[[nodiscard]] int make_temp_path(char* buffer, size_t size);

// mode as for fopen ("r", "w", "a", "rb"); null on failure.
FILE* open_text_file(const char* name, const char* mode);
// 0, 1 when the close fails (data may be lost), -1 for a null stream.
int close_text_file(FILE* stream);
// One line with tabs expanded to 8 and non-printing bytes (CR included)
// dropped: 0. 1 at end of file, on a read error, when the line does not fit
// in size, or when it lacks its newline (an over-long or unended last line);
// the buffer is then empty. Callers treat 1 as the end of the file.
int read_text_line(FILE* stream, char* buffer, size_t size);
// Writes the text and a newline: 0, or 1 when the write fails.
[[nodiscard]] int write_text_line(FILE* stream, const char* text);

// A new file (exclusive: it fails when the name exists) open for writing with
// the permission mode; -1 on failure.
[[nodiscard]] int create_binary_file(const char* name, int mode);
// open(2) flags; -1 on failure.
int open_binary_file(const char* name, int flags);
// 0 when positioned at offset, 1 when the seek lands elsewhere, -1 for a bad handle.
int seek_file_handle(int handle, long offset);
// 0 when exactly count bytes moved, 1 on a short transfer, -1 for a bad handle.
int read_file_block(int handle, void* buffer, size_t count);
[[nodiscard]] int write_file_block(int handle, const void* buffer, size_t count);
// Waits for an exclusive lock on the whole file (flock), which holds until the
// handle is closed: 0, 1 when it cannot be taken, -1 for a bad handle. Games
// ending at once take turns with the files they share.
int lock_file_handle(int handle);
// Flushes the file's data to the disk: 0, 1 on failure, -1 for a bad handle.
int sync_file_handle(int handle);
// Flushes a directory's entries (a rename in it) to the disk: 0, or -1.
int sync_directory(const char* name);
// 0, 1 when the close fails, -1 for a bad handle.
int close_file_handle(int handle);
// The size in bytes of the open file, or -1.
long long file_handle_size(int handle);

// A fresh file of a unique name in the directory, made exclusively with
// mkstemp (permissions 0600) and open for writing; its name in buffer. The
// handle, or -1.
[[nodiscard]] int create_temp_file(const char* directory, char* buffer, size_t size);
// The permission bits of a file, or -1 when it cannot be looked at.
int file_permissions(const char* name);
// Sets the permission bits of an open file: 0, or -1.
int set_handle_permissions(int handle, int mode);

// Puts the bytes in place of the named file, whole or not at all: they go
// into a fresh file of the same directory (after the old file's own bytes
// when appending), which is synced, given the old file's permission bits
// (0644 for a new one), closed and renamed over the name. Any failure removes
// the fresh file and leaves the old one as it was. 0; -1 when the fresh file
// could not be made (or the name does not fit), so that nothing was touched;
// -2 when a later step failed.
[[nodiscard]] int write_file_whole(const char* name, const void* bytes, size_t count, bool append);

// Text gathered in memory through a stream, then put in place by
// write_file_whole: writers print to stream() as to any file.
class WholeTextFile {
public:
    WholeTextFile();
    ~WholeTextFile();
    WholeTextFile(const WholeTextFile&) = delete;
    WholeTextFile& operator=(const WholeTextFile&) = delete;
    // Null when no memory could be had; finish then fails.
    FILE* stream() const { return stream_; }
    // 0 when the file holds the text (the old bytes first when appending);
    // else as write_file_whole, a failed write to the stream giving -2.
    [[nodiscard]] int finish(const char* name, bool append);

private:
    FILE* stream_ = nullptr;
    char* text_ = nullptr;
    size_t length_ = 0;
};

// 0 when the file is gone afterwards (also when it never existed), else -1.
int remove_file(const char* name);
// 0 when renamed, else -1.
[[nodiscard]] int rename_file(const char* old_name, const char* new_name);

// Tests and fuzz targets keep what the game writes inside their own
// temporary directory, whatever name a player types at a prompt: once set,
// every helper above that creates, writes, removes or renames a file refuses
// (EACCES) a name that does not resolve to a place below the directory.
// Reading stays free. Null or an empty name lifts it; a directory that
// cannot be resolved refuses every write.
void confine_file_writes(const char* directory);

// For tests of the failure paths, with no full disk needed: the nth call
// from now (1: the next one) of the operation fails as a full disk or a
// refused name would; 0 stops it. create covers create_binary_file and
// create_temp_file.
enum class FileOperation { create, write, sync, close, rename, directory_sync };
void fail_file_operation(FileOperation operation, int nth);
