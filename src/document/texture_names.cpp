// SPDX-License-Identifier: MIT
#include "document/texture_names.h"

#include <algorithm>
#include <unordered_set>

#include <QFile>
#include <QFileInfo>

#include "document/file_io.h"
#include "document/wad_file.h"

namespace vellumor {

namespace {

// Parsing strips these bytes only at the very start of the text. formatNames puts an empty line
// before a kept line that begins with them, so they survive a read and a write.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong form,
// no surrogate, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
    // Walks the text one sequence at a time. The lead byte's range fixes how many continuation
    // bytes follow and the smallest code point that length may carry. Example: C3 A9 gives (0x03
    // << 6) | 0x29 = 0xE9, which is at least 0x80, so it passes. E0 80 80 decodes to 0, below
    // 0x800, so it is refused as overlong.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int more = 0;
        std::uint32_t code = 0, least = 0;
        // Continuation bytes used as leads, 0xC0, 0xC1 and 0xF5 upward all reach the final branch
        // and fail.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
            code = code << 6 | (*p & 0x3F);
        }
        // ED A0 80 decodes to 0xD800 and F4 90 80 80 decodes to 0x110000. Both fail here although
        // their continuation bytes are well formed.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    }
    return true;
}

// A texture number as written: decimal digits only, below `numTextures`.
bool textureIndex(std::string_view text, std::int32_t numTextures, std::int32_t& index) {
    // Ten digits at most keep the value below 10^10, so the 64-bit sum cannot overflow. Leading
    // zeros pass: "007" is texture 7. With numTextures 5, "5" is refused, and a count of zero or
    // less refuses every number.
    if (text.empty() || text.size() > 10) return false;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value >= numTextures) return false;
    index = std::int32_t(value);
    return true;
}

// A group or name on its line: a tab or line break would split the line.
std::string oneLine(const std::string& text) {
    // Each tab or break becomes one space, so the written line keeps the text's length and the
    // document keeps its text.
    std::string line = text;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return line;
}

}  // namespace

std::string namesPath(const std::string& wadPath) {
    return wadPath + ".names";
}

NamesText parseNames(std::string_view text, std::int32_t numTextures) {
    NamesText parsed;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::unordered_set<std::int32_t> named;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line needs no closing line break: with no '\n' left, the rest of the text is
        // taken and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view line = raw;
        // The carriage return is dropped for parsing only. A refused line is kept from `raw`,
        // return included, so it goes back out byte for byte.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t first = line.find('\t');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find('\t', first + 1);
        NamedTexture entry;
        // Exactly two tabs make three fields. Example: "3\tstone\twall" has tabs at 1 and 7, so
        // with 4 or more textures it names texture 3 with group "stone" and name "wall".
        // "3\tstone", "x\ta\tb" and a second line for 3 all go to kept.
        const bool fits = isUtf8(line) && second != std::string_view::npos &&
                          line.find('\t', second + 1) == std::string_view::npos &&
                          textureIndex(line.substr(0, first), numTextures, entry.index) &&
                          !named.contains(entry.index);
        if (!fits) {
            parsed.kept.emplace_back(raw);
            continue;
        }
        entry.name.Group = line.substr(first + 1, second - first - 1);
        entry.name.Name = line.substr(second + 1);
        // Such a line is neither named nor kept, and its number stays free, so a later line with
        // the same number is still accepted.
        if (entry.name.Group.empty() && entry.name.Name.empty()) continue;  // names nothing
        named.insert(entry.index);
        parsed.names.push_back(std::move(entry));
    }
    return parsed;
}

std::string formatNames(const WadDocument& document) {
    std::string text;
    const std::vector<TextureName>& names = document.TextureNames;
    // The number written is the position in TextureNames, so lines come out in index order
    // whatever order the file had.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].Group.empty() && names[i].Name.empty()) continue;
        text += std::to_string(i) + '\t' + oneLine(names[i].Group) + '\t' + oneLine(names[i].Name) +
                '\n';
    }
    for (const std::string& line : document.KeptNameLines) {
        // A kept line that opens the file with a byte order mark would lose it when read: an
        // empty line, which is no data, goes before it.
        if (text.empty() && line.starts_with(kByteOrderMark)) text += '\n';
        text += line + '\n';
    }
    return text;
}

