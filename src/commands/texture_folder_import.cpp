// SPDX-License-Identifier: MIT
// Import Textures from Folder: which files changed, what to ask, and the one step that takes them.
#include <algorithm>
#include <cstring>
#include <numeric>

#include <QDir>

#include "commands/texture_folder.h"
#include "commands/texture_transfer.h"
#include "imaging/texture_image.h"

namespace vellumor {

namespace {

// A file whose pixels are to go into its texture.
struct Change {
    std::string file;
    int record = 0;
    TextureRect rect;
    std::vector<RgbTriple> texels;  // rect's size, rows top first
    // Set by dropConflicts; the changes it marks are skipped, not applied.
    bool dropped = false;
};

// A file of another size than its texture, kept until the user says what to do with it.
struct Misfit {
    std::string file;
    int record = 0;
    TextureRect rect;
    // The picture is kept whole, so it can be scaled once the user has answered.
    Picture picture;
};

// The part of `rect` that lies on a map of `rows` rows; empty when none does.
PixelRect onMap(const TextureRect& rect, int rows) {
    // PixelRect is left, top, right, bottom, clamped to the map. TexLeft -8 with width 32 gives
    // left 0 and right 24. The sums are done in 64 bits so a large left plus width cannot overflow
    // an int.
    const PixelRect part{
        std::max(rect.TexLeft, 0), std::max(rect.TexTop, 0),
        int(std::min<std::int64_t>(std::int64_t(rect.TexLeft) + rect.TexWidth, kMapWidth)),
        int(std::min<std::int64_t>(std::int64_t(rect.TexTop) + rect.TexHeight, rows))};
    return part.empty() ? PixelRect{} : part;
}

const RgbTriple& texelAt(const Change& change, int x, int y) {
    // x and y are map coordinates and must lie inside change.rect. The texel index is taken
    // relative to the rectangle's left and top.
    return change.texels[std::size_t(y - change.rect.TexTop) * std::size_t(change.rect.TexWidth) +
                         std::size_t(x - change.rect.TexLeft)];
}

// Whether the map already holds the change wherever its texture lies on the map.
bool mapHolds(const TextureMap& map, const Change& change) {
    // Texels off the map are never compared. A change lying wholly off the map gives an empty
    // part, so the loop does not run and it counts as held.
    const PixelRect part = onMap(change.rect, map.rows());
    for (int y = part.top; y < part.bottom; ++y) {
        if (!std::equal(map.row(y) + part.left, map.row(y) + part.right,
                        &texelAt(change, part.left, y))) {
            return false;
        }
    }
    return true;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string misfitText(const Misfit& misfit) {
    return "it is " + sizeText(misfit.picture.width, misfit.picture.height) + "; texture " +
           std::to_string(misfit.record) + " is " +
           sizeText(misfit.rect.TexWidth, misfit.rect.TexHeight);
}

// Files that change the same map pixels to different colours: each pair is skipped both, since
// taking them in turn would let the last one win unseen. Pixels both set alike are no conflict.
void dropConflicts(std::vector<Change>& changes, int rows, std::vector<SkippedFile>& skipped) {
    std::vector<std::size_t> order(changes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The sort by top on the map is what lets the inner loop stop at the first rectangle starting
    // below `a`.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return onMap(changes[a].rect, rows).top < onMap(changes[b].rect, rows).top;
    });
    std::vector<std::string> why(changes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        Change& a = changes[order[i]];
        const PixelRect pa = onMap(a.rect, rows);
        if (pa.empty()) continue;
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            Change& b = changes[order[j]];
            const PixelRect pb = onMap(b.rect, rows);
            if (pb.empty()) continue;
            if (pb.top >= pa.bottom) break;  // sorted by top: none further down overlaps
            // The overlap's top is pb.top, because sorting puts pb.top at or below pa.top.
            const PixelRect both{std::max(pa.left, pb.left), pb.top, std::min(pa.right, pb.right),
                                 std::min(pa.bottom, pb.bottom)};
            if (both.empty()) continue;
            bool differ = false;
            for (int y = both.top; y < both.bottom && !differ; ++y) {
                // One row of `a` over the overlap is compared with the same row of `b`. The first
                // differing row ends the search.
                differ = !std::equal(&texelAt(a, both.left, y), &texelAt(a, both.right - 1, y) + 1,
                                     &texelAt(b, both.left, y));
            }
            if (!differ) continue;
            // Both files of the pair are dropped. A file dropped earlier keeps its first reason.
            for (auto [mine, theirs] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                if (mine->dropped) continue;
                mine->dropped = true;
                // Pointer arithmetic finds the change's own index, since `order` holds the changes
                // in sorted order.
                why[std::size_t(mine - changes.data())] =
                    "texture " + std::to_string(mine->record) + " shares pixels with texture " +
                    std::to_string(theirs->record) + ", and " + theirs->file +
                    " gives them other colours";
            }
        }
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].dropped) skipped.push_back({changes[i].file, why[i]});
    }
    // Dropped changes are removed only after their reasons have been copied into `skipped`.
    std::erase_if(changes, [](const Change& c) { return c.dropped; });
}

