// The forms of the monsters' cast messages, as patterns: a monster's name
// (or "It"), then one of the forms the casts at the player and at other
// monsters write. A reader follows the message line screen by screen, joins
// a message cut by "-more-" with its rest, and reports every message that
// tells of a cast in no known form, an empty name among them.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace cast_messages {

// A name as the game writes one: a pronoun, "the ..." or "your ..." or a
// unique's own name, never empty.
inline const std::string name = "(?:It|Something|Someone|The [^ .!?][^.!?]*?|Your [^ .!?][^.!?]*?|[A-Z][^.!?]*?)";
inline const std::string other = "(?:you|it|something|someone|the [^ .!?][^.!?]*?|your [^ .!?][^.!?]*?|[A-Z][^.!?]*?)";
inline const std::string possessive = "(?:its|his|her|their|[^ .!?][^.!?]*?'s|[^ .!?][^.!?]*?s)";

// The verbs that open a cast's message; a melee blow's "gazes at" is none.
inline const std::regex& cast_verb() {
    static const std::regex verb(
        " (?:breathes|casts|mumbles|mutters|fires|shoots|gestures|invokes|magically summons|concentrates on|"
        "draws psychic|drains power|points at|commands you|teleports|blinks away|shrieks at|makes a strange|"
        "makes a high|gazes deep|gazes intently|looks deep|stares|tries to cast|tries to blank|screams the word|"
        "creates a mesmeris)");
    return verb;
}

inline const std::vector<std::regex>& forms() {
    static const std::vector<std::regex> all = [] {
        const std::vector<std::string> tails = {
            "breathes(?: (?:acid|lightning|fire|frost|gas|nether|light|darkness|confusion|sound|chaos|disenchantment|"
            "nexus|time|inertia|gravity|shards|plasma|force|mana|toxic waste|disintegration)(?: at " + other + ")?)?\\.",
            "casts an? (?:acid|fire|frost|lightning|nether|water|mana|plasma|ice) (?:bolt|ball)(?: at " + other + ")?\\.",
            "casts a (?:magic missile|ball of radiation|stinking cloud|Globe of Invulnerability)(?: at " + other + ")?\\.",
            "casts a (?:fearful|mesmerizing) illusion(?: in front of " + other + ")?\\.",
            "casts a spell(?: and cackles evilly\\.|, burning your eyes!|, burning " + possessive + " eyes\\.)",
            "mumbles(?: frighteningly| loudly| powerfully| strangely|, and then cackles evilly|"
            ", and you hear (?:puzzling|scary) noises)?\\.",
            "mutters quietly\\.",
            "(?:fires|shoots) (?:a bolt|an arrow|a rocket|something)(?: at " + other + ")?[.!]",
            "gestures(?: fluidly| in shadow| at your feet)?(?: at " + other + ")?\\.",
            "invokes (?:raw Logrus|a darkness storm|a mana storm|a storm of darkness|the Hand of Doom)(?: upon " +
                other + ")?[.!]",
            "magically summons [^.!]+[.!]",
            "concentrates on " + possessive + " (?:body|wounds)\\.",
            "draws psychic energy from (?:you!|" + other + "\\.)",
            "drains power from (?:your muscles!|" + possessive + " muscles\\.)",
            "commands you to return\\.",
            "makes a (?:strange noise|high pitched shriek)\\.",
            "shrieks at " + other + "\\.",
            "gazes (?:deep into your eyes|intently at " + other + ")\\.",
            "looks deep into your eyes\\.",
            "stares (?:deep into your eyes!|at " + other + "\\.|intently at " + other + "\\.)",
            "points at " + other + "(?: and curses(?: horribly)?\\.|, incanting terribly!|, screaming the word DIE!|"
            ", screaming the word, 'DIE!')",
            "screams the word 'DIE!'",
            "teleports (?:away|" + other + " away)\\.",
            "blinks away\\.",
            "tries to cast a spell, but fails\\.",
            "tries to blank your mind\\.",
            "creates a mesmerising illusion\\.",
        };
        std::vector<std::regex> out;
        for (const std::string& tail : tails) out.emplace_back(name + " " + tail);
        return out;
    }();
    return all;
}

// Whether the message tells of a cast, and whether it is in a known form.
inline bool tells_of_cast(const std::string& message) {
    return std::regex_search(" " + message, cast_verb());
}
inline bool known_form(const std::string& message) {
    for (const std::regex& form : forms())
        if (std::regex_match(message, form)) return true;
    return false;
}

// The message line's messages: split after each ".", "!" or "?" (and a
// closing quote) that a blank follows.
inline std::vector<std::string> split_messages(const std::string& line) {
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < line.size(); ++i) {
        current += line[i];
        const bool end = line[i] == '.' || line[i] == '!' || line[i] == '?' || (line[i] == '\'' && i > 0 && line[i - 1] == '!');
        const bool blank_next = i + 1 >= line.size() || line[i + 1] == ' ';
        if (end && blank_next && !(line[i] == '!' && i + 1 < line.size() && line[i + 1] == '\'')) {
            const size_t first = current.find_first_not_of(' ');
            if (first != std::string::npos) out.push_back(current.substr(first));
            current.clear();
        }
    }
    const size_t first = current.find_first_not_of(' ');
    if (first != std::string::npos) out.push_back(current.substr(first));
    return out;
}

// Reads row 0 screen after screen.
class Reader {
public:
    // Every cast message in no known form so far.
    std::vector<std::string> faults;
    int casts_seen = 0;
    // Those of one monster at another: two names.
    int duels_seen = 0;

    void read(const std::string& top) {
        if (top == last_) return;
        last_ = top;
        std::string line = top;
        const size_t more = line.find("-more-");
        const bool waits = more != std::string::npos;
        if (waits) line.erase(more);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::vector<std::string> messages = split_messages(line);
        // The rest of a message cut at the last "-more-".
        if (!cut_.empty() && !messages.empty()) messages.front() = cut_ + " " + messages.front();
        cut_.clear();
        if (waits && !messages.empty() && !ends_message(messages.back())) {
            cut_ = messages.back();
            messages.pop_back();
        }
        for (const std::string& message : messages) {
            if (!tells_of_cast(message)) continue;
            ++casts_seen;
            if (!known_form(message)) faults.push_back(message);
            else if (std::regex_search(message, two_names())) ++duels_seen;
        }
    }

private:
    static const std::regex& two_names() {
        static const std::regex target(" (?:at|upon|in front of|from|on) (?:the|your) [^ ]");
        return target;
    }
    static bool ends_message(const std::string& message) {
        const char last = message.back();
        return last == '.' || last == '!' || last == '?' || last == '\'';
    }
    std::string last_;
    std::string cut_;
};

}  // namespace cast_messages
