/*
 * Loads an info array from its compiled file, or rebuilds that file from the text. load_info_array
 * first tries the cache; if it is missing, outdated or malformed, the text is parsed, written out
 * by write_cache, released, and read back through read_info_raw_file, so both routes end in the
 * same loading code. When the cache cannot be written, the parsed array is kept instead. The
 * descriptor supplies what differs between arrays: records, text blocks, header, file names and
 * the functions that convert a record.
 */
#include "data/info_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "data/lib_paths.h"
#include "terminal/file_io.h"
#include "terminal/quit.h"
#include "terminal/format.h"
#include "terminal/message_log.h"

// Set at the first failed write and not cleared here, so the message appears once however many
// arrays fail.
bool info_cache_write_failed = false;

// Fields are written one by one, so neither padding nor the machine's byte order can slip in from
// the struct. decode_info_header has to read them in the same order.
void encode_info_header(const InfoFileHeader& header, uint8_t* out) {
    for (uint8_t v : header.version) put_u8(out, v);
    put_u16(out, header.record_count);
    put_u16(out, header.record_size);
    put_u32(out, header.header_size);
    put_u32(out, header.array_size);
    put_u32(out, header.name_size);
    put_u32(out, header.text_size);
}

InfoFileHeader decode_info_header(const uint8_t* in) {
    InfoFileHeader header;
    for (uint8_t& v : header.version) v = get_u8(in);
    header.record_count = get_u16(in);
    header.record_size = get_u16(in);
    header.header_size = get_u32(in);
    header.array_size = get_u32(in);
    header.name_size = get_u32(in);
    header.text_size = get_u32(in);
    return header;
}

// The block sizes are 0 because they are unknown until the text is parsed. The array size is the
// product of the other two: 100 records of 36 bytes give 3600. Even two factors of 65535 stay
// within 32 bits.
InfoFileHeader expected_info_header(uint16_t record_count, uint16_t record_size) {
    return InfoFileHeader{{info_version_major, info_version_minor, info_version_patch, info_version_extra},
                          record_count,
                          record_size,
                          static_cast<uint32_t>(info_header_size),
                          uint32_t{record_count} * record_size,
                          0,
                          0};
}

// False when the path does not fit: the cut path would name another file.
static bool join_lib_path(char* buffer, LibDir dir, const char* file) {
    return join_path(buffer, file_path_size, lib_dir_path(dir), file) == 0;
}

static bool time_is_later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// 0 means the cache may be used, -1 that it may not. Equal times count as current; the text has to
// be strictly later to force a rebuild.
int raw_file_is_current(int handle, const char* text_file_name) {
    char path[file_path_size];
    // A text file that cannot be reached leaves the cache standing.
    struct stat text_status;
    if (!join_lib_path(path, LibDir::Edit, text_file_name) || stat(path, &text_status) != 0) return 0;
    struct stat raw_status;
    if (fstat(handle, &raw_status) != 0) return -1;
    return time_is_later(text_status.st_mtim, raw_status.st_mtim) ? -1 : 0;
}

// A block that is read back must end in a NUL, so every offset inside it
// names a terminated text.
static bool block_is_terminated(const InfoTextBlock& block) {
    // The test for used comes first, as an empty block has no last byte to look at.
    return block.used > 0 && block.bytes[block.used - 1] == '\0';
}

// A size of 0 fails as well, since an empty block holds no NUL.
static int read_block(int handle, InfoTextBlock& block, uint32_t size) {
    info_block_allocate(block, size);
    block.used = size;
    if (size > 0 && read_file_block(handle, block.bytes, size) != 0) return -1;
    return block_is_terminated(block) ? 0 : -1;
}

static void release_array(const InfoArrayDescriptor& array) {
    array.release_records();
    info_block_release(*array.names);
    info_block_release(*array.texts);
}

int read_info_raw_file(int handle, const InfoArrayDescriptor& array) {
    uint8_t bytes[info_header_size];
    if (read_file_block(handle, bytes, sizeof bytes) != 0) return -1;
    InfoFileHeader expected = expected_info_header(*array.count_limit, array.record_size);
    uint8_t expected_bytes[info_header_size];
    encode_info_header(expected, expected_bytes);
    // The expected block sizes are still 0, so the comparison covers just the first
    // info_header_compared bytes.
    if (std::memcmp(bytes, expected_bytes, info_header_compared) != 0) return -1;
    InfoFileHeader header = decode_info_header(bytes);

    // The stored block sizes are believed only when the file is exactly as
    // long as they say, so nothing is allocated beyond what the file holds.
    struct stat status;
    if (fstat(handle, &status) != 0) return -1;
    // Summed in 64 bits, because three 32-bit sizes could wrap around and match a short file by
    // accident.
    uint64_t length = uint64_t{info_header_size} + header.array_size + header.name_size + header.text_size;
    if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) != length) return -1;

    // The file holds records, names and texts in that order. The records wait as raw bytes until
    // the blocks are loaded, because decoding them takes the block sizes. Up to here a failure
    // leaves the array as it was; later failures release it.
    std::vector<uint8_t> records(header.array_size);
    if (!records.empty() && read_file_block(handle, records.data(), records.size()) != 0) return -1;
    if (read_block(handle, *array.names, header.name_size) != 0) {
        release_array(array);
        return -1;
    }
    if (array.text_read_back) {
        if (read_block(handle, *array.texts, header.text_size) != 0) {
            release_array(array);
            return -1;
        }
    } else {
        // The text bytes at the end of the file stay unread, and any earlier text block is
        // dropped.
        info_block_release(*array.texts);
    }

    array.allocate_records(header.record_count);
    InfoBlockSizes sizes{header.name_size, header.text_size};
    for (size_t i = 0; i < header.record_count; ++i) {
        // A refused record discards the whole array, so no half-filled one is left behind.
        if (!array.read_record(i, records.data() + i * header.record_size, sizes)) {
            release_array(array);
            return -1;
        }
    }
    *array.header = header;
    return 0;
}

