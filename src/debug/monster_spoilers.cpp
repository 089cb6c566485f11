#include "debug/monster_spoilers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "debug/spoiler_files.h"
#include "game/generic_sort.h"
#include "game/symbol_commands.h"
#include "game/version.h"
#include "terminal/format.h"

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

namespace {

// Every race with a name, by level, then experience, then index.
std::vector<int> races_in_level_order() {
    std::vector<int> races;
    for (size_t i = 1; i < monster_races.count; ++i)
        if (*monster_races.name_of(monster_races.records[i])) races.push_back(static_cast<int>(i));
    uint16_t mode = 2;
    sort_compare_hook = compare_monster_races;
    sort_swap_hook = swap_monster_races;
    sort_by_hooks(races.data(), &mode, static_cast<int>(races.size()));
    return races;
}

constexpr const char* brief_format = "%-40.40s%4s%4s%6s%8s%4s  %11.11s\n";

}  // namespace

void write_monster_brief_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        std::fprintf(spoiler_file, "Monster Spoilers for %s Version %s\n", game_version_name, game_version);
        std::fputs("-------------------------------------------\n\n", spoiler_file);
        std::fprintf(spoiler_file, brief_format, "Name", "Lev", "Rar", "Spd", "Hp", "Ac", "Visual Info");
        std::fprintf(spoiler_file, brief_format, "----", "---", "---", "---", "--", "--", "-----------");
        for (int index : races_in_level_order()) {
            const MonsterRace& race = monster_races.records[index];
            const char* race_name = monster_races.name_of(race);
            char title[96], level[8], rarity[8], speed[8], hp[16], armour[8], visual[32];
            if (race.flags[0] & MONSTER1_QUESTOR) format_into(title, sizeof title, "[Q] %s", race_name);
            else if (race.flags[0] & MONSTER1_UNIQUE) format_into(title, sizeof title, "[U] %s", race_name);
            else format_into(title, sizeof title, "The %s", race_name);
            format_into(level, sizeof level, "%d", race.level);
            format_into(rarity, sizeof rarity, "%d", race.rarity);
            if (race.speed > 109) format_into(speed, sizeof speed, "+%d", race.speed - 110);
            else format_into(speed, sizeof speed, "-%d", 110 - race.speed);
            if ((race.flags[0] & MONSTER1_FORCE_MAXHP) || race.hit_sides == 1)
                format_into(hp, sizeof hp, "%d", race.hit_dice * race.hit_sides);
            else
                format_into(hp, sizeof hp, "%dd%d", race.hit_dice, race.hit_sides);
            format_into(armour, sizeof armour, "%d", race.armour);
            format_into(visual, sizeof visual, "%s '%c'", spoiler_colour_name(race.default_colour),
                        static_cast<char>(race.default_symbol));
            std::fprintf(spoiler_file, brief_format, title, level, rarity, speed, hp, armour, visual);
        }
        std::fputs("\n", spoiler_file);
    });
}
