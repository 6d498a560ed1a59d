// find_resource over a ResourceTable, for the tests that do not load the module.
#include "resource_table.h"

#include <cstring>

#include "kestrel/resources.h"

namespace kestrel::platform {

// Answers resource lookups from an in-memory table whose address travels as the module word. A
// lookup is logged before it is filtered, so tests can see failed requests too; a null module logs
// nothing. The span handed back points into the table's own block, so the table must outlive it.
std::optional<ResourceBytes> find_resource(ExtraWord module, ResourceType type, std::uint16_t id,
                                           std::uint16_t language) {
    auto* table = reinterpret_cast<sound::test::ResourceTable*>(module);
    if (!table) return std::nullopt;
    table->requests.push_back({.type_name = type.name ? type.name : "",
                               .type_number = type.number,
                               .id = id,
                               .language = language});
    if (!type.name || std::strcmp(type.name, "WAVE") != 0) return std::nullopt;
    if (language != any_language && language != table->language) return std::nullopt;
    auto found = table->waves.find(id);
    if (found == table->waves.end()) return std::nullopt;
    return found->second.span();
}

}  // namespace kestrel::platform

namespace kestrel::sound::test {

void add_committed_waves(ResourceTable& table) {
    for (std::uint16_t id : {10, 20, 30}) table.add(id, wave_file(id));
    // Thirteen ids, 1280 to 1400 inclusive in steps of ten, which with the three above makes
    // sixteen waves.
    for (std::uint16_t id = 1280; id <= 1400; id += 10) table.add(id, wave_file(id));
}

}  // namespace kestrel::sound::test
