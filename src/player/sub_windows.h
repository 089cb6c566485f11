// The sub-window refreshers: each repaints one display in every terminal
// window whose flags ask for it, and leaves the current terminal as it was.
#pragma once

void refresh_pack_windows();
void refresh_equipment_windows();
void refresh_spell_windows();
void refresh_character_windows();
void refresh_message_windows();
void refresh_overhead_windows();
void refresh_dungeon_windows();
void refresh_monster_recall_windows();
void refresh_visible_monster_windows();
void refresh_object_recall_windows();
