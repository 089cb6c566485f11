// The pet menu: its entries and marks, the list shown and hidden, the
// orders it gives and the dismissals.
#include "game/pet_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "data/monster_race_file.h"
#include "game/item_use_fixture.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "terminal/prompts.h"

namespace {

// Race 1 is a bear and race 2 a moth that gives light, so that dismissals with and without an
// effect on the lighting can be told apart.
class PetCommands : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        name_race(1, 1, "cave bear");
        // The offset leaves room for the name before it: "cave bear" takes bytes 1 to 9 and its
        // closing zero byte 10, so the next free one is 11.
        name_race(2, 11, "glow moth");
        races[2].flags[6] = MONSTER7_LITE_1;
        // The same distance that "follow me" sets, so the menu starts with its mark on that entry.
        player->pet_follow_distance = 6;
        player->pet_flags = 0;
    }
    int pet(int y, int x, int race = 1) {
        const int index = put_monster(y, x, STATUS_PET);
        set_monster_race(index, race);
        return index;
    }
    // An object the monster carries.
    static void give(int monster, int kind) {
        const int index = take_item_slot();
        Item& item = item_list[index];
        item = make_item(kind);
        // The links are set after the assignment, which replaces the whole item. The new item goes
        // to the head of the monster's chain and points to the former head.
        item.held_by = static_cast<int16_t>(monster);
        item.next_item = monster_list[monster].carried;
        monster_list[monster].carried = static_cast<int16_t>(index);
    }
    void order(const std::string& keys) { run(pet_command, keys); }
    static int live_pets() {
        int count = 0;
        // Slot 0 is not used, and a race of 0 marks a slot whose monster is gone.
        for (int i = 1; i < monster_top; ++i) count += monster_list[i].race != 0 && (monster_list[i].status & STATUS_PET);
        return count;
    }
};

TEST_F(PetCommands, WithoutPetsTheMenuHasEightEntries) {
    harness->type("", 1);
    run_to_wait(pet_command);
    EXPECT_EQ(row(0), "(Command a-h, *=List, ESC=exit) Select a command:");
    const char* const lines[] = {" a) stay close",           "*b) follow me",
                                 " c) seek and destroy",     " d) give me space",
                                 " e) stay away",            " f) pets may not open doors",
                                 " g) pets may not pick up items", " h) jostle friendly creatures"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row(i + 2), lines[i]);
    // The entries fill rows 2 to 9, so an empty row 10 shows that there is no ninth.
    EXPECT_EQ(row(10), "");
}

