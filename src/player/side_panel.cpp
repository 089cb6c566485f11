/*
 * Draws the player's record as text in fixed screen cells: a column of fields at the left and a
 * line along the bottom. Each painter reads the global player record afresh, formats its value
 * into a small local buffer and writes it at its own row and column, so one field can be repainted
 * alone. print_side_panel and print_status_line run the painters in two groups. Texts are padded
 * or blanked because a shorter one would otherwise leave the tail of a longer one on the screen.
 * The only state kept between calls is the scroll offset of the letter strip.
 */
#include "player/side_panel.h"

#include <array>
#include <cstring>

#include "monster/monster_list.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "records/player_name.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"
#include "world/towns.h"

// Index of the first letter drawn when more than twelve are active. It returns to 0 as soon as the
// letters fit, and is left alone while none is active.
int status_strip_offset = 0;

namespace {

// print_panel_field blanks this width with a literal of spaces, so the two have to change
// together.
constexpr int panel_field_width = 13;
constexpr int strip_width = 12;
// Two brackets around ten cells; the stars of paint_health_bar fill only the ten.
constexpr int bar_width = 12;

// Some fields take more rows than are named here: the six stats fill rows 8 to 13, and each
// maximum has its current value on the row below, 17 for hit points and 19 for spell points. A
// moved or added field has to keep clear of those.
constexpr int row_name = 1;
constexpr int row_race = 2;
constexpr int row_title = 3;
constexpr int row_level = 4;
constexpr int row_exp = 5;
constexpr int row_gold = 6;
constexpr int row_stats = 8;
constexpr int row_strip = 14;
constexpr int row_ac = 15;
constexpr int row_max_hp = 16;
constexpr int row_max_sp = 18;
constexpr int row_health = 20;
constexpr int row_wound = 21;
constexpr int row_stun = 22;

// Each field leaves one blank column before the next: the state field's ten columns from 38 end at
// 47, and the speed field's twelve from 49 end at 60. A wider text would run into its neighbour.
constexpr int col_hunger = 0;
constexpr int col_blind = 7;
constexpr int col_confused = 13;
constexpr int col_afraid = 22;
constexpr int col_poisoned = 29;
constexpr int col_state = 38;
constexpr int col_speed = 49;
constexpr int col_study = 62;
constexpr int col_depth = 68;

constexpr int normal_speed = 110;
// print_stat_row compares for equality, so a maximum of 117 or 119 gets no mark.
constexpr int16_t stat_marked_max = 118;  // 18/100

constexpr const char* stat_labels_full[stat_count] = {"STR: ", "INT: ", "WIS: ", "DEX: ", "CON: ", "CHR: "};
constexpr const char* stat_labels_drained[stat_count] = {"Str: ", "Int: ", "Wis: ", "Dex: ", "Con: ", "Chr: "};

// The status line is the last row of the main window.
int bottom_row() {
    const Terminal* main_window = terminal_windows[0];
    // The height is read on every call, so the line follows a window whose height changes. Without
    // a main window, row 23 is the last of 24 rows.
    return main_window ? main_window->height - 1 : 23;
}

// Maximum on the first row, current on the next, coloured by the warning level.
void print_vital_pair(const char* max_label, const char* cur_label, int max_value, int cur_value, int row) {
    char text[16];
    put_text(max_label, row, 0);
    format_into(text, sizeof text, "%5d", max_value);
    put_text_colour(colour_light_green, text, row, 7);
    put_text(cur_label, row + 1, 0);
    format_into(text, sizeof text, "%5d", cur_value);
    // Red is what remains when neither test passes. With a maximum of 200 and hitpoint_warning at
    // 5, 200 and up is green, 101 to 199 yellow, and 100 or less red. Multiplying before dividing
    // keeps the precision: a maximum of 15 gives 75 / 10, so 7.
    int colour = colour_red;
    if (cur_value >= max_value) colour = colour_light_green;
    else if (cur_value > max_value * hitpoint_warning / 10) colour = colour_yellow;
    put_text_colour(colour, text, row + 1, 7);
}

// A status-line word: the text in its colour while the condition holds,
// else as many blanks as the text is long.
void print_flag_word(bool shown, const char* text, int column) {
    if (shown) {
        put_text_colour(colour_orange, text, bottom_row(), column);
        return;
    }
    // Overwriting with blanks is what removes a word whose condition has ended. The count stops at
    // 15 to leave room for the terminator; the longest word passed in has eight letters.
    char blanks[16];
    size_t n = std::strlen(text);
    if (n >= sizeof blanks) n = sizeof blanks - 1;
    std::memset(blanks, ' ', n);
    blanks[n] = '\0';
    put_text(blanks, bottom_row(), column);
}

// One letter of the strip. The captureless lambdas in the table convert to this plain function
// pointer and read the player only when called, so the table itself stays constant.
struct StripLetter {
    char letter;
    uint8_t colour;
    bool (*shown)();
};

// Table order is the order on the strip. Several letters occur more than once and differ only in
// colour, as the violet H of hallucination and the white H of heroism do, so a new row needs a
// pair not yet taken. The array size has to match the rows: a missing row would leave a null test
// that print_status_letters then calls.
const std::array<StripLetter, 23> strip_letters = {{
    {'H', colour_violet, [] { return player->hallucination != 0; }},
    {'B', colour_light_dark, [] { return player->blindness != 0; }},
    {'I', colour_light_blue, [] { return player->see_invisible != 0; }},
    {'E', colour_orange, [] { return player->telepathy != 0; }},
    {'I', colour_light_red, [] { return player->infravision != 0; }},
    {'P', colour_red, [] { return player->paralysis != 0; }},
    {'C', colour_violet, [] { return player->confusion != 0; }},
    {'S', colour_green, [] { return player->haste != 0; }},
    {'S', colour_red, [] { return player->slowness != 0; }},
    {'E', colour_light_dark, [] { return player->evil_ward != 0; }},
    {'I', colour_yellow, [] { return player->invulnerability != 0; }},
    {'W', colour_light_dark, [] { return player->wraith_form != 0; }},
    {'H', colour_white, [] { return player->heroism != 0; }},
    {'B', colour_red, [] { return player->berserk != 0; }},
    {'B', colour_white, [] { return player->blessing != 0; }},
    {'S', colour_white, [] { return player->stoneskin != 0; }},
    {'A', colour_green, [] { return player->resist_acid != 0; }},
    {'E', colour_blue, [] { return player->resist_electricity != 0; }},
    {'F', colour_red, [] { return player->resist_fire != 0; }},
    {'C', colour_white, [] { return player->resist_cold != 0; }},
    {'P', colour_green, [] { return player->resist_poison != 0; }},
    {'W', colour_white, [] { return player->recall_timer != 0; }},
    {'C', colour_red, [] { return player->confusing_touch != 0; }},
}};

}  // namespace