// The changes as one block over the rectangle that holds them all: one step of the history.
void applyChanges(MapModel& map, const std::vector<Change>& changes) {
    const TextureMap& pixels = map.document().TextureMap;
    PixelRect area;
    // `area` is the union of every change's part on the map. It stays empty when no change touches
    // the map, and then nothing is put.
    for (const Change& change : changes) area = area.united(onMap(change.rect, pixels.rows()));
    if (area.empty()) return;
    const std::size_t width = std::size_t(area.right - area.left);
    std::vector<RgbTriple> block(width * std::size_t(area.bottom - area.top));
    // The block starts as the map's current pixels, so texels of `area` that no change covers stay
    // as they are.
    for (int y = area.top; y < area.bottom; ++y) {
        std::memcpy(block.data() + std::size_t(y - area.top) * width, pixels.row(y) + area.left,
                    width * sizeof(RgbTriple));
    }
    // The changes left after dropConflicts agree wherever they overlap, so the order they are
    // copied in makes no difference.
    for (const Change& change : changes) {
        const PixelRect part = onMap(change.rect, pixels.rows());
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(block.data() + std::size_t(y - area.top) * width +
                            std::size_t(part.left - area.left),
                        &texelAt(change, part.left, y),
                        std::size_t(part.right - part.left) * sizeof(RgbTriple));
        }
    }
    // The record is passed only when a single texture changed; otherwise -1 is passed.
    map.putBlock(area, std::move(block), changes.size() == 1 ? changes.front().record : -1);
}

}  // namespace