namespace {

// Whether a names file is at `path`: a link to nothing counts, as the user would have to remove it.
bool namesFileExists(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

}  // namespace

FileResult readNamesFile(const std::string& path, std::int32_t numTextures, NamesText& names) {
    // A missing file also clears `names`, so nothing from an earlier read is applied.
    if (!namesFileExists(QFileInfo(QString::fromStdString(path)))) {
        names = {};
        return FileResult::done(path);
    }
    std::string reason;
    const std::unique_ptr<FileSource> source = FileSource::open(path, reason);
    if (!source) return FileResult::failed(path, reason);
    // The string is sized from the source and filled by one read; a short read fails and nothing
    // is parsed.
    std::string text(std::size_t(source->size()), '\0');
    if (!source->read(text.data(), text.size())) return FileResult::failed(path, source->reason());
    names = parseNames(text, numTextures);
    return FileResult::done(path);
}

std::string textureLabel(const WadDocument& document, std::int32_t index) {
    std::string label = std::to_string(index);
    // A number outside the table, a negative one included, gets the bare number: with 10 names,
    // index 12 gives "12".
    if (index < 0 || std::size_t(index) >= document.TextureNames.size()) return label;
    const TextureName& name = document.TextureNames[std::size_t(index)];
    if (name.Group.empty() && name.Name.empty()) return label;
    const char* between = name.Group.empty() || name.Name.empty() ? "" : " / ";
    return label + " (" + name.Group + between + name.Name + ")";
}

void applyNames(NamesText names, WadDocument& document) {
    for (NamedTexture& entry : names.names) {
        // Numbers past the document's table are skipped. parseNames already refuses them when it
        // is given the NumTextures that readWad used to size TextureNames.
        if (std::size_t(entry.index) < document.TextureNames.size())
            document.TextureNames[std::size_t(entry.index)] = std::move(entry.name);
    }
    // Kept lines replace those the document held, so applying names twice does not double them.
    document.KeptNameLines = std::move(names.kept);
}

FileResult writeWadWithNames(const std::string& path, const WadDocument& document,
                             FileResult& namesUnread) {
    // Set first so every return leaves it set. It stays nothing chosen unless a names file exists,
    // cannot be opened, and there are names to save.
    namesUnread = FileResult::nothingChosen();
    const std::string names = namesPath(path);
    // One that cannot be read was never loaded: replaced or removed, its lines would be lost.
    const QFileInfo old(QString::fromStdString(names));
    FileResult unread = FileResult::nothingChosen();
    if (namesFileExists(old)) {
        std::string reason;
        if (!FileSource::open(names, reason)) unread = FileResult::failed(names, reason);
    }
    const std::string text = formatNames(document);
    // With no text and a readable or absent file, the WAD is written alone and an old file is
    // removed. With an unreadable file, the WAD is written alone and that file is left untouched.
    // Otherwise both files go through one save below.
    if (text.empty() || unread.isFailed()) {
        FileResult written = writeWadFile(path, document);
        if (!written.isDone()) return written;
        if (unread.isFailed()) {
            if (!text.empty()) namesUnread = std::move(unread);
            return written;
        }
        // Removal follows a successful WAD write, so a failed write never costs the old names
        // file.
        if (namesFileExists(old) && !QFile::remove(old.filePath()))
            return FileResult::failed(names, "The old names file could not be removed");
        return written;
    }
    // `wad` holds its own header and points into `document`, and `text` backs nameParts. All three
    // must outlive writeFilesAtomically, which they do as locals here.
    const WadBlocks wad(document);
    const ByteBlock nameParts[] = {
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
    const FileParts files[] = {{path, wad.parts}, {names, nameParts}};
    return writeFilesAtomically(files);
}

}  // namespace vellumor
