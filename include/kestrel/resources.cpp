/*
 * Finds a resource carried in a loaded module and returns a view of its bytes where they lie in
 * memory, with nothing copied. On Windows the system's resource calls do the lookup. Elsewhere
 * find_resource takes the compiled script from carried_resource_script, which locates the loaded
 * object, walks its note segments and returns the payload of the matching note; the script's
 * entries are then filtered by id, language and type. A failed lookup gives an empty result, not
 * an error.
 */
#include "kestrel/resources.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

namespace kestrel::platform {

#if defined(_WIN32)

ResourceBytes carried_resource_script(ExtraWord) { return {}; }

std::optional<ResourceBytes> find_resource(ExtraWord module, ResourceType type, std::uint16_t id,
                                           std::uint16_t language) {
    auto instance = reinterpret_cast<HMODULE>(module);
    if (!instance) return std::nullopt;
    LPCSTR type_id = type.name ? type.name : MAKEINTRESOURCEA(type.number);
    // FindResourceA takes the id before the type, FindResourceExA the type before the id.
    HRSRC found = language == any_language
                      ? FindResourceA(instance, MAKEINTRESOURCEA(id), type_id)
                      : FindResourceExA(instance, type_id, MAKEINTRESOURCEA(id), language);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(instance, found);
    DWORD size = SizeofResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::nullopt;
    return ResourceBytes(static_cast<const std::uint8_t*>(bytes), size);
}

#else

namespace {

constexpr char note_name[] = "Kestrel";
constexpr std::uint32_t note_type = 0x52535243;

struct Search {
    const link_map* map = nullptr;
    ResourceBytes script;
};

// Walks the notes of one PT_NOTE segment for ours.
ResourceBytes script_in_notes(const std::uint8_t* notes, std::size_t size) {
    // `at` stays at or below `size`, so the unsigned subtraction in the loop test cannot wrap.
    std::size_t at = 0;
    while (size - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        std::size_t name_at = at + sizeof header;
        // Names and payloads are padded to 4 bytes: a length of 10 takes up (10 + 3) & ~3 = 12.
        std::size_t name_room = (std::size_t(header.n_namesz) + 3) & ~std::size_t(3);
        if (name_room > size - name_at) break;
        std::size_t desc_at = name_at + name_room;
        std::size_t desc_room = (std::size_t(header.n_descsz) + 3) & ~std::size_t(3);
        // Tested without padding, so a last note whose trailing padding is cut off can still
        // match; moving on needs the padded length.
        if (header.n_descsz > size - desc_at) break;
        if (header.n_type == note_type && header.n_namesz == sizeof note_name &&
            std::memcmp(notes + name_at, note_name, sizeof note_name) == 0)
            return ResourceBytes(notes + desc_at, header.n_descsz);
        if (desc_room > size - desc_at) break;
        at = desc_at + desc_room;
    }
    return {};
}

// Callback of dl_iterate_phdr: 0 moves on to the next object, 1 ends the walk. Load address and
// name must both equal those of the link map.
int visit_object(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    if (info->dlpi_addr != search->map->l_addr) return 0;
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const char* wanted = search->map->l_name ? search->map->l_name : "";
    if (std::strcmp(name, wanted) != 0) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        auto* notes = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        search->script = script_in_notes(notes, segment.p_memsz);
        if (!search->script.empty()) return 1;
    }
    return 1;
}

}  // namespace

ResourceBytes carried_resource_script(ExtraWord module) {
    if (!module) return {};
    link_map* map = nullptr;
    if (dlinfo(reinterpret_cast<void*>(module), RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    Search search{.map = map, .script = {}};
    dl_iterate_phdr(visit_object, &search);
    return search.script;
}

std::optional<ResourceBytes> find_resource(ExtraWord module, ResourceType type, std::uint16_t id,
                                           std::uint16_t language) {
    std::optional<ResourceBytes> result;
    for_each_resource(carried_resource_script(module), [&](const ResourceEntry& entry) {
        // The first match in file order wins; the visitor does not end the walk, so later entries
        // are skipped here.
        if (result || entry.id != id) return;
        if (language != any_language && entry.language != language) return;
        // Named types list with number 0, so named_type is tested too, or a request for number 0
        // would match them.
        bool same_type = type.name ? entry.named_type && std::strcmp(entry.type_name, type.name) == 0
                                   : !entry.named_type && entry.type.number == type.number;
        if (same_type) result = entry.bytes;
    });
    return result;
}

#endif

}  // namespace kestrel::platform
