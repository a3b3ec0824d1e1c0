// SPDX-License-Identifier: MIT
#include "cli/map_commands.h"

#include <algorithm>

#include "cli/console_dialogs.h"
#include "commands/bitmap_commands.h"
#include "commands/model_export.h"
#include "commands/raw_commands.h"
#include "commands/template_search.h"
#include "commands/texture_commands.h"
#include "commands/texture_folder.h"
#include "commands/wad_commands.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "imaging/gdi.h"

namespace vellumor {

namespace {

// The whole program's models, without a window.
struct BatchState {
    // Members are built in the order they are declared: gdi first, then map, which takes gdi, then
    // editor, which takes map. Reordering these lines would pass references to objects not yet
    // built.
    Gdi gdi;
    MapModel map{gdi, templateSearchPaths()};
    TextureEditor editor{map};
};

// Each public method returns an exit status, 0 or 1. Before each command it calls, it queues on
// m_dialogs the paths that command's file dialogs will take, in the order the command asks for
// them.
class Batch {
public:
    explicit Batch(std::ostream& err) : m_dialogs(err) {}
    void answerYes(bool yes) { m_dialogs.answerYes(yes); }

    int exportMap(const std::string& wad, const std::string& image);
    int importMap(const std::string& wad, const std::string& image, const std::string& target);
    int exportTexture(const std::string& wad, long long texture, const std::string& image);
    int importTexture(const std::string& wad, long long texture, const std::string& image,
                      const std::string& target);
    int exportTextures(const std::string& wad, const std::string& folder,
                       const std::vector<int>& records);
    int importTextures(const std::string& wad, const std::string& folder, const std::string& target,
                       bool scale);
    int extract(const std::vector<std::string>& files);
    int import(const std::vector<std::string>& files);
    int exportModel(const std::string& wad, const std::string& object, const std::string& obj);

private:
    bool load(const std::string& wad);
    bool selectTexture(long long texture);
    bool save(const std::string& target);

