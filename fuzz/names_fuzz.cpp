// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the names file's reader, as "Load Wad File" reads NAME.wad.names, and
// checks that what it takes fits the table and that a save loses nothing.
// Input: one byte for the table's size (1 to 256 textures: each run sizes a document's names),
// then the file's bytes.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "document/texture_names.h"

using namespace vellumor;

namespace {

// The file a save writes for `names` read into a table of `numTextures`.
std::string saved(const NamesText& names, std::int32_t numTextures) {
    WadDocument document;
    document.NumTextures = numTextures;
    document.TextureNames.resize(std::size_t(numTextures));
    applyNames(names, document);
    return formatNames(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int32_t numTextures = 1 + data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const NamesText parsed = parseNames(text, numTextures);

    // Each name is of a texture of the table, at most once, and names something.
    std::vector<bool> named(std::size_t(numTextures), false);
    for (const NamedTexture& entry : parsed.names) {
        if (entry.index < 0 || entry.index >= numTextures) std::abort();
        if (named[std::size_t(entry.index)]) std::abort();
        named[std::size_t(entry.index)] = true;
        if (entry.name.Group.empty() && entry.name.Name.empty()) std::abort();
    }
    // What a save writes reads back to the same lines set aside and the same file again.
    const std::string once = saved(parsed, numTextures);
    const NamesText again = parseNames(once, numTextures);
    if (again.kept != parsed.kept) std::abort();
    if (again.names.size() != parsed.names.size()) std::abort();
    if (saved(again, numTextures) != once) std::abort();
    return 0;
}
