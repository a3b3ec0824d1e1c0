#include "cli/command_line.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/console_dialogs.h"
#include "commands/bitmap_commands.h"
#include "commands/messages.h"
#include "commands/raw_commands.h"
#include "commands/template_search.h"
#include "commands/texture_commands.h"
#include "commands/wad_commands.h"
#include "document/wad_file.h"
#include "editor/free_texels.h"
#include "editor/map_model.h"
#include "editor/texture_editor.h"
#include "imaging/gdi.h"

namespace vellumor {

namespace {

enum class Command {
    Info,
    Check,
    ExportMap,
    ImportMap,
    ExportTexture,
    ImportTexture,
    Extract,
    Import
};

struct CommandInfo {
    Command command;
    const char* name;
    const char* usage;    // after "vellumor "
    const char* summary;  // one line of the help
    int operands;         // exactly this many; 0: one or more WADs
    bool takesOutput;     // -o OUT.wad
};

constexpr CommandInfo kCommands[] = {
    {Command::Info, "info", "info [--json] FILE.wad...",
     "version, textures, map rows and bytes, pages, tail bytes and free texels", 0, false},
    {Command::Check, "check", "check FILE.wad...",
     "read each WAD whole and print \"FILE: ok\" or why it is refused", 0, false},
    {Command::ExportMap, "export-map", "export-map FILE.wad OUT",
     "write the texture map to OUT, a .png or 24-bit .bmp file", 2, false},
    {Command::ImportMap, "import-map", "import-map FILE.wad IN [-o OUT.wad]",
     "make the image IN, 256 pixels wide, the texture map", 2, true},
    {Command::ExportTexture, "export-texture", "export-texture FILE.wad N OUT",
     "write texture N to OUT, a .png or 24-bit .bmp file", 3, false},
    {Command::ImportTexture, "import-texture", "import-texture FILE.wad N IN [-o OUT.wad]",
     "read the image IN, of texture N's size, into texture N", 3, true},
    {Command::Extract, "extract", "extract FILE.wad...",
     "write the map beside each WAD as FILE.wad.raw, with FILE.wad.dat", 0, false},
    {Command::Import, "import", "import FILE.wad...",
     "write each FILE.wad.raw back over its WAD's map", 0, false},
};

const CommandInfo* findCommand(const QString& name) {
    for (const CommandInfo& info : kCommands) {
        if (name == QLatin1String(info.name)) return &info;
    }
    return nullptr;
}

std::string helpText() {
    std::string text = std::string(kCommandLineUsage) +
                       "\n\n"
                       "Without a command, vellumor opens its window, with FILE.wad loaded when "
                       "one is given.\n\nCommands:\n";
    for (const CommandInfo& info : kCommands) {
        text += std::string("  vellumor ") + info.usage + "\n      " + info.summary + "\n";
    }
    text +=
        "\nOptions:\n"
        "  -o, --output OUT.wad  write the changed WAD to OUT.wad; FILE.wad stays as it was\n"
        "                        (without -o the WAD is replaced in place, by a safe save)\n"
        "  --json                info: one JSON object per file, an array for several\n"
        "  -h, --help            this help\n"
        "  -v, --version         the version\n"
        "\nMessages go to standard error, after the name of the file they are about. Exit\n"
        "status: 0 when every file succeeded, 1 when any failed (the others are still\n"
        "done), 2 when the command line is wrong.\n";
    return text;
}

// A wrong command line: what is wrong, then the usage of the command, or the general usage.
int usageError(std::ostream& err, const std::string& what, const CommandInfo* command) {
    err << "vellumor: " << what << '\n';
    if (command) {
        err << "usage: vellumor " << command->usage << '\n';
    } else {
        err << kCommandLineUsage << '\n';
    }
    return 2;
}

std::string quoted(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text).toStdString();
}

bool hasExtension(const QString& path, std::initializer_list<const char*> extensions) {
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
    });
}

// The whole program's models, without a window.
struct BatchState {
    Gdi gdi;
    MapModel map{gdi, templateSearchPaths()};
    TextureEditor editor{map};
};

class Batch {
public:
    Batch(std::ostream& out, std::ostream& err) : m_out(out), m_err(err), m_dialogs(err) {}

    int info(const std::vector<std::string>& files, bool json);
    int check(const std::vector<std::string>& files);
    int exportMap(const std::string& wad, const std::string& image);
    int importMap(const std::string& wad, const std::string& image, const std::string& target);
    int exportTexture(const std::string& wad, qlonglong texture, const std::string& image);
    int importTexture(const std::string& wad, qlonglong texture, const std::string& image,
                      const std::string& target);
    int extract(const std::vector<std::string>& files);
    int import(const std::vector<std::string>& files);

private:
    bool load(const std::string& wad);
    bool selectTexture(qlonglong texture);
    bool save(const std::string& target);