    ConsoleDialogs m_dialogs;
    BatchState m_state;
};

// The subject is set first, so every message from loading and from the rest of the command starts
// with this WAD's name.
bool Batch::load(const std::string& wad) {
    m_dialogs.setSubject(wad);
    return LoadWad(m_state.map, m_dialogs, wad).isDone();
}

// Example: 10 textures give last = 9, unless kLastReachableTexture is smaller. A WAD with no
// textures gives last = -1, which rejects every index. The range check runs before the narrowing
// to std::int16_t.
bool Batch::selectTexture(long long texture) {
    const std::int32_t last =
        std::min(m_state.map.document().NumTextures - 1, kLastReachableTexture);
    if (texture < 0 || texture > last) {
        m_dialogs.showMessage("Texture " + std::to_string(texture) +
                              " is out of range: the textures that can be edited are 0 to " +
                              std::to_string(last));
        return false;
    }
    m_state.editor.selectTexture(std::int16_t(texture));
    return true;
}

// The target is queued just before SaveWad, so it answers the save dialog.
bool Batch::save(const std::string& target) {
    m_dialogs.answer(target);
    return SaveWad(m_state.map, m_dialogs).isDone();
}

int Batch::exportMap(const std::string& wad, const std::string& image) {
    if (!load(wad)) return 1;
    // Queued after load, so the image path is the answer to the dialog SaveAsBitmap opens.
    m_dialogs.answer(image);
    return SaveAsBitmap(m_state.map, m_dialogs).isDone() ? 0 : 1;
}

int Batch::importMap(const std::string& wad, const std::string& image, const std::string& target) {
    if (!load(wad)) return 1;
    m_dialogs.answer(image);
    // If the image does not load, the command stops here, and no WAD is written to the target.
    if (!LoadBitmap(m_state.map, m_dialogs).isDone()) return 1;
    return save(target) ? 0 : 1;
}

int Batch::exportTexture(const std::string& wad, long long texture, const std::string& image) {
    if (!load(wad) || !selectTexture(texture)) return 1;
    m_dialogs.answer(image);
    return ExportTexture(m_state.map, m_state.editor, m_dialogs).isDone() ? 0 : 1;
}

int Batch::importTexture(const std::string& wad, long long texture, const std::string& image,
                         const std::string& target) {
    if (!load(wad) || !selectTexture(texture)) return 1;
    m_dialogs.answer(image);
    if (!ImportTexture(m_state.map, m_state.editor, m_dialogs).isDone()) return 1;
    return save(target) ? 0 : 1;
}

int Batch::exportTextures(const std::string& wad, const std::string& folder,
                          const std::vector<int>& records) {
    if (!load(wad)) return 1;
    const std::int32_t count = m_state.map.document().NumTextures;
    // An empty list means all records, and then nothing is checked. Only the last record is
    // compared with the count. Example: 5 textures and records {1, 7} print "Record 7 is out of
    // range: the WAD's records are 0 to 4".
    if (!records.empty() && records.back() >= count) {
        m_dialogs.showMessage("Record " + std::to_string(records.back()) +
                              " is out of range: the WAD's records are 0 to " +
                              std::to_string(count - 1));
        return 1;
    }
    NoProgress quiet;
    m_dialogs.answer(folder);
    const FolderExport result = ExportTexturesToFolder(m_state.map, records, m_dialogs, quiet);
    // A folder that opened but got fewer files than were asked for still returns status 1.
    return result.file.isDone() && result.written == result.requested ? 0 : 1;
}

// The WAD is written when the folder could be read, also when some files were skipped (each is
// named): the status is then 1, as for a command whose other files were done.
int Batch::importTextures(const std::string& wad, const std::string& folder,
                          const std::string& target, bool scale) {
    if (!load(wad)) return 1;
    NoProgress quiet;
    // Set before the import, so each ScaleSkipCancel question it asks is answered Scale or Skip
    // from this flag.
    m_dialogs.answerScale(scale);
    m_dialogs.answer(folder);
    const FolderImport result = ImportTexturesFromFolder(m_state.map, m_dialogs, quiet);
    // The `||` short-circuits, so save is tried only when the folder was read.
    if (!result.file.isDone() || !save(target)) return 1;
    return result.skipped.empty() ? 0 : 1;
}

int Batch::extract(const std::vector<std::string>& files) {
    bool failed = false;
    for (const std::string& file : files) {
        m_dialogs.setSubject(file);
        m_dialogs.answer(file);
        // `|| failed` comes after the call, so every file is still tried after one fails. Each
        // file is both the message subject and the answer to its own dialog.
        failed = !RawExport(m_state.map, m_dialogs).file.isDone() || failed;
    }
    return failed ? 1 : 0;
}

int Batch::import(const std::vector<std::string>& files) {
    bool failed = false;
    for (const std::string& file : files) {
        m_dialogs.setSubject(file);
        m_dialogs.answer(file);
        failed = !RawImport(m_state.map, m_dialogs).isDone() || failed;
    }
    return failed ? 1 : 0;
}

int Batch::exportModel(const std::string& wad, const std::string& object, const std::string& obj) {
    if (!load(wad)) return 1;
    const WadObjects& objects = m_state.map.objects();
    // Objects that cannot be read are reported with the reason they give, and status 1 is returned
    // before any lookup.
    if (!objects.readable()) {
        m_dialogs.showMessage("the objects after the map cannot be read: " + objects.reason());
        return 1;
    }
    const int index = findObject(objects, object);
    if (index < 0) {
        m_dialogs.showMessage("there is no " + object + " (the objects command lists them)");
        return 1;
    }
    const FileResult written = ExportModel(m_state.map, index, obj);
    if (!written.isDone()) {
        // The message starts with the path only when the result names one.
        m_dialogs.showMessage((written.path.empty() ? "" : written.path + ": ") + written.reason);
    }
    return written.isDone() ? 0 : 1;
}

}  // namespace

// A fresh Batch, and so fresh models and dialogs, is made on each call, and `out` is not used. For
// every kind except Extract and Import, files[0] and files[1] are indexed without a check, so the
// caller must pass at least two files. The `return 1` after the switch covers a kind value outside
// the enum.
int runMapCommand(const MapCommand& command, std::ostream&, std::ostream& err) {
    Batch batch(err);
    batch.answerYes(command.yes);
    const std::vector<std::string>& files = command.files;
    switch (command.kind) {
        case MapCommand::Kind::ExportMap:
            return batch.exportMap(files[0], files[1]);
        case MapCommand::Kind::ImportMap:
            return batch.importMap(files[0], files[1], command.target);
        case MapCommand::Kind::ExportTexture:
            return batch.exportTexture(files[0], command.texture, files[1]);
        case MapCommand::Kind::ImportTexture:
            return batch.importTexture(files[0], command.texture, files[1], command.target);
        case MapCommand::Kind::ExportTextures:
            return batch.exportTextures(files[0], files[1], command.records);
        case MapCommand::Kind::ImportTextures:
            return batch.importTextures(files[0], files[1], command.target, command.scale);
        case MapCommand::Kind::Extract:
            return batch.extract(files);
        case MapCommand::Kind::Import:
            return batch.import(files);
        case MapCommand::Kind::Model:
            return batch.exportModel(files[0], command.object, files[1]);
    }
    return 1;
}

}  // namespace vellumor
