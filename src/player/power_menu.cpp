/*
 * Reads keys until one names an entry or the prompt is cancelled, toggling the list on a saved
 * screen meanwhile. The flag shown pairs each push_screen with one pop_screen, whichever way the
 * loop ends.
 */
#include "player/power_menu.h"

#include <cctype>

#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"

namespace {
constexpr size_t question_width = 78;
}

int run_power_menu(const PowerMenu& menu) {
    bool shown = false;
    int chosen = -1;
    uint8_t key = 0;
    while (chosen < 0 && prompt_for_key(menu.prompt, &key)) {
        if (key == ' ' || key == '*' || key == '?') {
            if (shown) {
                pop_screen();
            } else {
                push_screen();
                menu.draw_list();
            }
            shown = !shown;
            continue;
        }
        if ((key == '\r' || key == '\n') && menu.return_entry >= 0) {
            chosen = menu.return_entry;
            continue;
        }
        // Labels are looked up in lower case, so 'C' finds the entry of 'c' but asks first; digits
        // pass unchanged. Answering no returns to the prompt with the list as it was.
        const bool ask = std::isupper(key) != 0;
        const int entry = menu.entry_of_label(ask ? static_cast<uint8_t>(std::tolower(key)) : key);
        if (entry < 0) {
            ring_alert_bell();
            continue;
        }
        if (ask) {
            char question[question_width + 1];
            format_into(question, sizeof question, "Use %s? ", menu.name_of(entry));
            if (!ask_yes_no(question)) continue;
        }
        chosen = entry;
    }
    if (shown) pop_screen();
    return chosen;
}