    std::ostream& m_out;
    std::ostream& m_err;
    ConsoleDialogs m_dialogs;
    BatchState m_state;
};

bool Batch::load(const std::string& wad) {
    m_dialogs.setSubject(wad);
    return LoadWad(m_state.map, m_dialogs, wad).isDone();
}

bool Batch::selectTexture(qlonglong texture) {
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

bool Batch::save(const std::string& target) {
    m_dialogs.answer(target);
    return SaveWad(m_state.map, m_dialogs).isDone();
}

int Batch::info(const std::vector<std::string>& files, bool json) {
    QJsonArray objects;
    bool failed = false;
    bool first = true;
    for (const std::string& file : files) {
        m_dialogs.setSubject(file);
        WadOutline outline;
        const FileResult read =
            orOutOfMemory(file, [&] { return readWadOutlineFile(file, outline); });
        QJsonObject object{{"file", QString::fromStdString(file)}};
        if (!reportOutcome(m_dialogs, read, kNotLoaded)) {
            failed = true;
            object.insert("error", QString::fromStdString(read.reason));
            objects.append(object);
            continue;
        }
        const int rows = outline.MapBytes / kMapRowBytes;
        const std::int64_t freeTexels = countFreeTexels(outline.Textures, rows);
        const std::pair<const char*, std::int64_t> facts[] = {
            {"version", outline.WadVersion},
            {"textures", outline.NumTextures},
            {"mapRows", rows},
            {"mapBytes", outline.MapBytes},
            {"pages", (rows + 255) / 256},
            {"tailBytes", outline.TailBytes},
            {"freeTexels", freeTexels},
        };
        const char* labels[] = {"version", "textures",   "map rows",   "map bytes",
                                "pages",   "tail bytes", "free texels"};
        if (json) {
            for (const auto& [key, value] : facts) object.insert(key, qint64(value));
            objects.append(object);
            continue;
        }
        if (!first) m_out << '\n';
        first = false;
        m_out << file << '\n';
        for (std::size_t i = 0; i < std::size(facts); ++i) {
            std::string label = std::string(labels[i]) + ":";
            label.resize(13, ' ');
            m_out << "  " << label << facts[i].second << '\n';
        }
    }
    if (json) {
        const QJsonDocument document =
            files.size() == 1 ? QJsonDocument(objects.first().toObject()) : QJsonDocument(objects);
        m_out << document.toJson(QJsonDocument::Indented).toStdString();
    }
    m_out << std::flush;
    return failed ? 1 : 0;
}

int Batch::check(const std::vector<std::string>& files) {
    bool failed = false;
    for (const std::string& file : files) {
        WadDocument document;
        const FileResult read =
            orOutOfMemory(file, [&] { return readWadFile(file, document, WadReadScope::Whole); });
        failed = failed || !read.isDone();
        m_out << file << ": " << (read.isDone() ? "ok" : read.reason) << '\n' << std::flush;
    }
    return failed ? 1 : 0;
}

int Batch::exportMap(const std::string& wad, const std::string& image) {
    if (!load(wad)) return 1;
    m_dialogs.answer(image);
    return SaveAsBitmap(m_state.map, m_dialogs).isDone() ? 0 : 1;
}

int Batch::importMap(const std::string& wad, const std::string& image, const std::string& target) {
    if (!load(wad)) return 1;
    m_dialogs.answer(image);
    if (!LoadBitmap(m_state.map, m_dialogs).isDone()) return 1;
    return save(target) ? 0 : 1;
}

int Batch::exportTexture(const std::string& wad, qlonglong texture, const std::string& image) {
    if (!load(wad) || !selectTexture(texture)) return 1;
    m_dialogs.answer(image);
    return ExportTexture(m_state.map, m_state.editor, m_dialogs).isDone() ? 0 : 1;
}

int Batch::importTexture(const std::string& wad, qlonglong texture, const std::string& image,
                         const std::string& target) {
    if (!load(wad) || !selectTexture(texture)) return 1;
    m_dialogs.answer(image);
    if (!ImportTexture(m_state.map, m_state.editor, m_dialogs).isDone()) return 1;
    return save(target) ? 0 : 1;
}

int Batch::extract(const std::vector<std::string>& files) {
    bool failed = false;
    for (const std::string& file : files) {
        m_dialogs.setSubject(file);
        m_dialogs.answer(file);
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

int runCommand(const CommandInfo& command, const QStringList& operands, bool json,
               const std::optional<QString>& output, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    for (const QString& operand : operands) files.push_back(operand.toStdString());
    const std::string target = output ? output->toStdString() : files.front();
    qlonglong texture = 0;
    if (command.operands == 3) {
        bool ok = false;
        texture = operands[1].toLongLong(&ok);
        if (!ok) {
            return usageError(err, "N is a texture number, not " + quoted(operands[1]), &command);
        }
    }
    Batch batch(out, err);
    switch (command.command) {
        case Command::Info:
            return batch.info(files, json);
        case Command::Check:
            return batch.check(files);
        case Command::ExportMap:
            return batch.exportMap(files[0], files[1]);
        case Command::ImportMap:
            return batch.importMap(files[0], files[1], target);
        case Command::ExportTexture:
            return batch.exportTexture(files[0], texture, files[2]);
        case Command::ImportTexture:
            return batch.importTexture(files[0], texture, files[2], target);
        case Command::Extract:
            return batch.extract(files);
        case Command::Import:
            return batch.import(files);
    }
    return 2;
}

}  // namespace

bool isBatchCommandLine(const QStringList& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return findCommand(argument) || argument == "-h" || argument == "--help" ||
               argument == "-v" || argument == "--version";
    });
}

int runBatchCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    const QCommandLineOption json("json");
    const QCommandLineOption output(QStringList{"o", "output"}, QString(), "OUT.wad");
    parser.addOptions({help, version, json, output});
    if (!parser.parse(QStringList{"vellumor"} + arguments)) {
        return usageError(err, parser.errorText().toStdString(), nullptr);
    }
    if (parser.isSet(help)) {
        out << helpText() << std::flush;
        return 0;
    }
    if (parser.isSet(version)) {
        out << "vellumor " VELLUMOR_VERSION "\n" << std::flush;
        return 0;
    }

    QStringList operands = parser.positionalArguments();
    if (operands.isEmpty()) return usageError(err, "no command given", nullptr);
    const QString name = operands.takeFirst();
    const CommandInfo* command = findCommand(name);
    if (!command) return usageError(err, quoted(name) + " is not a command", nullptr);
    if (command->operands == 0 && operands.isEmpty()) {
        return usageError(err, std::string(command->name) + " needs at least one WAD", command);
    }
    if (command->operands > 0 && operands.size() != command->operands) {
        return usageError(err,
                          std::string(command->name) + " takes " +
                              std::to_string(command->operands) + " arguments, not " +
                              std::to_string(operands.size()),
                          command);
    }
    if (parser.isSet(json) && command->command != Command::Info) {
        return usageError(err, "--json goes with info only", command);
    }
    std::optional<QString> target;
    if (parser.isSet(output)) {
        if (!command->takesOutput) {
            return usageError(err, "-o goes with import-map and import-texture only", command);
        }
        if (parser.values(output).size() > 1) {
            return usageError(err, "-o is given more than once", command);
        }
        target = parser.value(output);
        operands.append(*target);  // checked with the other file names below
    }
    for (const QString& operand : operands) {
        // Standard input and output are never a WAD or an image here: a dash is refused rather
        // than taken as a file of that name.
        if (operand == "-" || operand.isEmpty()) {
            return usageError(err,
                              operand.isEmpty() ? "an empty file name"
                                                : "\"-\" is not a file name: use ./- for a file "
                                                  "named so",
                              command);
        }
    }
    if (target) {
        operands.removeLast();
        if (!hasExtension(*target, {".wad"})) {
            return usageError(err, "-o names a .wad file", command);
        }
    }
    if (command->command == Command::ExportMap || command->command == Command::ExportTexture) {
        if (!hasExtension(operands.last(), {".png", ".bmp"})) {
            return usageError(err, "OUT ends in .png or .bmp, which says what to write", command);
        }
    }

    // A command never writes over a file it reads: "export-map x.png x.png" would replace the
    // WAD with its own map.
    const auto sameFile = [](const QString& a, const QString& b) {
        const QFileInfo first(a), second(b);
        return first.exists() && second.exists() &&
               first.canonicalFilePath() == second.canonicalFilePath();
    };
    const bool exporting =
        command->command == Command::ExportMap || command->command == Command::ExportTexture;
    if ((exporting && sameFile(operands.first(), operands.last())) ||
        (target && sameFile(*target, operands.last()))) {
        return usageError(err, "the file written is one the command reads", command);
    }

    try {
        return runCommand(*command, operands, parser.isSet(json), target, out, err);
    } catch (const std::bad_alloc&) {
        err << "vellumor: " << kOutOfMemory << '\n';
    } catch (const std::exception& error) {
        err << "vellumor: " << error.what() << '\n';
    }
    return 1;
}

}  // namespace vellumor