void format_stat_text(int value, char* out, size_t size) {
    // Above 18, the part over 18 is shown after a slash: 25 gives " 18/07", 118 gives "18/100" and
    // 237 gives "18/219". From 238 on the number is replaced by stars. Each branch pads to the
    // same six columns, so a new value covers the old one.
    if (value <= 18) format_into(out, size, "    %2d", value);
    else if (value - 18 <= 99) format_into(out, size, " 18/%02d", value - 18);
    else if (value - 18 <= 219) format_into(out, size, "18/%03d", value - 18);
    else format_into(out, size, "18/%3s", "***");
}

void print_panel_field(const char* text, int row, int column) {
    char cut[panel_field_width + 1];
    format_into(cut, sizeof cut, "%s", text);
    // The whole field is blanked first, as the text that follows is not padded.
    put_text_colour(colour_white, "             ", row, column);
    put_text_colour(colour_light_blue, cut, row, column);
}

void print_name_and_race() {
    print_panel_field(player_name, row_name, 0);
    print_panel_field(race_record(player->race_id).name, row_race, 0);
}

void print_title() {
    // The first match wins. Testing for a level above max_player_level before the lookup, together
    // with the lower bound in the last branch, means player_title is asked only for levels from 1
    // to max_player_level.
    const char* title;
    if (player->wizard) title = "[=-WIZARD-=]";
    else if (player->has_won || player->level > max_player_level) title = "***WINNER***";
    else if (player->max_exp == 0) title = "Citizen";
    // A level below 1 (a damaged record) takes the first title, not the end of the game.
    else title = player_title(player->class_id, player->level < 1 ? 1 : player->level, player->sex);
    print_panel_field(title, row_title, 0);
}