FolderImport importTexturesFrom(MapModel& map, const std::string& folder, Dialogs& dialogs,
                                Progress& progress) {
    FolderImport result;
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) {
        result.file = FileResult::failed(folder, "The folder does not exist");
        return result;
    }
    // The numbered PNG files, lowest number first.
    std::vector<std::pair<int, std::string>> files;
    // Files come in name order. Sorting the pairs then orders them by record, and by name between
    // files of the same record, such as "7.png" and "007.png", which are both kept.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const std::string file = name.toStdString();
        if (const std::optional<int> record = recordOfFileName(file))
            files.emplace_back(*record, file);
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        result.file = FileResult::failed(
            folder, "The folder holds no PNG file named by a record number, such as 0042.png");
        return result;
    }
    std::string manifestWhy;
    // A manifest that cannot be read does not stop the import; the files are then compared only
    // with the map.
    const std::map<std::string, ManifestEntry> manifest = readManifest(folder, manifestWhy);
    if (!manifestWhy.empty()) {
        result.manifestNote = std::string(kManifestName) + " could not be read (" + manifestWhy +
                              "): each file was compared with the map.";
    }

    const WadDocument& document = map.document();
    std::vector<Change> changes;
    std::vector<Misfit> misfits;
    // A file of its texture's size goes on as a change unless it holds what was exported, or what
    // the map holds now.
    const auto consider = [&](Change change, const std::optional<std::uint64_t>& exported) {
        // A file whose hash matches the manifest's counts as unchanged without looking at the map.
        // Otherwise it is still unchanged when the map already holds its pixels.
        if ((exported && *exported == texelHash(change.texels)) ||
            mapHolds(document.TextureMap, change)) {
            ++result.unchanged;
            return;
        }
        changes.push_back(std::move(change));
    };
    progress.begin("Reading textures", int(files.size()));
    int done = 0;
    for (const auto& [record, file] : files) {
        const std::string path = dir.filePath(QString::fromStdString(file)).toStdString();
        Picture picture;
        // A record past the table is skipped before its file is read.
        if (std::size_t(record) >= document.Textures.size()) {
            result.skipped.push_back({file, "the WAD has no texture " + std::to_string(record) +
                                                " (its textures are 0 to " +
                                                std::to_string(document.Textures.size() - 1) +
                                                ")"});
        } else if (const FileResult read = readPicture(path, picture); !read.isDone()) {
            result.skipped.push_back({file, read.reason});
        } else {
            const TextureRect rect = ComputeTextureRect(document.Textures[std::size_t(record)]);
            // Files of the wrong size are held back until every file has been read, so the user is
            // asked once for all of them.
            if (picture.width != rect.TexWidth || picture.height != rect.TexHeight) {
                misfits.push_back({file, record, rect, std::move(picture)});
            } else {
                const auto entry = manifest.find(file);
                // A file the manifest does not name is compared only with the map.
                consider(
                    {file, record, rect, texelsOf(picture, rect.TexWidth, rect.TexHeight)},
                    entry != manifest.end() ? std::optional(entry->second.hash) : std::nullopt);
            }
        }
        // A stop during reading returns before anything is applied, and the changes gathered so
        // far are discarded.
        if (!progress.advance(++done)) {
            progress.end();
            result.cancelled = true;
            return result;
        }
    }
    progress.end();

    if (!misfits.empty()) {
        std::string question =
            misfits.size() == 1
                ? std::string("1 file is not the size of its texture:")
                : std::to_string(misfits.size()) + " files are not the size of their textures:";
        // At most 10 files are named in the question, followed by a count of the rest.
        for (std::size_t i = 0; i < misfits.size() && i < 10; ++i)
            question += "\n" + misfits[i].file + ": " + misfitText(misfits[i]);
        if (misfits.size() > 10)
            question += "\nand " + std::to_string(misfits.size() - 10) + " more";
        question += "\n\nScale them to fit their textures, or skip them?";
        const Answer answer = dialogs.ask(QuestionKind::ScaleSkipCancel, question);
        // Any answer other than Scale or Skip cancels the whole import, including files of the
        // right size.
        if (answer != Answer::Scale && answer != Answer::Skip) {
            result.cancelled = true;
            return result;
        }
        for (Misfit& misfit : misfits) {
            if (answer == Answer::Skip) {
                result.skipped.push_back({misfit.file, misfitText(misfit)});
                continue;
            }
            const int width = misfit.rect.TexWidth, height = misfit.rect.TexHeight;
            // Scaled pixels get no manifest hash, because a file of another size is not what was
            // exported, so only the map decides whether they changed.
            consider({misfit.file, misfit.record, misfit.rect,
                      scaledTexels(misfit.picture, width, height)},
                     std::nullopt);
        }
    }
    // Conflicts are checked after the scaled files have joined, so they are weighed against the
    // others as well.
    dropConflicts(changes, document.TextureMap.rows(), result.skipped);
    applyChanges(map, changes);
    // `changed` counts the changes that were applied, after conflicts were dropped.
    result.changed = int(changes.size());
    result.file = FileResult::done(folder);
    return result;
}

}  // namespace vellumor
