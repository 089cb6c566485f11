#include "records/scores.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <charconv>
#include <cstring>
#include <ctime>

#include "data/lib_paths.h"
#include "game/game_loop.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_value.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "world/level_quests.h"

namespace {

// Every record the game writes carries this version, apart from the
// savefile's and the one the screens show.
constexpr const char* score_version = "2.8.1";
// The number fields hold nine digits.
constexpr int64_t score_number_limit = 999'999'999;

char* field_at(ScoreRecord& record, ScoreField field) { return record.bytes.data() + field.offset; }
const char* field_at(const ScoreRecord& record, ScoreField field) { return record.bytes.data() + field.offset; }

// Formats one field into its width (the engine always ends it with its NUL).
void put_field(ScoreRecord& record, ScoreField field, const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_va(field_at(record, field), field.width, format, args);
    va_end(args);
}

unsigned long held_number(int64_t value) {
    return static_cast<unsigned long>(std::clamp<int64_t>(value, 0, score_number_limit));
}

// Used random-quest slots count half toward the percentage under hard quests.
int score_percentage() {
    int percent = option_on(opt::stupid_monsters) ? 80 : 100;
    if (option_on(opt::preserve_mode)) percent -= 10;
    if (option_on(opt::maximize_mode)) percent -= 15;
    if (option_on(opt::vanilla_town)) percent += 5;
    if (option_on(opt::ironman_hard_quests)) percent += random_quest_total() / 2;
    if (option_on(opt::ironman_small_levels)) percent += 5;
    if (option_on(opt::ironman_drusk)) percent += 20;
    if (option_on(opt::ironman_empty_levels)) percent += 10;
    if (option_on(opt::ironman_nightmare)) percent += 20;
    if (option_on(opt::ironman_rooms)) percent += 10;
    return std::max(percent, 5);
}

// The refusal message for the character in play, or null when its score counts.
const char* score_refusal() {
    const uint16_t bits = player->not_scored;
    if (bits & 0x000F) return "Score not registered for wizards.";
    if (bits & 0x00F0) return "Score not registered for tarveks.";
    if (bits & 0xFF00) return "Score not registered for cheaters.";
    if (!player->has_won) {
        if (std::strcmp(player->death_cause, "Interrupting") == 0) return "Score not registered due to interruption.";
        if (std::strcmp(player->death_cause, "Quitting") == 0) return "Score not registered due to quitting.";
    }
    return nullptr;
}

// "<apex>/name" into buffer; false when it does not fit.
bool apex_path(char* buffer, size_t size, const char* name) {
    const char* apex = lib_dir_path(LibDir::Apex);
    return apex && join_path(buffer, size, apex, name) == 0;
}

// The whole list into a temporary file beside scores.raw, synced, with the
// old file's permissions, then renamed over it: at every moment the name holds
// the old file or the new one, whole. Any failure leaves the old file alone.
bool replace_score_file(const ScoreList& list) {
    const char* path = score_file_path();
    char temp[file_path_size];
    const char* apex = lib_dir_path(LibDir::Apex);
    if (!path || !apex) return false;
    int out = create_temp_file(apex, temp, sizeof temp);
    if (out < 0) return false;
    bool ok = true;
    for (int i = 0; ok && i < list.count; ++i)
        ok = write_file_block(out, list.records[static_cast<size_t>(i)].bytes.data(), score_record_size) == 0;
    int mode = file_permissions(path);
    ok = ok && sync_file_handle(out) == 0 && set_handle_permissions(out, mode < 0 ? 0644 : mode) == 0;
    ok = close_file_handle(out) == 0 && ok;
    ok = ok && rename_file(temp, path) == 0;
    if (!ok) {
        remove_file(temp);
        return false;
    }
    // The rename is done: the score stands even if the directory sync fails.
    sync_directory(apex);
    return true;
}

// Under the lock, the file as it now is, with the record inserted: the place,
// or -1 when the file could not be read or written.
int insert_under_lock(const ScoreRecord& record) {
    const char* path = score_file_path();
    int in = path ? open_binary_file(path, O_RDONLY) : -1;
    if (in < 0) return -1;
    // Another game may have written the file since it was opened.
    ScoreList list;
    score_list_from_handle(in, list);
    close_file_handle(in);
    int place = score_insert(list, record);
    return replace_score_file(list) ? place : -1;
}

}  // namespace

int score_file_handle = -1;
int last_score_rank = -1;

const char* score_text(const ScoreRecord& record, ScoreField field) { return field_at(record, field); }

int score_number(const ScoreRecord& record, ScoreField field) {
    const char* at = field_at(record, field);
    const char* end = at + strnlen(at, field.width);
    while (at < end && *at == ' ') ++at;
    int value = 0;
    auto [rest, error] = std::from_chars(at, end, value);
    if (error != std::errc() || rest == at) return 0;
    return value;
}

bool score_record_sound(const ScoreRecord& record) {
    for (ScoreField field : score_field::all)
        if (strnlen(field_at(record, field), field.width) >= field.width) return false;
    return race_index_valid(score_number(record, score_field::race)) &&
           class_index_valid(score_number(record, score_field::class_id));
}

void score_list_from_bytes(std::span<const uint8_t> bytes, ScoreList& list) {
    list.count = static_cast<int>(std::min<size_t>(bytes.size() / score_record_size, score_place_count));
    for (int i = 0; i < list.count; ++i)
        std::memcpy(list.records[static_cast<size_t>(i)].bytes.data(), bytes.data() + i * score_record_size,
                    score_record_size);
}