namespace {

// Level and experience: upper-case label and light green at the maximum,
// lower-case and yellow below it.
void print_progress(const char* full_label, const char* below_label, long value, long maximum, int width, int row) {
    // The number is right-aligned and starts at column 12 - width, so its last digit lands in
    // column 11 for either caller: a level is six wide from column 6, experience eight wide from
    // column 4. The width plus the label's length has to stay 12, or the number overlaps the label
    // or leaves a gap.
    char text[16];
    format_into(text, sizeof text, "%*ld", width, value);
    bool at_max = value >= maximum;
    put_text(at_max ? full_label : below_label, row, 0);
    put_text_colour(at_max ? colour_light_green : colour_yellow, text, row, 12 - width);
}

}  // namespace

void print_level() { print_progress("LEVEL ", "Level ", player->level, player->max_level, 6, row_level); }

void print_experience() { print_progress("EXP ", "Exp ", player->exp, player->max_exp, 8, row_exp); }

void print_gold() {
    char text[16];
    // Nine columns from column 3 end at column 11, in line with the level and experience above.
    format_into(text, sizeof text, "%9ld", static_cast<long>(player->gold));
    put_text("AU ", row_gold, 0);
    put_text_colour(colour_light_green, text, row_gold, 3);
}

void print_stat_row(int stat) {
    if (stat < 0 || stat >= stat_count) return;
    int row = row_stats + stat;
    bool drained = player->stat_cur[stat] < player->stat_max[stat];
    put_text(drained ? stat_labels_drained[stat] : stat_labels_full[stat], row, 0);
    char text[16];
    // The number shown is stat_use, while the label and colour come from comparing stat_cur with
    // stat_max. A drained stat is therefore marked as such whatever number stands beside it.
    format_stat_text(player->stat_use[stat], text, sizeof text);
    put_text_colour(drained ? colour_yellow : colour_light_green, text, row, 6);
    // This has to follow the label, since it replaces the colon in column 3: "STR: " becomes "STR!
    // ".
    if (player->stat_max[stat] == stat_marked_max) put_text("!", row, 3);
}

void print_stats() {
    for (int i = 0; i < stat_count; ++i) print_stat_row(i);
}

void print_status_letters() {
    // The active entries are gathered first, because whether the strip scrolls depends on how many
    // there are. The array has room for the whole table, so n cannot run past its end.
    std::array<const StripLetter*, strip_letters.size()> shown{};
    int n = 0;
    for (const StripLetter& entry : strip_letters)
        if (entry.shown()) shown[static_cast<size_t>(n++)] = &entry;

    if (n == 0) {
        put_text_colour(colour_white, "            ", row_strip, 0);
        return;
    }
    // Cleared before drawing, since fewer letters than last time would leave old ones at the
    // right.
    terminal_blank_run(0, row_strip, strip_width);
    auto draw = [](int column, const StripLetter* entry) {
        terminal_emit_char_at(column, row_strip, static_cast<uint8_t>(apply_colour_rule(entry->colour)),
                              entry->letter);
    };
    if (n <= strip_width) {
        status_strip_offset = 0;
        for (int k = 0; k < n; ++k) draw(k, shown[static_cast<size_t>(k)]);
        return;
    }
    // Each repaint moves the window one letter on, so a long strip scrolls.
    // An offset left from a longer strip wraps too, never indexing past it.
    if (++status_strip_offset >= n) status_strip_offset = 0;
    // With 15 active letters and an offset of 13, the twelve columns show entries 13 and 14 and
    // then 0 to 9. The remainder is what brings the index back to the start of the list.
    int o = status_strip_offset;
    for (int column = 0; column < strip_width; ++column)
        draw(column, shown[static_cast<size_t>((o + column) % n)]);
}

