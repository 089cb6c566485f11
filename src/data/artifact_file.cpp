#include "data/artifact_file.h"

#include "data/array_limits.h"

InfoArray<ArtifactRecord> artifacts;

namespace {

constexpr const char* ARTIFACT_MISS = "Unknown artifact flag '%s'.";

template <typename Io, typename Artifact>
void artifact_fields(Io& io, Artifact& artifact) {
    io.u32(artifact.name);
    io.u32(artifact.text);
    io.u8(artifact.tval);
    io.u8(artifact.sval);
    io.s16(artifact.pval);
    io.s16(artifact.to_hit);
    io.s16(artifact.to_damage);
    io.s16(artifact.to_armour);
    io.s16(artifact.armour);
    io.u8(artifact.dice);
    io.u8(artifact.sides);
    io.s16(artifact.weight);
    io.s32(artifact.cost);
    for (auto& word : artifact.flags) io.u32(word);
    io.u8(artifact.level);
    io.u8(artifact.rarity);
    io.u8(artifact.created);
    io.zeros(1);
    io.u8(artifact.activation);
    io.zeros(1);
    io.s16(artifact.recharge_base);
    io.s16(artifact.recharge_dice);
    io.zeros(2);
}

int begin_artifact(void*, int index, const char* name) {
    const int error = artifacts.begin_record(index, name);
    if (error == 0) artifacts.current->flags[2] |= ARTIFACT_IGNORE_FLAGS;
    return error;
}

int artifact_line(void*, char letter, char* text) {
    return apply_artifact_line(letter, text, *artifacts.current);
}

}  // namespace

void write_artifact_record(const ArtifactRecord& artifact, uint8_t* out) {
    RecordWriter writer(out);
    artifact_fields(writer, artifact);
}

void read_artifact_record(const uint8_t* in, ArtifactRecord& artifact) {
    RecordReader reader(in);
    artifact_fields(reader, artifact);
}

int match_artifact_flag_name(ArtifactRecord& artifact, const char* keyword) {
    return match_item_flag_word(artifact.flags, keyword, ARTIFACT_MISS);
}

int apply_artifact_line(char letter, char* text, ArtifactRecord& artifact) {
    switch (letter) {
    case 'I':
        return parse_item_identity(text, artifact.tval, artifact.sval, artifact.pval);
    case 'W': {
        int level = 0;
        int rarity = 0;
        int weight = 0;
        long cost = 0;
        if (std::sscanf(text, "%d:%d:%d:%ld", &level, &rarity, &weight, &cost) != 4) return info_error_parse;
        artifact.level = static_cast<uint8_t>(level);
        artifact.rarity = static_cast<uint8_t>(rarity);
        artifact.weight = static_cast<int16_t>(weight);
        artifact.cost = static_cast<int32_t>(cost);
        return 0;
    }
    case 'P':
        return parse_item_combat(text, artifact.armour, artifact.dice, artifact.sides, artifact.to_hit,
                                 artifact.to_damage, artifact.to_armour);
    case 'F':
        return parse_item_flag_line(text, artifact.flags, ARTIFACT_MISS);
    case 'H':
        return parse_recharge_line(text, artifact.activation, artifact.recharge_base, artifact.recharge_dice, true);
    default:
        return info_error_undefined_directive;
    }
}

int parse_artifact_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    grammar.record_count = static_cast<int>(artifacts.count);
    grammar.begin_record = begin_artifact;
    grammar.apply_line = artifact_line;
    grammar.names = &artifacts.names;
    grammar.texts = &artifacts.texts;
    return parse_info_lines(file, line, grammar);
}

const InfoArrayDescriptor artifact_descriptor = {
    .text_file_name = "a_info.txt",
    .raw_file_name = "a_info.raw",
    .record_size = ARTIFACT_RECORD_BYTES,
    .count_limit = &array_limits.artifact_count,
    .allocate_records = allocate_array_records<ArtifactRecord, artifacts>,
    .release_records = release_array_records<ArtifactRecord, artifacts>,
    .parse_text_file = parse_artifact_text_file,
    .write_record = write_array_record<ArtifactRecord, artifacts, write_artifact_record>,
    .read_record = read_array_record<ArtifactRecord, artifacts, read_artifact_record>,
    .text_read_back = false,
    .names = &artifacts.names,
    .texts = &artifacts.texts,
    .header = &artifacts.header,
    .cannot_load_format = "Cannot open '%s' file.",
};

int load_artifacts() {
    return load_info_array(artifact_descriptor);
}