static bool try_read_current_cache(const InfoArrayDescriptor& array) {
    char path[file_path_size];
    if (!join_lib_path(path, LibDir::Data, array.raw_file_name)) return false;
    int handle = open_binary_file(path, O_RDONLY);
    if (handle < 0) return false;
    // The dates are compared first, so an outdated file is not read. A failure of either step is
    // no error here: it leads to a rebuild.
    bool loaded = raw_file_is_current(handle, array.text_file_name) == 0 && read_info_raw_file(handle, array) == 0;
    close_file_handle(handle);
    return loaded;
}

static void parse_text_file(const InfoArrayDescriptor& array, const InfoFileHeader& expected) {
    // The final sizes are unknown before parsing, so both blocks start at full capacity. They and
    // the records must exist before the first line is handled.
    info_block_allocate(*array.names, info_name_capacity);
    info_block_allocate(*array.texts, info_text_capacity);
    array.allocate_records(expected.record_count);
    parse_edit_text_file(array.text_file_name, array.parse_text_file);
}

// Writes the parsed array to a temporary file beside the cache and renames it
// into place, so a failed write never leaves a damaged cache behind. The
// temporary name is the process's own: two games starting at once on one lib
// must not write into, or rename, each other's half-written file.
static bool write_cache(const InfoArrayDescriptor& array, const InfoFileHeader& header) {
    char path[file_path_size];
    if (!join_lib_path(path, LibDir::Data, array.raw_file_name)) return false;
    // The additions need at most 26 bytes: a dot, up to 20 characters of number, ".new" and the
    // NUL.
    char temp[file_path_size + 32];
    format_into(temp, sizeof temp, "%s.%ld.new", path, static_cast<long>(getpid()));
    // Clears away what an earlier process with the same number may have left.
    remove_file(temp);
    int handle = create_binary_file(temp, 0644);
    if (handle < 0) return false;

    std::vector<uint8_t> bytes(info_header_size + header.array_size);
    encode_info_header(header, bytes.data());
    for (size_t i = 0; i < header.record_count; ++i)
        array.write_record(i, bytes.data() + info_header_size + i * header.record_size);
    bool ok = write_file_block(handle, bytes.data(), bytes.size()) == 0 &&
              (header.name_size == 0 || write_file_block(handle, array.names->bytes, header.name_size) == 0) &&
              (header.text_size == 0 || write_file_block(handle, array.texts->bytes, header.text_size) == 0);
    // The close comes first in the expression so that the handle is closed even after a failed
    // write; a failed close also counts as failure.
    ok = close_file_handle(handle) == 0 && ok;
    ok = ok && rename_file(temp, path) == 0;
    if (!ok) remove_file(temp);
    return ok;
}

static void warn_cache_unwritable() {
    if (info_cache_write_failed) return;
    info_cache_write_failed = true;
    char message[file_path_size + 64];
    format_into(message, sizeof message, "Cannot write the compiled files in '%s'.", lib_dir_path(LibDir::Data));
    show_message(message);
}

int load_info_array(const InfoArrayDescriptor& array) {
    if (try_read_current_cache(array)) return 0;

    InfoFileHeader header = expected_info_header(*array.count_limit, array.record_size);
    parse_text_file(array, header);
    // What was used, not the capacity, goes into the header, and write_cache writes exactly that
    // many bytes.
    header.name_size = array.names->used;
    header.text_size = array.texts->used;

    if (!write_cache(array, header)) {
        // Play on with what was parsed; the next run tries to write again.
        warn_cache_unwritable();
        // Leaves the array as a read from the cache would have left it, without the text.
        if (!array.text_read_back) info_block_release(*array.texts);
        *array.header = header;
        return 0;
    }
    // The parsed copy is dropped so that the array comes from the new file, with blocks of just
    // the size needed.
    release_array(array);

    char path[file_path_size];
    const int handle = join_lib_path(path, LibDir::Data, array.raw_file_name) ? open_binary_file(path, O_RDONLY) : -1;
    const char* cannot_load = array.cannot_load_format ? array.cannot_load_format : "Cannot load '%s' file.";
    if (handle < 0) quit_formatted(cannot_load, array.raw_file_name);
    // The dates are not compared again, and a failure now ends the program: this file was written
    // a moment ago, so another rebuild is not tried.
    int result = read_info_raw_file(handle, array);
    close_file_handle(handle);
    if (result != 0) quit_formatted("Cannot parse '%s' file.", array.raw_file_name);
    return 0;
}
