// Staffs, wands and rods: the skill roll, energy, charges and charging, and
// what each sub-class does and teaches.
#include "game/device_use.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/device_effects.h"
#include "game/item_commands.h"
#include "game/used_item_mark.h"
#include "object/pack_fixture.h"
#include "player/virtues.h"
#include "terminal/key_input.h"
#include "terminal/terminal.h"

namespace {

std::vector<int> sounds_played;
TerminalControlHook kept_control = nullptr;
int recording_control(int code, int argument) {
    if (code == terminal_control_sound) sounds_played.push_back(argument);
    return kept_control ? kept_control(code, argument) : 0;
}

struct DeviceClass {
    const char* noun;
    int kind;
    void (*worker)(int index);
};
const DeviceClass staffs{"staff", DETECT_EVIL_STAFF, use_staff};
const DeviceClass wands{"wand", MAGIC_MISSILE_WAND, aim_wand};
const DeviceClass rods{"rod", TREASURE_ROD, zap_rod};

class DeviceUse : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        player->skill_device = 100;
        player->level = player->max_level = 10;
        player->exp_factor = 100;
        for (int i = 0; i < virtue_slot_count; ++i) player->virtue_ids[i] = player->virtue_values[i] = 0;
        player->virtue_ids[0] = VIRTUE_CHANCE;
        place_player(10, 10);
        rng_seed(4242);
        kept_control = current_terminal->control_hook;
        current_terminal->control_hook = recording_control;
        kept_sound = sound_enabled;
        sound_enabled = true;
        kept_flush_failure = option_on(opt::flush_failure);
        set_option(opt::flush_failure, false);
        sounds_played.clear();
    }
    void TearDown() override {
        // A case that started afresh has a terminal of its own.
        if (current_terminal->control_hook == recording_control) current_terminal->control_hook = kept_control;
        sound_enabled = kept_sound;
        set_option(opt::flush_failure, kept_flush_failure);
        PackTest::TearDown();
    }

    // Runs the worker on the index with the keys, from a fresh message log
    // and no energy used.
    void run(const DeviceClass& device, int index, const std::string& keys = "") {
        clear_message_log();
        message_line_busy = 0;
        player->energy_used = 0;
        player->command_dir = 0;  // each command asks afresh
        sounds_played.clear();
        if (!keys.empty()) harness->type(keys, 1);
        act([&] { device.worker(index); });
    }
    bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    bool roll_failed(const DeviceClass& device) {
        return said(std::string("You failed to use the ") + device.noun + " properly.");
    }
    // A device of the class in pack slot 0 with the sub-class and charges.
    static Item& carry_device(const DeviceClass& device, int sval, int charges = 5) {
        clear_inventory();
        Item item = make_item(device.kind);
        item.sval = static_cast<uint8_t>(sval);
        if (device.worker == zap_rod) item.pval = fixture_kind(device.kind).pval;
        else item.pval = static_cast<int16_t>(charges);
        return hold(0, item);
    }
    bool kept_sound = false;
    bool kept_flush_failure = false;
};

// The device roll fails now and then even for a skilled hand: a case whose
// roll failed is set up and run again on the generator's next draws.
void until_rolled(const std::function<void()>& set_up, const std::function<bool()>& attempt) {
    for (int tries = 0; tries < 20; ++tries) {
        set_up();
        if (attempt()) return;
    }
    ADD_FAILURE() << "the device roll failed twenty times";
}