void score_list_from_handle(int handle, ScoreList& list) {
    list.count = 0;
    if (seek_file_handle(handle, 0) != 0) return;
    // A short read is the end: a trailing part of a record is left off.
    while (list.count < score_place_count &&
           read_file_block(handle, list.records[static_cast<size_t>(list.count)].bytes.data(), score_record_size) == 0)
        ++list.count;
}

int score_find_slot(const ScoreList& list, const ScoreRecord& record) {
    // Right-aligned numbers of one width compare by value byte by byte.
    const char* points = field_at(record, score_field::points);
    for (int place = 0; place < score_place_count; ++place) {
        if (place >= list.count) return place;
        const char* theirs = field_at(list.records[static_cast<size_t>(place)], score_field::points);
        if (std::memcmp(theirs, points, score_field::points.width) < 0) return place;
    }
    return score_place_count - 1;
}

int score_insert(ScoreList& list, const ScoreRecord& record) {
    const int place = score_find_slot(list, record);
    const int last = std::min(list.count, score_place_count - 1);
    for (int i = last; i > place; --i) list.records[static_cast<size_t>(i)] = list.records[static_cast<size_t>(i - 1)];
    list.records[static_cast<size_t>(place)] = record;
    list.count = std::min(list.count + 1, score_place_count);
    return place;
}

int32_t pack_known_value() {
    int64_t total = 0;
    for (const Item& item : inventory)
        if (item.kind != 0 && (item.ident & IDENT_KNOWN) && !(item.ident & IDENT_STORE_BOUGHT))
            total += item_value(item);
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

int64_t score_compute_worth() {
    const PlayerRecord& p = *player;
    int factor = race_index_valid(p.race_id) ? race_record(p.race_id).exp_factor : 100;
    if (factor <= 0) factor = 100;
    int64_t points = int64_t{score_percentage()} * (int64_t{p.max_exp} + 100 * int64_t{p.max_depth}) / factor;
    points += pack_known_value() / 10;
    if (option_on(opt::ironman_downward)) points *= 2;
    return points;
}

void score_date_text(char* buffer, size_t size) {
    const std::time_t now = notes_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char full[32];
    if (std::strftime(full, sizeof full, "%m/%d/%Y", &local) != 10) {
        format_into(buffer, size, "%s", "");
        return;
    }
    // "12/27/2026" becomes "12/27/26".
    format_into(buffer, size, "%.6s%s", full, full + 8);
}

void build_score_record(ScoreRecord& record, const char* date, const char* cause) {
    const PlayerRecord& p = *player;
    record.bytes.fill(0);
    put_field(record, score_field::version, "%s", score_version);
    put_field(record, score_field::points, "%9lu", held_number(score_compute_worth()));
    put_field(record, score_field::gold, "%9lu", held_number(p.gold));
    put_field(record, score_field::turns, "%9lu", held_number(game_turn));
    put_field(record, score_field::date, "%s", date);
    put_field(record, score_field::name, "%-.15s", player_name);
    put_field(record, score_field::user, "%7u", 0u);
    put_field(record, score_field::sex, "%c", p.sex == 0 ? 'f' : 'm');
    put_field(record, score_field::race, "%2d", int{p.race_id});
    put_field(record, score_field::class_id, "%2d", int{p.class_id});
    put_field(record, score_field::level, "%3d", int{p.level});
    put_field(record, score_field::depth, "%3d", int{p.depth});
    put_field(record, score_field::max_level, "%3d", int{p.max_level});
    put_field(record, score_field::max_depth, "%3d", int{p.max_depth});
    put_field(record, score_field::cause, "%-.31s", cause);
}

const char* score_file_path() {
    static char path[file_path_size];
    return apex_path(path, sizeof path, "scores.raw") ? path : nullptr;
}

bool open_score_file(bool writable) {
    close_score_file();
    const char* path = score_file_path();
    if (path) score_file_handle = open_binary_file(path, writable ? O_RDWR : O_RDONLY);
    return score_file_handle >= 0;
}

void close_score_file() {
    if (score_file_handle >= 0) close_file_handle(score_file_handle);
    score_file_handle = -1;
}

void show_score_message(const char* text) {
    show_message(text);
    show_message(nullptr);
}

int record_final_score() {
    char date[score_field::date.width];
    score_date_text(date, sizeof date);
    if (score_file_handle < 0) return 0;
    if (const char* refusal = score_refusal()) {
        show_score_message(refusal);
        last_score_rank = -1;
        return 0;
    }
    ScoreRecord record;
    build_score_record(record, date, player->death_cause);

    // Games that end at once take turns: the lock file is never replaced, so
    // every game locks the same file.
    char lock_path[file_path_size];
    int lock = apex_path(lock_path, sizeof lock_path, "scores.lck") ? open_binary_file(lock_path, O_RDONLY | O_CREAT)
                                                                     : -1;
    int place = -1;
    if (lock >= 0 && lock_file_handle(lock) == 0) place = insert_under_lock(record);
    if (lock >= 0) close_file_handle(lock);  // the lock goes with the handle
    last_score_rank = place;
    if (place < 0) {
        show_score_message("Score file unavailable.");
        return 1;
    }
    // The open handle still reads the file that was replaced.
    open_score_file(true);
    return 0;
}