TEST_F(PetCommands, TheListHidesAndShowsAndEscapeTakesNoTime) {
    put_text("the map", 5, 10);
    harness->type("*", 1);
    run_to_wait(pet_command);
    // Hiding the list brings back the map text that its fourth entry had covered on row 5.
    EXPECT_EQ(row(5), "          the map");
    harness->type("", 1);
    restart();
    put_text("the map", 5, 10);
    harness->type("**", 1);
    run_to_wait(pet_command);
    EXPECT_EQ(row(5), " d) give me space");
    restart();
    // A value other than 0 is planted, so the 0 found later shows that the command itself gave the
    // turn back.
    player->energy_used = 100;
    order("\x1b");
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(PetCommands, TheOrdersSetTheDistanceAndFlipTheFlags) {
    struct Case {
        const char* keys;
        int16_t distance;
        uint8_t flags;
    };
    // A small letter acts at once, while a capital asks first: "Ay" sets the distance to 1 and
    // "An" leaves it at 6. In the last case z and i lie outside a to h and change nothing.
    const Case cases[] = {
        {"a", 1, 0},      {"b", 6, 0},     {"c", 255, 0}, {"d", -10, 0}, {"e", -25, 0},
        {"f", 6, 0x01},   {"g", 6, 0x02},  {"h", 6, 0x04}, {"Ay", 1, 0},  {"An\x1b", 6, 0},
        {"zi*\x1b", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        player->pet_follow_distance = 6;
        player->pet_flags = 0;
        player->energy_used = 100;
        order(c.keys);
        EXPECT_EQ(player->pet_follow_distance, c.distance);
        EXPECT_EQ(player->pet_flags, c.flags);
    }
    // Toggles flip back; a distance set otherwise shows no mark; a bad key rings.
    restart();
    player->pet_flags = PET_OPEN_DOORS | PET_ATTACK_FRIENDS;
    order("f");
    EXPECT_EQ(player->pet_flags, PET_ATTACK_FRIENDS);
    restart();
    // A distance of 3 belongs to none of the five distance orders, so "follow me" loses its star.
    player->pet_follow_distance = 3;
    const int bells_before = bells();
    harness->type("z", 1);
    run_to_wait(pet_command);
    EXPECT_EQ(row(3), " b) follow me");
    // The label follows the flag: "attack" while PET_ATTACK_FRIENDS is set, "jostle" while it is
    // clear.
    EXPECT_EQ(row(9), " h) attack friendly creatures");
    EXPECT_GT(bells(), bells_before);
}

TEST_F(PetCommands, PetsAreDismissedOneByOneOrAllAtOnce) {
    const int first = pet(30, 95);
    pet(30, 96, 2);
    const int third = pet(30, 97);
    // Counts as a live monster but must be neither asked about nor dismissed. It is the one left
    // at the end.
    put_monster(30, 98);  // not a pet
    harness->type("", 1);
    run_to_wait(pet_command);
    EXPECT_EQ(row(2), " a) dismiss pets");
    EXPECT_EQ(row(0), "(Command a-i, *=List, ESC=exit) Select a command:");
    restart();
    // No to all; then the third (asked first), the moth and the first: yes, no, yes.
    player->update = 0;
    // The pets are asked about from the highest index down. The moth is refused and stays, so no
    // lighting update is due yet.
    order("anyny");
    EXPECT_TRUE(said("You have dismissed 2 pets."));
    EXPECT_EQ(monster_list[third].race, 0);
    EXPECT_EQ(monster_list[first].race, 0);
    EXPECT_EQ(live_pets(), 1);
    EXPECT_EQ(player->update & UPDATE_MONSTER_LIGHTS, 0u);
    restart();
    // The moth is the last pet, and a yes to dismissing all needs no further question.
    order("ay");
    EXPECT_TRUE(said("You have dismissed 1 pet."));
    EXPECT_EQ(live_pets(), 0);
    EXPECT_NE(player->update & UPDATE_MONSTER_LIGHTS, 0u) << "the moth carried light";
    EXPECT_EQ(monster_live_count, 1);
}

TEST_F(PetCommands, RefusingEveryPetDismissesNone) {
    pet(30, 95);
    pet(30, 96);
    // The first n refuses dismissing all, and the other two refuse the pets one by one.
    order("annn");
    EXPECT_TRUE(said("You have dismissed 0 pets."));
    EXPECT_EQ(live_pets(), 2);
}

TEST_F(PetCommands, NoPickingUpMakesEveryPetDropWhatItCarries) {
    const int bear = pet(30, 95);
    give(bear, DAGGER);
    // Two items show that the whole chain is dropped and not just its head.
    give(bear, TORCH);
    player->pet_flags = PET_PICK_UP_ITEMS;
    // With a pet the dismissal comes first: pick-up is 'h'.
    order("h");
    EXPECT_EQ(player->pet_flags, 0);
    // The chain must be empty and both items must lie on the floor, so neither is lost on the way.
    EXPECT_EQ(monster_list[bear].carried, 0);
    EXPECT_EQ(floor_number_of(DAGGER), 1);
    EXPECT_EQ(floor_number_of(TORCH), 1);
    // On again: nothing dropped.
    restart();
    // Given while picking up is forbidden. The next h allows it again, and the pet must keep the
    // item.
    give(bear, RATION);
    order("h");
    EXPECT_EQ(player->pet_flags, PET_PICK_UP_ITEMS);
    EXPECT_NE(monster_list[bear].carried, 0);
}

}  // namespace