TEST_F(DeviceUse, TheSkillRollOverManyDraws) {
    struct Case {
        const char* what;
        int skill, level;
        bool confused;
        int draws, low, high;  // successes expected within [low, high]
    };
    const Case cases[] = {
        // Chance -9: 1 in 13 it becomes 3, then 1 in 3: about 1 in 39.
        {"skill 1, level 20", 1, 20, false, 39000, 850, 1150},
        // Chance 50: fails 2 in 50.
        {"skill 50, level 0", 50, 0, false, 5000, 4750, 4850},
        // Confusion halves the skill: chance 0, 1 in 4 becomes 3, then 1 in 3.
        {"skill 100, level 100, confused", 100, 100, true, 12000, 850, 1150},
        {"skill 100, level 100", 100, 100, false, 5000, 4750, 4850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->skill_device = static_cast<int16_t>(c.skill);
        player->confusion = c.confused ? 10 : 0;
        int successes = 0;
        for (int i = 0; i < c.draws; ++i) successes += device_use_succeeds(c.level) ? 1 : 0;
        EXPECT_GE(successes, c.low);
        EXPECT_LE(successes, c.high);
    }
    player->confusion = 0;
}

TEST_F(DeviceUse, AFailedRollCostsTheTurnButNoCharge) {
    for (const DeviceClass* device : {&staffs, &wands, &rods}) {
        SCOPED_TRACE(device->noun);
        player->skill_device = 0;
        fixture_kind(device->kind).level = 100;
        fixture_kind(device->kind).aware = 1;
        set_option(opt::flush_failure, true);
        Item* held = nullptr;
        // A hopeless hand succeeds 1 time in 81: run again until it fails.
        for (int tries = 0; tries < 20; ++tries) {
            held = &carry_device(*device, 0);
            run(*device, 0, device->worker == use_staff ? "" : "6");
            if (roll_failed(*device)) break;
        }
        ASSERT_TRUE(roll_failed(*device));
        EXPECT_EQ(player->energy_used, device->worker == use_staff ? 100 : 75);
        EXPECT_EQ(sounds_played, std::vector<int>{55});
        EXPECT_EQ(held->pval, device->worker == zap_rod ? fixture_kind(device->kind).pval : 5);
        EXPECT_EQ(held->timeout, 0);
        EXPECT_EQ(held->ac, 0);
        EXPECT_EQ(fixture_kind(device->kind).tried, 0);
    }
}

TEST_F(DeviceUse, RefusalsBeforeAndAfterTheEnergy) {
    struct Case {
        const char* what;
        const DeviceClass* device;
        bool floor_stack;
        int charges;
        const char* keys;
        const char* text;
        int energy;
    };
    const Case cases[] = {
        {"floor staffs", &staffs, true, 5, "", "You must first pick up the staffs.", 0},
        {"floor wands", &wands, true, 5, "", "You must first pick up the wands.", 0},
        {"floor rods", &rods, true, 5, "", "You must first pick up the rods.", 0},
        {"empty staff", &staffs, false, 0, "", "The staff has no charges left.", 100},
        {"empty wand", &wands, false, 0, "6", "The wand has no charges left.", 75},
        {"wand direction cancelled", &wands, false, 5, "\x1b", nullptr, 0},
        {"rod direction cancelled", &rods, false, 5, "\x1b", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_floor();
        fixture_kind(c.device->kind).aware = 0;
        const Item stock = [&] {
            Item item = make_item(c.device->kind, c.floor_stack ? 2 : 1);
            if (c.device->worker != zap_rod) item.pval = static_cast<int16_t>(c.charges);
            return item;
        }();
        int index = 0;
        const std::function<void()> set_up = [&] {
            clear_inventory();
            clear_floor();
            if (c.floor_stack) index = -put_floor(stock);
            else hold(0, stock);
        };
        until_rolled(set_up, [&] {
            run(*c.device, index, c.keys);
            return !roll_failed(*c.device);
        });
        const Item& after = item_record(index);
        EXPECT_EQ(player->energy_used, c.energy);
        if (c.text) {
            EXPECT_EQ(last_message(), c.text);
        } else {
            EXPECT_EQ(count_messages(), 0);
        }
        EXPECT_EQ(after.pval, stock.pval);
        EXPECT_EQ(after.timeout, 0);
        EXPECT_EQ((after.ident & IDENT_EMPTY) != 0, c.charges == 0);
        EXPECT_EQ(fixture_kind(c.device->kind).tried, 0);
    }
}

TEST_F(DeviceUse, ChargesSpentAndReported) {
    // A known staff of 5 charges reports the rest; a wand counts its use.
    fixture_kind(DETECT_EVIL_STAFF).aware = 1;
    Item* staff = nullptr;
    until_rolled([&] { staff = &carry_device(staffs, 15, 5), staff->ident |= IDENT_KNOWN; },
                 [&] {
                     run(staffs, 0);
                     return !roll_failed(staffs);
                 });
    EXPECT_EQ(staff->pval, 4);
    EXPECT_EQ(last_message(), "You have 4 charges remaining.");
    EXPECT_EQ(sounds_played, std::vector<int>{12});

    Item* wand = nullptr;
    until_rolled([&] { wand = &carry_device(wands, 0, 3); },
                 [&] {
                     run(wands, 0, "6");
                     return !roll_failed(wands);
                 });
    EXPECT_EQ(wand->pval, 2);
    EXPECT_EQ(wand->ac, 1);

    // The floor's own report.
    clear_inventory();
    Item floor_staff = make_item(DETECT_EVIL_STAFF);
    floor_staff.sval = 15;
    floor_staff.pval = 2;
    floor_staff.ident |= IDENT_KNOWN;
    int index = 0;
    until_rolled([&] { clear_floor(), index = -put_floor(floor_staff); },
                 [&] {
                     run(staffs, index);
                     return !roll_failed(staffs);
                 });
    EXPECT_EQ(item_record(index).pval, 1);
    EXPECT_EQ(last_message(), "There is 1 charge remaining.");
}

// Skill shortens aiming and zapping down to one game turn at normal speed,
// never to nothing: a free or paid-back zap would let the player act again
// in the same game turn.
TEST_F(DeviceUse, AimingEnergyFallsWithSkillToOneGameTurn) {
    struct Case {
        const DeviceClass* device;
        int skill, energy;
    };
    const Case cases[] = {{&wands, 100, 75}, {&wands, 200, 75}, {&wands, 240, 50}, {&wands, 280, 25},
                          {&wands, 296, 15}, {&wands, 304, 10}, {&wands, 320, 10}, {&wands, 2000, 10},
                          {&rods, 280, 25},  {&rods, 320, 10},  {&rods, 2000, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device->noun) + " at skill " + std::to_string(c.skill));
        player->skill_device = static_cast<int16_t>(c.skill);
        fixture_kind(c.device->kind).aware = 1;
        until_rolled([&] { carry_device(*c.device, 0); },
                     [&] {
                         run(*c.device, 0, c.device == &wands ? "6" : "");
                         return !roll_failed(*c.device);
                     });
        EXPECT_EQ(player->energy_used, c.energy);
    }
}

TEST_F(DeviceUse, RodsChargeByStackAndAskForADirectionByKind) {
    // A stack of three with charging time 10 and 30 in all zaps while the
    // counter is at most 20.
    ItemKind& kind = fixture_kind(TREASURE_ROD);
    kind.pval = 10;
    kind.aware = 1;
    struct Case {
        int number, counter;
        bool zaps;
    };
    const Case cases[] = {{3, 0, true}, {3, 10, true}, {3, 20, true}, {3, 21, false},
                          {1, 0, true}, {1, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " rods at " + std::to_string(c.counter));
        Item* rod = nullptr;
        until_rolled(
            [&] {
                Item stack = make_item(TREASURE_ROD, c.number);
                stack.sval = 0;
                stack.pval = static_cast<int16_t>(10 * c.number);
                stack.timeout = static_cast<int16_t>(c.counter);
                clear_inventory();
                rod = &hold(0, stack);
            },
            [&] {
                run(rods, 0);
                return !roll_failed(rods);
            });
        EXPECT_EQ(player->energy_used, 75);
        EXPECT_EQ(rod->timeout, c.counter + (c.zaps ? 10 : 0));
        if (!c.zaps) {
            EXPECT_EQ(last_message(), c.number > 1 ? "The rods are all still charging." : "The rod is still charging.");
        }
    }

    // Which rods ask: every unaware one, and aware ones above 11 but 28.
    struct Ask {
        int sval;
        bool aware, asks;
    };
    for (const Ask& a : {Ask{0, true, false}, Ask{11, true, false}, Ask{28, true, false}, Ask{12, true, true},
                         Ask{29, true, true}, Ask{0, false, true}}) {
        SCOPED_TRACE(a.sval);
        kind.aware = a.aware;
        carry_device(rods, a.sval);
        clear_message_log();
        player->energy_used = 0;
        // The chaos spray may ask for its own aim once zapped: an Escape
        // answers that, while a rod that asked first would be given up.
        if (a.sval == 28) harness->type("\x1b");
        RunOutcome outcome = harness->run([] { zap_rod(0); });
        EXPECT_EQ(outcome.end, a.asks ? RunEnd::WaitingForKey : RunEnd::Returned);
        if (a.sval == 28) {
            EXPECT_EQ(player->energy_used, 75);
        }
        restart();
    }
}

// Every sub-class of the three tables, in an empty lit room, every
// direction '6': the energy, the charge, and whether the kind was learned,
// as each effect answers in that state. With nothing in the room to act on,
// an effect finds, hits, lifts or shakes nothing, and no item is chosen.
TEST_F(DeviceUse, EverySubClassOfTheThreeTables) {
    struct Table {
        const DeviceClass* device;
        int energy;
        std::set<int> noticed;
        std::set<int> kept;
        std::function<void()> state;  // null: unhurt, nothing to cure
        const char* what;
        std::map<int, std::string> texts;  // a text the sub-class must show
    };
    const auto hurt = [] {
        player->hp = 5;
        player->mana = 0;
        player->max_mana = 10;
    };
    const std::map<int, std::string> staff_texts = {{7, "The end of the staff glows brightly..."},
                                                    {8, "You are surrounded by a white light."}};
    const std::map<int, std::string> wand_texts = {{7, "A line of blue shimmering light appears."},
                                                   {29, "You launch a rocket!"}};
    const std::map<int, std::string> rod_texts = {{4, "You are surrounded by a white light."},
                                                  {15, "A line of blue shimmering light appears."}};
    const Table tables[] = {
        {&staffs, 100, {0, 1, 4, 5, 7, 8, 9, 22, 23, 26, 27, 28, 29}, {5}, nullptr, "staffs", staff_texts},
        {&staffs, 100, {0, 1, 4, 5, 7, 8, 9, 16, 17, 18, 19, 22, 23, 26, 27, 28, 29}, {5}, hurt, "staffs, hurt",
         {{19, "Your feel your head clear."}}},
        {&wands, 75, {7, 14, 20, 21, 22, 23, 25, 26, 27, 28, 29}, {}, nullptr, "wands", wand_texts},
        // The strike finds no monster to aim at in the empty room: the rod keeps its charge.
        {&rods, 75, {2, 3, 4, 5, 6, 7, 11, 12, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28}, {2, 29}, nullptr, "rods",
         rod_texts},
        {&rods, 75, {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28}, {2, 29}, hurt,
         "rods, hurt",
         {}},
    };
    const PlayerRecord base = *player;
    for (const Table& t : tables) {
        for (int sval = 0; sval <= 30; ++sval) {
            // The wand of wonder draws another sub-class; it has its own test.
            if (t.device == &wands && sval == 24) continue;
            SCOPED_TRACE(std::string(t.what) + " " + std::to_string(sval));
            ItemKind& kind = fixture_kind(t.device->kind);
            const uint8_t flavour = kind.flavour;
            Item* device = nullptr;
            until_rolled(
                [&] {
                    *player = base;
                    if (t.state) t.state();
                    kind.aware = kind.tried = 0;
                    clear_floor();
                    device = &carry_device(*t.device, sval);
                    // The kept ones find nothing to identify: the device is
                    // known and its kind unflavoured.
                    if (t.kept.count(sval) != 0) {
                        device->ident |= IDENT_KNOWN;
                        kind.flavour = 0;
                    }
                },
                [&] {
                    // Genocide asks for a symbol that no monster here bears.
                    run(*t.device, 0, t.device == &staffs ? (sval == 27 ? "o" : "") : "6");
                    return !roll_failed(*t.device);
                });
            kind.flavour = flavour;
            const bool kept = t.kept.count(sval) != 0;
            EXPECT_EQ(player->energy_used, t.energy);
            EXPECT_EQ(kind.tried, 1);
            EXPECT_EQ(kind.aware, t.noticed.count(sval) ? 1 : 0);
            if (t.device == &rods) {
                EXPECT_EQ(device->timeout, kept ? 0 : kind.pval);
            } else {
                EXPECT_EQ(device->pval, kept ? 5 : 4);
            }
            if (const auto text = t.texts.find(sval); text != t.texts.end()) {
                EXPECT_TRUE(said(text->second)) << text->second;
            }
            // In the dungeon the quake comes, and the trembling is not told.
            if (t.device == &staffs && sval == 28) {
                EXPECT_FALSE(said("The dungeon trembles."));
            }
        }
    }
    *player = base;
}

TEST_F(DeviceUse, TheWandOfWonderDrawsAnotherWand) {
    // Aware, so that learning moves no virtue: Chance rises only when the
    // draw fell on the first three wands, 3 times in 24.
    fixture_kind(MAGIC_MISSILE_WAND).aware = 1;
    int chance_gains = 0, blue_lines = 0, rockets = 0, uses = 0;
    for (int seed = 1; seed <= 480; ++seed) {
        rng_seed(static_cast<uint32_t>(seed));
        player->virtue_values[0] = 0;
        Item& wand = carry_device(wands, 24);
        run(wands, 0, "6");
        if (roll_failed(wands)) continue;
        ++uses;
        EXPECT_EQ(wand.pval, 4);
        chance_gains += player->virtue_values[0];
        blue_lines += said("A line of blue shimmering light appears.") ? 1 : 0;
        rockets += said("You launch a rocket!") ? 1 : 0;
    }
    EXPECT_GT(uses, 440);
    EXPECT_GE(chance_gains, uses / 8 - 25);
    EXPECT_LE(chance_gains, uses / 8 + 25);
    EXPECT_GE(blue_lines, uses / 24 - 14);
    EXPECT_LE(blue_lines, uses / 24 + 14);
    EXPECT_EQ(rockets, 0);
}

TEST_F(DeviceUse, AFloorDeviceDestroyedByItsOwnEffectIsLeftAlone) {
    // A rod of identify whose prompt is cancelled puts its counter back; when
    // the effect took the rod off the floor, nothing is written, and the
    // object that took its slot keeps its own counter.
    fixture_kind(TREASURE_ROD).aware = 1;
    Item rod = make_item(TREASURE_ROD);
    rod.sval = 2;
    rod.pval = fixture_kind(TREASURE_ROD).pval;
    int index = 0;
    until_rolled([&] { clear_floor(), index = -put_floor(rod); },
                 [&] {
                     run(rods, index);
                     return !roll_failed(rods);
                 });
    EXPECT_EQ(item_record(index).timeout, 0);

    // Used up while zapped: another object in the same slot, and the same
    // kind on another grid.
    struct Case {
        const char* what;
        bool other_kind;
        int dy;
    };
    for (const Case& c : {Case{"another kind", true, 0}, Case{"another grid", false, 1}}) {
        SCOPED_TRACE(c.what);
        const UsedItemMark mark = [&] {
            clear_floor();
            index = -put_floor(rod);
            return mark_used_item(index);
        }();
        Item& slot = item_record(index);
        if (c.other_kind) slot = make_item(TORCH);
        slot.y = static_cast<int16_t>(player->y + c.dy);
        slot.x = player->x;
        EXPECT_FALSE(used_item_still_there(mark));
    }
}

}  // namespace
