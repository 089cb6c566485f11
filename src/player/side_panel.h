// The character around the map: the side panel at the left of rows 1 to 22
// and the status line on the bottom row, one painter per field, plus the stat
// text and the damage report that other screens share.
#pragma once

#include <cstddef>
#include <cstdint>

// Scroll position of the timed-effect letter strip when it holds more
// letters than fit.
extern int status_strip_offset;

// The stat as exactly six characters ("    18", " 18/05", "18/100",
// "18/***"); out holds at least 7 bytes.
void format_stat_text(int value, char* out, size_t size);

// Blanks the 13 columns of a panel field and writes the text there in light
// blue, cut to the field.
void print_panel_field(const char* text, int row, int column);

// Side panel.
void print_name_and_race();
void print_title();
void print_level();
void print_experience();
void print_gold();
void print_stat_row(int stat);
void print_stats();
void print_status_letters();
void print_armour_class();
void print_hit_points();
void print_spell_points();
void print_health_bar();
void print_wound();
void print_stun();

// Status line.
void print_hunger();
void print_blind();
void print_confused();
void print_afraid();
void print_poisoned();
void print_state();
void print_speed();
void print_study();
void print_depth();

void print_side_panel();
void print_status_line();

// What the health bar shows of the tracked monster.
struct MonsterHealth {
    bool visible;
    int hit_points;
    int max_hit_points;
    bool stunned_or_confused;
    bool afraid;
    bool asleep;
    bool invulnerable;
};
// Paints the bar for that monster; null blanks it.
void paint_health_bar(const MonsterHealth* monster);

// "You do %d (out of %d) damage." in wizard mode, or rounded with the
// option show_hp_attacks; nothing otherwise.
void report_damage_dealt(int damage, int hit_points);
// The value with all but its leading digits zeroed: 12345 with 3 gives 12300.
int keep_leading_digits(int value, int digits);