void print_armour_class() {
    char text[16];
    format_into(text, sizeof text, "%5d", player->known_base_ac + player->known_to_ac);
    put_text("Cur AC ", row_ac, 0);
    put_text_colour(colour_light_green, text, row_ac, 7);
}

void print_hit_points() { print_vital_pair("Max HP ", "Cur HP ", player->max_hp, player->hp, row_max_hp); }

void print_spell_points() {
    // A class with book_type 0 gets neither row; both are left as they stand, not blanked.
    if (class_magic(player->class_id).book_type == 0) return;
    print_vital_pair("Max SP ", "Cur SP ", player->max_mana, player->mana, row_max_sp);
}

// Draws one of three forms: blanks for no monster, an empty frame for one whose health cannot be
// shown, or a frame with stars. Hallucination and negative hit points give the empty frame even
// when the monster is visible.
void paint_health_bar(const MonsterHealth* monster) {
    if (!monster) {
        terminal_blank_run(0, row_health, bar_width);
        return;
    }
    if (!monster->visible || player->hallucination != 0 || monster->hit_points < 0) {
        put_text_colour(colour_white, "[----------]", row_health, 0);
        return;
    }
    // A monster record without a maximum counts as nearly dead, not as a
    // division by zero.
    int pct = monster->max_hit_points > 0 ? 100 * monster->hit_points / monster->max_hit_points : 0;
    // Later tests override earlier ones, so their order is the priority. A monster at 45 of 60 hit
    // points has 75 percent and starts out yellow; if it is also afraid and asleep it ends up
    // blue, and invulnerability beats every other state.
    uint8_t colour = colour_red;
    if (pct >= 10) colour = colour_light_red;
    if (pct >= 25) colour = colour_orange;
    if (pct >= 60) colour = colour_yellow;
    if (pct >= 100) colour = colour_light_green;
    if (monster->stunned_or_confused) colour = colour_light_umber;
    if (monster->afraid) colour = colour_violet;
    if (monster->asleep) colour = colour_blue;
    if (monster->invulnerable) colour = colour_white;
    // Rounds up to whole tens so that a live bar keeps at least one star: 5 percent gives 1, 10
    // gives 2, 45 gives 5 and 89 gives 9. From 90 percent on all ten are lit, which also bounds a
    // monster above its maximum.
    int length = pct < 10 ? 1 : pct < 90 ? pct / 10 + 1 : 10;
    // The frame goes first and restores the dashes; the stars then cover only the first cells
    // inside the bracket, so a shrinking bar leaves none behind.
    put_text_colour(colour_white, "[----------]", row_health, 0);
    terminal_emit_text_at(1, row_health, length, static_cast<uint8_t>(apply_colour_rule(colour)), "**********");
}

void print_health_bar() {
    if (player->health_monster == 0) {
        paint_health_bar(nullptr);
        return;
    }
    // An index that names no live slot shows the bar as unseen.
    MonsterHealth health{};
    // The liveness test has to come before the list is indexed. If it fails, the struct keeps its
    // zeroed fields, and visible being false is what selects the empty frame.
    if (monster_is_live(player->health_monster)) {
        const MonsterRecord& monster = monster_list[player->health_monster];
        health.visible = monster.visible != 0;
        health.hit_points = monster.hp;
        health.max_hit_points = monster.max_hp;
        health.stunned_or_confused = monster.stun != 0 || monster.confusion != 0;
        health.afraid = monster.fear != 0;
        health.asleep = monster.sleep != 0;
        health.invulnerable = monster.invulnerability != 0;
    }
    paint_health_bar(&health);
}

