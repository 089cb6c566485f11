/*
 * Turns two tables of powers into text lists, one entry per row with a description and its
 * figures. Both public functions pass a lambda to write_spoiler_file, which opens the shared
 * stream, runs the lambda and puts the file in place. The writing helpers therefore work on a
 * stream that is open only during that call. The mutation list picks headings and details by row
 * range, while the racial list writes the full set of details for every row.
 */
#include "debug/power_spoilers.h"

#include <cstdio>

#include "debug/monster_spoilers.h"
#include "debug/spoiler_files.h"
#include "player/mutations.h"
#include "player/player_tables.h"
#include "player/racial_powers.h"

namespace {

// Rows 0 to 31 get the full details, 32 to 63 at most a chance per turn, and 64 onwards the
// description alone. The same two bounds place the headings, so the table's order has to match
// them.
constexpr int first_random_mutation = 32;
constexpr int first_other_mutation = 64;

const char* const stat_labels[6] = {"Str: ", "Int: ", "Wis: ", "Dex: ", "Con: ", "Chr: "};

// The five detail lines; the description before them shares the first line.
void write_power_details(const PowerRecord& power) {
    write_wrapped_spoiler_format("- Activation: %s \n", power.name);
    write_wrapped_spoiler_format("- Min. level: %d \n", power.level);
    write_wrapped_spoiler_format("- HP/SP Cost: %d \n", power.cost);
    // A stat outside 0 to 5 gives an empty text instead of a read past the labels.
    write_wrapped_spoiler_format("- Statistic : %3s \n", power.stat >= 0 && power.stat < 6 ? stat_labels[power.stat] : "");
    write_wrapped_spoiler_format("- Difficulty: %d \n", power.difficulty);
}

}  // namespace

void write_mutation_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        write_spoiler_title("Mutation Spoilers for %s Version %s");
        write_spoiler_blank_lines(1);
        for (int row = 0; row < mutation_row_count; ++row) {
            if (row == 0) {
                write_spoiler_heading("The activatable mutations");
                write_spoiler_blank_lines(1);
            } else if (row == first_random_mutation || row == first_other_mutation) {
                write_spoiler_heading(row == first_random_mutation ? "Randomly activating mutations" : "Other mutations");
                write_wrapped_spoiler_text(nullptr);
            }
            const PowerRecord& power = mutation_record(row);
            write_wrapped_spoiler_text(power.description ? power.description : "");
            bool detailed = false;
            if (row < first_random_mutation) {
                write_power_details(power);
                detailed = true;
            } else if (row < first_other_mutation && power.frequency > 0) {
                // The frequency counts in hundreds of turns: 3 prints "1-in-300". A random
                // mutation with frequency 0 gets no such line and counts as not detailed.
                write_wrapped_spoiler_format("- Chance/turn: 1-in-%d\n", power.frequency * 100);
                detailed = true;
            }
            // The detail lines bring their own newline; without them the description still needs
            // one to end its line.
            if (!detailed) write_wrapped_spoiler_text("\n");
            write_spoiler_blank_lines(1);
        }
    });
}

void write_racial_power_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        write_spoiler_title("Racial Powers Spoilers for %s Version %s");
        write_spoiler_blank_lines(1);
        write_spoiler_heading("The Racial Powers");
        write_spoiler_blank_lines(1);
        for (int row = 0; row < racial_power_count; ++row) {
            const PowerRecord& power = racial_power_record(row);
            // The mask serves as a plain race index in this table. Two rows of the same race get
            // the heading twice.
            write_spoiler_heading(race_record(static_cast<int>(power.mask)).name);
            write_wrapped_spoiler_text(power.description ? power.description : "");
            write_power_details(power);
            write_spoiler_blank_lines(1);
        }
    });
}
