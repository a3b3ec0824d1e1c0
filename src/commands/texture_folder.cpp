// SPDX-License-Identifier: MIT
#include "commands/texture_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "commands/messages.h"
#include "commands/texture_transfer.h"
#include "commands/wad_commands.h"
#include "document/file_io.h"
#include "imaging/texture_image.h"

namespace vellumor {

namespace {

// These are the standard 64-bit FNV-1a offset basis and prime, used only by texelHash.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// The name is joined onto the folder with QDir's separator rules.
std::string inFolder(const std::string& folder, const std::string& name) {
    return QDir(QString::fromStdString(folder))
        .filePath(QString::fromStdString(name))
        .toStdString();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The result is not plain byte-wise FNV-1a. Whole 8-byte words are xored in. For 3 texels (9
// bytes), one word is taken and then 1 single byte. The hash must stay the same as the one written
// into earlier manifests, or every file will look changed on import.
std::uint64_t texelHash(const std::vector<RgbTriple>& texels) {
    std::uint64_t hash = kFnvOffset;
    const auto* byte = reinterpret_cast<const std::uint8_t*>(texels.data());
    const std::size_t size = texels.size() * sizeof(RgbTriple);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // memcpy reads the word without needing aligned texel data.
        std::memcpy(&word, byte + i, 8);
        hash = (hash ^ word) * kFnvPrime;
    }
    for (; i < size; ++i) hash = (hash ^ byte[i]) * kFnvPrime;
    // Xoring the top half into the bottom mixes the high bits into the low ones.
    return hash ^ (hash >> 32);
}

std::string hashText(std::uint64_t hash) {
    char text[17];
    // Sixteen hex digits and the terminator fill the 17 bytes. Leading zeros are kept, so the text
    // is always 16 characters long.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string textureFileName(int record, std::int32_t numTextures) {
    // The padding width is the number of digits in the highest record. With 1200 textures, "1199"
    // gives 4, so record 42 becomes "0042.png". With zero or one textures the width is 1. A record
    // wider than this is never cut short.
    const std::size_t widest = std::to_string(std::max(numTextures - 1, 0)).size();
    std::string digits = std::to_string(record);
    if (digits.size() < widest) digits.insert(0, widest - digits.size(), '0');
    return digits + ".png";
}

std::optional<int> recordOfFileName(const std::string& name) {
    if (!hasPngExtension(name)) return std::nullopt;
    // The last four characters are the extension that hasPngExtension has just checked.
    const std::string stem = name.substr(0, name.size() - 4);
    // Ten digits or more cannot be a record of any table.
    if (stem.empty() || stem.size() > 9) return std::nullopt;
    if (!std::all_of(stem.begin(), stem.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    // Nine digits always fit an int, so stoi cannot overflow here. Leading zeros are accepted, so
    // "0042" gives 42.
    return std::stoi(stem);
}

std::map<std::string, ManifestEntry> readManifest(const std::string& folder, std::string& why) {
    std::map<std::string, ManifestEntry> entries;
    const std::string path = inFolder(folder, kManifestName);
    // A missing manifest is not an error: the entries come back empty and `why` is not touched.
    if (!QFileInfo::exists(qs(path))) return entries;
    std::string reason;
    auto source = FileSource::open(path, reason);
    // A list of 32768 textures is far below this.
    constexpr std::int64_t kMaxManifestBytes = std::int64_t(64) << 20;
    if (source && source->size() > kMaxManifestBytes) reason = "it is too large to be a list";
    // Both an open failure and the size check report through `reason`.
    if (!source || !reason.empty()) {
        why = reason;
        return entries;
    }
    // The whole file is read into one buffer whose size is taken from the file.
    QByteArray bytes(qsizetype(source->size()), Qt::Uninitialized);
    if (!source->read(bytes.data(), std::size_t(bytes.size()))) {
        why = source->reason();
        return entries;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // A null document means the parse failed, so the parser's message is given. Valid JSON
        // that is not an object, such as an array, gives "it holds no list".
        why = document.isNull() ? error.errorString().toStdString() : "it holds no list";
        return entries;
    }
    // A missing or non-array "textures" value gives an empty array, so no entries and no reason.
    for (const QJsonValue& value : document.object().value("textures").toArray()) {
        const QJsonObject entry = value.toObject();
        bool ok = false;
        // The hash is stored as hex text, as hashText writes it, and is read back in base 16.
        const std::uint64_t hash = entry.value("hash").toString().toULongLong(&ok, 16);
        const std::string file = entry.value("file").toString().toStdString();
        if (!ok || file.empty()) continue;  // an entry that says nothing usable is no entry
        // When two entries name the same file, the later one wins. A missing record is taken as
        // -1.
        entries[file] = {entry.value("record").toInt(-1), hash};
    }
    return entries;
}

namespace {

// `text` as a JSON string; bytes that are not UTF-8 become U+FFFD, as QString reads them.
void appendJsonString(std::string& out, const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Pure ASCII text is used as it is, which skips the round trip through QString.
    const std::string utf8 = ascii ? std::string() : qs(text).toUtf8().toStdString();
    out += '"';
    for (const char c : ascii ? text : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// One file's entry in the manifest, written as text: a QJsonObject for each of thousands of
// files cost a tenth of the export.
std::string manifestEntry(const WadDocument& document, int record, const TextureRect& rect,
                          const std::string& file, std::uint64_t hash) {
    // A record past the names table gets an empty group and name instead of failing.
    const TextureName name = std::size_t(record) < document.TextureNames.size()
                                 ? document.TextureNames[std::size_t(record)]
                                 : TextureName{};
    // The indentation matches the layout writeManifest puts around the entries.
    std::string entry = "        {\n            \"file\": ";
    appendJsonString(entry, file);
    entry += ",\n            \"record\": " + std::to_string(record) +
             ",\n            \"rectangle\": {\"left\": " + std::to_string(rect.TexLeft) +
             ", \"top\": " + std::to_string(rect.TexTop) +
             ", \"width\": " + std::to_string(rect.TexWidth) +
             ", \"height\": " + std::to_string(rect.TexHeight) + "},\n            \"group\": ";
    appendJsonString(entry, name.Group);
    entry += ",\n            \"name\": ";
    appendJsonString(entry, name.Name);
    entry += ",\n            \"hash\": \"" + hashText(hash) + "\"\n        }";
    return entry;
}

FileResult writeManifest(const std::string& folder, std::span<const std::string> entries) {
    // "hashOf" describes texelHash in words for anyone reading the file; the import itself never
    // reads it.
    std::string text =
        "{\n    \"program\": \"Vellumor\",\n    \"version\": 1,\n    \"hashOf\": \"FNV-1a 64 "
        "over the texels' red, green and blue bytes, rows top first, taken 8 bytes at a time as "
        "little-endian words, the last few one by one; then xor its top half\",\n    "
        "\"textures\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += entries[i];
    }
    // An empty list is closed as "[]" on the same line.
    text += entries.empty() ? "]\n}\n" : "\n    ]\n}\n";
    const ByteBlock parts[] = {{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}};
    return writeFileAtomically(inFolder(folder, kManifestName), parts);
}

}  // namespace

FolderExport exportTexturesTo(const MapModel& map, const std::string& folder,
                              const std::vector<int>& records, Progress& progress) {
    FolderExport result;
    const WadDocument& document = map.document();
    // An empty `records` means every record, in table order.
    std::vector<int> chosen = records;
    if (chosen.empty()) {
        chosen.resize(document.Textures.size());
        for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i] = int(i);
    }
    // Records out of range are dropped silently, and `requested` counts only those left.
    // Duplicates are kept.
    std::erase_if(chosen,
                  [&](int r) { return r < 0 || std::size_t(r) >= document.Textures.size(); });
    result.requested = int(chosen.size());
    // QDir::mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(qs(folder))) {
        result.file = FileResult::failed(folder, "The folder cannot be made");
        return result;
    }
    // The files go to temporary names as they are encoded and take their names together at the
    // end: a stop or a failure part way puts in place what was written before it.
    FolderWrite files(folder);
    std::vector<std::string> entries;
    progress.begin("Exporting textures", result.requested);
    for (int record : chosen) {
        // Each rectangle is computed from its record, not from the editor, so any record can be
        // exported.
        const TextureRect rect = ComputeTextureRect(document.Textures[std::size_t(record)]);
        const std::vector<RgbTriple> texels = texturePixels(map, rect);
        const std::string file = textureFileName(record, document.NumTextures);
        const FileResult wrote =
            writeTextureImage(files, file, rect.TexWidth, rect.TexHeight, texels);
        // The first file that fails ends the loop, and its result becomes the reported failure.
        if (!wrote.isDone()) {
            result.file = wrote;
            break;
        }
        entries.push_back(manifestEntry(document, record, rect, file, texelHash(texels)));
        ++result.written;
        // A stop counts as "stopped" only when files remain. Stopping after the last file is a
        // complete export.
        if (!progress.advance(result.written)) {
            result.stopped = result.written < result.requested;
            break;
        }
    }
    // commit runs after a failure or a stop too, so the files already encoded are still put in
    // place.
    const FileResult placed = files.commit();
    progress.end();
    // An earlier write failure is kept in preference to a commit failure.
    if (placed.isFailed() && !result.file.isFailed()) result.file = placed;
    // `written` is re-read from what commit placed, and the manifest lists that many of the first
    // entries.
    result.written = int(files.committed());
    // What was written is listed, also when the export stopped part way.
    const FileResult listed =
        writeManifest(folder, std::span(entries).first(std::size_t(result.written)));
    // When no step has set result.file, the folder is reported as done, unless writing the
    // manifest failed.
    if (result.file.nothingWasChosen())
        result.file = listed.isDone() ? FileResult::done(folder) : listed;
    return result;
}

namespace {

// count(1, "texture", "textures") gives "1 texture", and count(3, ...) gives "3 textures".
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string exportSummary(const std::string& folder, const FolderExport& result) {
    if (result.file.isFailed()) {
        return failureMessage(kNotExported, result.file) + "\n\n" +
               count(std::size_t(result.written), "texture was", "textures were") +
               " written before it, with their list (" + kManifestName + ").";
    }
    if (result.stopped) {
        return "Stopped: " + std::to_string(result.written) + " of " +
               count(std::size_t(result.requested), "texture", "textures") + " are in " + folder +
               ", with their list (" + kManifestName + ").";
    }
    return "Exported " + count(std::size_t(result.written), "texture", "textures") + " to " +
           folder + ", with their list (" + kManifestName + ").";
}

std::string importSummary(const std::string& folder, const FolderImport& result) {
    if (result.file.isFailed()) return failureMessage(kNotImported, result.file);
    std::string text = "Imported from " + folder + ": " +
                       count(std::size_t(result.changed), "texture changed", "textures changed") +
                       ", " + std::to_string(result.unchanged) + " unchanged, " +
                       std::to_string(result.skipped.size()) + " skipped.";
    if (!result.manifestNote.empty()) text += "\n\n" + result.manifestNote;
    // At most 20 skipped files are named. With 23 skipped, 20 lines are followed by "and 3 more".
    constexpr std::size_t kListed = 20;
    if (!result.skipped.empty()) text += "\n\nSkipped:";
    for (std::size_t i = 0; i < result.skipped.size() && i < kListed; ++i) {
        text += "\n" + result.skipped[i].file + ": " + result.skipped[i].why;
    }
    if (result.skipped.size() > kListed) {
        text += "\nand " + std::to_string(result.skipped.size() - kListed) + " more";
    }
    return text;
}

FileRequest textureFolderExportRequest() {
    // The dialog picks a folder; the filter only fills the request's slot.
    return {"Export Textures to Folder", "", "Folder|*", DialogMode::Folder, {}};
}

FileRequest textureFolderImportRequest() {
    return {"Import Textures from Folder", "", "Folder|*", DialogMode::Folder, {}};
}

FolderExport ExportTexturesToFolder(const MapModel& map, const std::vector<int>& records,
                                    Dialogs& dialogs, Progress& progress) {
    const std::string folder =
        ChooseFile(dialogs, inDocumentFolder(map, textureFolderExportRequest()));
    // An empty folder means the dialog was cancelled. A default FolderExport comes back and
    // nothing is shown.
    if (folder.empty()) return {};
    FolderExport result = exportTexturesTo(map, folder, records, progress);
    dialogs.showMessage(exportSummary(folder, result));
    return result;
}

FolderImport ImportTexturesFromFolder(MapModel& map, Dialogs& dialogs, Progress& progress) {
    const std::string folder =
        ChooseFile(dialogs, inDocumentFolder(map, textureFolderImportRequest()));
    if (folder.empty()) return {};
    FolderImport result = importTexturesFrom(map, folder, dialogs, progress);
    // A cancelled import shows no summary, since nothing changed.
    if (!result.cancelled) dialogs.showMessage(importSummary(folder, result));
    return result;
}

}  // namespace vellumor