namespace {

// What the panel shows for each grade of a condition; the grades themselves
// are the timed effects' own, so the panel and the messages always agree.
struct GradeText {
    const char* text;  // the field's full width, so a shorter grade wipes a longer one
    uint8_t colour;
};

// Indexed by bleeding_grade, 0 to 7, with blanks for no wound. A changed number of grades there
// needs a matching row here.
constexpr std::array<GradeText, 8> wound_texts = {{
    {"            ", colour_white},
    {"Graze       ", colour_yellow},
    {"Light cut   ", colour_yellow},
    {"Bad cut     ", colour_orange},
    {"Nasty cut   ", colour_orange},
    {"Severe cut  ", colour_red},
    {"Deep gash   ", colour_red},
    {"Mortal wound", colour_light_red},
}};

constexpr std::array<GradeText, 4> stun_texts = {{
    {"            ", colour_white},
    {"Stun        ", colour_orange},
    {"Heavy stun  ", colour_orange},
    {"Knocked out ", colour_red},
}};

// Indexed by food_grade, 0 to 5. The two lowest grades share a word and differ in colour, red
// below 500 and orange from 500 to 999; grade 3, from 2000 to 9999, is the normal state and shows
// blanks.
constexpr std::array<GradeText, 6> food_texts = {{
    {"Weak  ", colour_red},
    {"Weak  ", colour_orange},
    {"Hungry", colour_yellow},
    {"      ", colour_white},
    {"Full  ", colour_light_green},
    {"Gorged", colour_green},
}};

// Any non-zero value shows at least the lowest grade.
int shown_value(int value) { return value < 0 ? 1 : value; }

void put_grade(const GradeText& grade, int row, int column) { put_text_colour(grade.colour, grade.text, row, column); }

}  // namespace

// A counter of -3 would be grade 0 by itself; shown_value turns it into 1, so "Graze" appears.
void print_wound() { put_grade(wound_texts[bleeding_grade(shown_value(player->bleeding))], row_wound, 0); }

void print_stun() { put_grade(stun_texts[stun_grade(shown_value(player->stun))], row_stun, 0); }

// Needs no shown_value: food_grade puts anything below 500, negative values included, in grade 0.
void print_hunger() { put_grade(food_texts[food_grade(player->food)], bottom_row(), col_hunger); }

void print_blind() { print_flag_word(player->blindness != 0, "Blind", col_blind); }
void print_confused() { print_flag_word(player->confusion != 0, "Confused", col_confused); }
void print_afraid() { print_flag_word(player->fear != 0, "Afraid", col_afraid); }
void print_poisoned() { print_flag_word(player->poison != 0, "Poisoned", col_poisoned); }

void print_state() {
    // Eleven bytes: every text is cut to the field's ten columns.
    char text[11];
    uint8_t colour = colour_white;
    // One field serves several states and the first match wins: paralysis hides resting, resting
    // hides a repeated command, and that hides searching. With none of them, ten blanks wipe the
    // field.
    if (player->paralysis != 0) {
        format_into(text, sizeof text, "Paralyzed!");
        colour = colour_red;
    } else if (player->resting != 0) {
        int count = player->resting;
        format_into(text, sizeof text, "Rest      ");
        // Starts as blanks, so a count below -2 shows "Rest" with nothing after it.
        char tail[6] = "     ";
        // Four digits and more are rounded down to hundreds: 1234 shows as 1200. The negative
        // counts -1 and -2 are modes without a number and get their own signs.
        if (count > 999) format_into(tail, sizeof tail, "%5d", count / 100 * 100);
        else if (count > 0) format_into(tail, sizeof tail, "%5d", count);
        else if (count == -1) format_into(tail, sizeof tail, "*****");
        else if (count == -2) format_into(tail, sizeof tail, "&&&&&");
        // Only the five blanks after "Rest " are replaced; the terminator at index 10 stays.
        std::memcpy(text + 5, tail, 5);
    } else if (player->command_repeat != 0) {
        int count = player->command_repeat;
        // The two zeros are literal text after the hundreds: 1234 gives 12 and reads "Rep.  1200",
        // the same ten columns as "Repeat" with a three-digit count.
        if (count > 999) format_into(text, sizeof text, "Rep. %3d00", count / 100);
        else format_into(text, sizeof text, "Repeat %3d", count);
    } else if (player->searching) {
        format_into(text, sizeof text, "Searching ");
    } else {
        format_into(text, sizeof text, "          ");
    }
    put_text_colour(colour, text, bottom_row(), col_state);
}

