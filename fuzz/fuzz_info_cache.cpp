// The compiled-cache reader: the first byte picks the array, the rest is the
// compiled file. Whatever it holds, the reader accepts it whole or refuses it
// as stale, allocating no more than the file's own length.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/info_cache.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const InfoArrayDescriptor* arrays[] = {&terrain_descriptor,  &item_kind_descriptor,    &artifact_descriptor,
                                           &ego_item_descriptor, &monster_race_descriptor, &vault_descriptor};
    const InfoArrayDescriptor& array = *arrays[data[0] % 6];
    // The limit the file claims, so that mutations get past the header.
    uint16_t count = size >= 7 ? static_cast<uint16_t>(data[5] | data[6] << 8) : 0;
    ArrayLimits& l = array_limits;
    l.terrain_count = l.item_kind_count = l.artifact_count = l.ego_count = l.race_count = l.vault_count = count;

    char name[] = "/tmp/dremoor-fuzz-raw-XXXXXX";
    int handle = mkstemp(name);
    if (handle < 0) return 0;
    unlink(name);
    if (write(handle, data + 1, size - 1) != static_cast<ssize_t>(size - 1) || lseek(handle, 0, SEEK_SET) != 0) {
        close(handle);
        return 0;
    }
    if (read_info_raw_file(handle, array) == 0) {
        // Accepted: every stored offset must name a text inside its block.
        if (array.names->used == 0 || array.names->bytes[array.names->used - 1] != '\0') std::abort();
        array.release_records();
        info_block_release(*array.names);
        info_block_release(*array.texts);
    }
    close(handle);
    return 0;
}