void print_speed() {
    int speed = player->speed;
    // The search penalty is not shown.
    if (player->searching) speed += 10;
    // Stays empty at normal speed, and the padding below then turns it into twelve blanks that
    // erase an earlier word. A stored speed of 100 while searching counts as 110 and so shows
    // nothing; 130 without searching shows "Fast (+20)".
    char word[24] = "";
    uint8_t colour = colour_white;
    if (speed > normal_speed) {
        format_into(word, sizeof word, "Fast (+%d)", speed - normal_speed);
        colour = colour_light_green;
    } else if (speed < normal_speed) {
        format_into(word, sizeof word, "Slow (-%d)", normal_speed - speed);
        colour = colour_light_umber;
    }
    // Twelve columns, so that an extreme speed cannot run into the study field.
    char text[13];
    format_into(text, sizeof text, "%-12s", word);
    put_text_colour(colour, text, bottom_row(), col_speed);
}

void print_study() {
    put_text(player->new_spells != 0 ? "Study" : "     ", bottom_row(), col_study);
}

void print_depth() {
    char place[32];
    // A quest hides the depth, and depth 0 is the surface. There, a town_index of 0 or a town
    // without a name reads "Wilderness".
    if (player->quest_index != 0) {
        format_into(place, sizeof place, "Quest");
    } else if (player->depth == 0) {
        const char* town = player->town_index != 0 ? town_name(player->town_index) : nullptr;
        format_into(place, sizeof place, "%.31s", town ? town : "Wilderness");
    } else if (option_on(opt::depth_in_feet)) {
        format_into(place, sizeof place, "%d ft", player->depth * 50);
    } else {
        format_into(place, sizeof place, "Level %d", player->depth);
    }
    char text[48];
    // Ten is a minimum, not a limit: "Level 5" is padded on the left to ten columns, while a
    // longer town name keeps its full length.
    format_into(text, sizeof text, "%10s", place);
    put_line(text, bottom_row(), col_depth);
}

// Also paints the depth, though that field lies on the bottom row. Each call advances a scrolling
// letter strip by one, so repainting has a visible effect even when the player has not changed.
void print_side_panel() {
    print_name_and_race();
    print_title();
    print_level();
    print_experience();
    print_stats();
    print_status_letters();
    print_armour_class();
    print_hit_points();
    print_spell_points();
    print_gold();
    print_depth();
    print_health_bar();
}

// Wound and stun belong to this group although they stand in the left column, so a caller that
// wants the whole left side repainted needs both group functions.
void print_status_line() {
    print_wound();
    print_stun();
    print_hunger();
    print_blind();
    print_confused();
    print_afraid();
    print_poisoned();
    print_state();
    print_speed();
    print_study();
}

void report_damage_dealt(int damage, int hit_points) {
    if (player->wizard) {
        show_message_formatted("You do %d (out of %d) damage.", damage, hit_points);
    } else if (option_on(opt::show_hp_attacks)) {
        // Damage keeps three digits and hit points two: 1234 out of 5678 is reported as 1230 out
        // of 5600.
        show_message_formatted("You do %d (out of %d) damage.", keep_leading_digits(damage, 3),
                               keep_leading_digits(hit_points, 2));
    }
}

int keep_leading_digits(int value, int digits) {
    // Ten digits hold every int: no power of ten is formed that overflows.
    if (digits >= 10) return value;
    long long limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    long long v = value;
    // Values up to and including the limit, and all negative ones, come back unchanged: with 3
    // digits, 1000 stays 1000.
    if (v <= limit) return value;
    int k = 0;
    // Division drops the low digits and k counts them, so that as many zeros can be put back. For
    // 12345 with 3 digits, v goes 1234, 123 and k ends at 2.
    while (v > limit) {
        v /= 10;
        ++k;
    }
    while (k-- > 0) v *= 10;
    // The result is never larger than the value passed in, so it fits an int again.
    return static_cast<int>(v);
}
