// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/number_text.h"
#include "cli/console_dialogs.h"
#include "commands/dialogs.h"
#include "commands/messages.h"
#include "document/texture_names.h"
#include "document/wad_file.h"
#include "document/wad_objects.h"
#include "editor/free_texels.h"
#include "editor/record_list.h"
#include "editor/texture_editor.h"

namespace vellumor {

namespace {

// Info, Check and Objects run in this file; every other command is handed to the map-command
// runner (see isMapCommand).
enum class Command {
    Info,
    Check,
    Objects,
    ExportMap,
    ImportMap,
    ExportTexture,
    ImportTexture,
    Extract,
    Import,
    ExportTextures,
    ImportTextures,
    Model
};

// One row of kCommands: findCommand matches its name, and helpText and usageError print its usage.
struct CommandInfo {
    Command command;
    const char* name;
    const char* usage;    // after "vellumor "
    const char* summary;  // one line of the help
    int operands;         // exactly this many; 0: one or more WADs
    bool takesOutput;     // -o OUT.wad
    // Rows for info, check and objects keep the default, which is passed on only for map commands.
    MapCommand::Kind mapKind = MapCommand::Kind::ExportMap;  // for the map commands
};

// The rows' order is the order of the help. The operand count is checked before parse appends the
// --obj path, so model's 2 are FILE.wad and OBJECT.
constexpr CommandInfo kCommands[] = {
    {Command::Info, "info", "info [--json] FILE.wad...",
     "version, textures, map rows and bytes, pages, tail bytes, free texels and objects", 0, false},
    {Command::Check, "check", "check FILE.wad...",
     "read each WAD whole and print \"FILE: ok\" or why it is refused", 0, false},
    {Command::Objects, "objects", "objects [--json] FILE.wad",
     "each movable and static: its meshes, polygons and the records it uses", 1, false},
    {Command::ExportMap, "export-map", "export-map FILE.wad OUT",
     "write the texture map to OUT, a .png or 24-bit .bmp file", 2, false,
     MapCommand::Kind::ExportMap},
    {Command::ImportMap, "import-map", "import-map FILE.wad IN [-o OUT.wad] [--yes]",
     "make the image IN, 256 pixels wide, the texture map", 2, true, MapCommand::Kind::ImportMap},
    {Command::ExportTexture, "export-texture", "export-texture FILE.wad N OUT",
     "write texture N to OUT, a .png or 24-bit .bmp file", 3, false,
     MapCommand::Kind::ExportTexture},
    {Command::ImportTexture, "import-texture", "import-texture FILE.wad N IN [-o OUT.wad]",
     "read the image IN, of texture N's size, into texture N", 3, true,
     MapCommand::Kind::ImportTexture},
    {Command::ExportTextures, "export-textures", "export-textures FILE.wad DIR [--records LIST]",
     "write each texture to DIR as NNNN.png, with textures.json listing them", 2, false,
     MapCommand::Kind::ExportTextures},
    {Command::ImportTextures, "import-textures",
     "import-textures FILE.wad DIR [-o OUT.wad] [--scale]",
     "read back each NNNN.png of DIR that changed since the export", 2, true,
     MapCommand::Kind::ImportTextures},
    {Command::Extract, "extract", "extract FILE.wad...",
     "write the map beside each WAD as FILE.wad.raw, with FILE.wad.dat", 0, false,
     MapCommand::Kind::Extract},
    {Command::Import, "import", "import FILE.wad...",
     "write each FILE.wad.raw back over its WAD's map", 0, false, MapCommand::Kind::Import},
    {Command::Model, "model", "model FILE.wad OBJECT --obj OUT.obj",
     "write OBJECT (\"movable 12\", \"static 3\") as OUT.obj with OUT.mtl and the map as OUT.png",
     2, false, MapCommand::Kind::Model},
};

// A linear, case-sensitive search for the exact name; nullptr when none matches, which parse
// reports as an unknown command and isBatchCommandLine takes as no command.
const CommandInfo* findCommand(const QString& name) {
    for (const CommandInfo& info : kCommands) {
        if (name == QLatin1String(info.name)) return &info;
    }
    return nullptr;
}

// The command list is built from kCommands, so each command appears once, with its usage and
// summary.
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
        "  -y, --yes             import-map: load an image with fewer rows than the textures\n"
        "                        use (without it the command asks, answers no, and writes\n"
        "                        nothing)\n"
        "  --obj OUT.obj         model: the Wavefront OBJ to write\n"
        "  --records LIST        export-textures: only these records, as in 0-99,120\n"
        "  --scale               import-textures: scale images of another size than their\n"
        "                        texture to fit it (without it they are skipped)\n"
        "  --json                info: one JSON object per file, an array for several, with\n"
        "                        the texture names kept beside the WAD (FILE.wad.names);\n"
        "                        objects: one JSON object\n"
        "  -h, --help            this help\n"
        "  -v, --version         the version\n"
        "\nMessages go to standard error, after the name of the file they are about. Exit\n"
        "status: 0 when every file succeeded, 1 when any failed (the others are still\n"
        "done), 2 when the command line is wrong.\n";
    return text;
}

// A wrong command line: what is wrong, then the usage of the command, or the general usage.
int usageError(std::ostream& err, const std::string& what, const CommandInfo* command) {
    // Always returns 2, the exit status for a wrong command line.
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

std::string unknownCommand(const QString& name) {
    return "unknown command '" + name.toStdString() + "'";
}

std::string unknownOption(const QString& argument) {
    return "unknown option '" + argument.toStdString() + "'";
}

// The parser's own message in the form of the others: lower case, no full stop.
std::string parserError(const QString& text) {
    // Only the first character is lowered after inRunningText; the emptiness test keeps the
    // indexing of an empty result from happening.
    std::string error = inRunningText(text.toStdString());
    if (!error.empty()) error[0] = char(std::tolower(static_cast<unsigned char>(error[0])));
    return error;
}

// A negative number ("-1") is an operand, never options: no option is a digit. The parser would
// read it as options, so it goes past the parser marked by a character no argument can hold.
const QChar kNumberMark = QChar(u'\0');

// "-12" counts; "-", "--" and "-1a" do not.
bool isNegativeNumber(const QString& argument) {
    return argument.size() > 1 && argument[0] == '-' &&
           std::all_of(argument.begin() + 1, argument.end(), [](QChar c) { return c.isDigit(); });
}

// Only the leading dash is replaced, so "-12" reaches the parser as the mark followed by "12", a
// positional argument; unmarked puts the dash back.
QStringList markNegativeNumbers(QStringList arguments) {
    for (QString& argument : arguments) {
        if (isNegativeNumber(argument)) argument[0] = kNumberMark;
    }
    return arguments;
}

// Applied to every positional argument and option value, so a marked "-5" given as N comes back as
// "-5" and meets the range check rather than an unknown-option error.
QString unmarked(QString operand) {
    if (operand.startsWith(kNumberMark)) operand[0] = '-';
    return operand;
}

// A case-insensitive suffix match: "MAP.PNG" matches ".png".
bool hasExtension(const QString& path, std::initializer_list<const char*> extensions) {
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
    });
}

// The names kept beside the WAD at `file`, lowest number first, as {"texture", "group", "name"}
// objects; what could not be read is said as the window says it, and a names file that could not
// be read at all is "names_error" in `object`. False then.
bool addNames(const std::string& file, std::int32_t numTextures, Dialogs& dialogs,
              QJsonObject& object) {
    const std::string path = namesPath(file);
    NamesText text;
    // The read goes through orOutOfMemory with the names file's path as its subject.
    const FileResult read =
        orOutOfMemory(path, [&] { return readNamesFile(path, numTextures, text); });
    // The note takes the number of lines set aside; an empty note shows nothing.
    const std::string note = namesMessage(read, text.kept.size());
    if (!note.empty()) dialogs.showMessage(note);
    if (read.isFailed()) object.insert("names_error", QString::fromStdString(read.reason));
    // Sorted by texture number, so the JSON lists the lowest first whatever order the file had;
    // "names" is written even after a failed read, holding whatever was parsed.
    std::sort(text.names.begin(), text.names.end(),
              [](const NamedTexture& a, const NamedTexture& b) { return a.index < b.index; });
    QJsonArray names;
    for (const NamedTexture& entry : text.names) {
        names.append(QJsonObject{{"texture", entry.index},
                                 {"group", QString::fromStdString(entry.name.Group)},
                                 {"name", QString::fromStdString(entry.name.Name)}});
    }
    object.insert("names", names);
    // Only a failed read makes this false; a note on its own does not.
    return !read.isFailed();
}

// The polygons the objects draw: a mesh counts once for each time an object draws it.
std::int64_t polygonsDrawn(const WadObjects& objects) {
    std::int64_t drawn = 0;
    for (const WadObject& object : objects.objects()) drawn += object.polygons;
    return drawn;
}

// The counts of the objects after the map, or why they cannot be read. "polygons" are those of
// the mesh data, each mesh once.
void insertObjectCounts(QJsonObject& object, const WadObjects& objects) {
    // An unreadable result writes only "objectsError", with no counts beside it.
    if (!objects.readable()) {
        object.insert("objectsError", QString::fromStdString(objects.reason()));
        return;
    }
    object.insert("movables", objects.movables());
    object.insert("statics", objects.statics());
    object.insert("polygons", qint64(objects.polygons()));
    object.insert("polygonsDrawn", qint64(polygonsDrawn(objects)));
    object.insert("unusedRecords", objects.unusedCount());
}

void writeJson(const QJsonObject& object, std::ostream& out) {
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString() << std::flush;
}

// Returns 1 when the WAD cannot be read or its objects cannot be read, and 0 otherwise.
int listObjects(const std::string& file, bool json, std::ostream& out, std::ostream& err) {
    ConsoleDialogs dialogs(err);
    dialogs.setSubject(file);
    WadOutline outline;
    WadObjects objects;
    const FileResult read =
        orOutOfMemory(file, [&] { return readWadObjectsFile(file, outline, objects); });
    // A failure is said on standard error and, with --json, as an object in place of the list.
    QJsonObject whole{{"file", QString::fromStdString(file)}};
    // When reportOutcome returns false the read is taken as failed, and its reason is written into
    // the JSON object.
    if (!reportOutcome(dialogs, read, kNotLoaded)) {
        whole.insert("error", QString::fromStdString(read.reason));
        if (json) writeJson(whole, out);
        return 1;
    }
    if (!objects.readable()) {
        err << file << ": the objects after the map cannot be read: " << objects.reason() << '\n';
        // Since the objects are unreadable, this adds only "objectsError" to the object.
        insertObjectCounts(whole, objects);
        if (json) writeJson(whole, out);
        return 1;
    }
    QJsonArray list;
    for (const WadObject& object : objects.objects()) {
        QJsonArray records;
        for (const RecordUse& use : object.records) records.append(use.record);
        if (json) {
            list.append(QJsonObject{
                {"kind", object.kind == ObjectKind::Movable ? "movable" : "static"},
                {"number", qint64(object.number)},
                {"meshes", qint64(object.meshes.size())},
                {"polygons", qint64(object.polygons)},
                {"records", records},
            });
            continue;
        }
        // A text line reads, after the object's label: "1 mesh, 3 polygons drawn, records 0 4", or
        // "no records".
        out << objectLabel(object) << ": " << object.meshes.size()
            << (object.meshes.size() == 1 ? " mesh, " : " meshes, ") << object.polygons
            << (object.polygons == 1 ? " polygon drawn, " : " polygons drawn, ")
            << (object.records.empty() ? "no records" : "records");
        for (const RecordUse& use : object.records) out << ' ' << use.record;
        out << '\n';
    }
    // In JSON mode the counts come first, then the list, written as one document for the file.
    if (json) {
        insertObjectCounts(whole, objects);
        whole.insert("objects", list);
        writeJson(whole, out);
    }
    out << std::flush;
    return 0;
}

// Each file is read on its own; a failure sets status 1, and the remaining files are still read.
int info(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err) {
    ConsoleDialogs dialogs(err);
    QJsonArray objects;
    bool failed = false;
    bool first = true;
    for (const std::string& file : files) {
        dialogs.setSubject(file);
        WadOutline outline;
        WadObjects wadObjects;
        const FileResult read =
            orOutOfMemory(file, [&] { return readWadObjectsFile(file, outline, wadObjects); });
        QJsonObject object{{"file", QString::fromStdString(file)}};
        if (!reportOutcome(dialogs, read, kNotLoaded)) {
            failed = true;
            object.insert("error", QString::fromStdString(read.reason));
            objects.append(object);
            continue;
        }
        // rows counts whole rows only (MapBytes / 768), and pages rounds up: 257 rows give 2
        // pages.
        const int rows = outline.MapBytes / kMapRowBytes;
        const std::int64_t freeTexels = countFreeTexels(outline.Textures, rows);
        // facts and labels are parallel arrays, so a new fact needs a label at the same index.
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
        // JSON objects are collected and written after the loop; a names file that cannot be read
        // fails the file even though the WAD was read.
        if (json) {
            for (const auto& [key, value] : facts) object.insert(key, qint64(value));
            insertObjectCounts(object, wadObjects);
            if (!addNames(file, outline.NumTextures, dialogs, object)) failed = true;
            objects.append(object);
            continue;
        }
        // A blank line goes between files in text mode, never before the first.
        if (!first) out << '\n';
        first = false;
        out << file << '\n';
        for (std::size_t i = 0; i < std::size(facts); ++i) {
            std::string label = std::string(labels[i]) + ":";
            // Labels are padded to 13 characters so the values line up in one column; "free
            // texels:", the longest, is 12.
            label.resize(13, ' ');
            out << "  " << label << facts[i].second << '\n';
        }
        // Here unreadable objects are only reported and do not fail the file, unlike in the
        // objects command.
        if (!wadObjects.readable()) {
            out << "  objects:     unreadable: " << wadObjects.reason() << '\n';
            continue;
        }
        out << "  movables:    " << wadObjects.movables()
            << "\n  statics:     " << wadObjects.statics()
            << "\n  polygons:    " << wadObjects.polygons() << " in the mesh data, "
            << polygonsDrawn(wadObjects) << " drawn"
            << "\n  unused:      " << wadObjects.unusedCount()
            << (wadObjects.unusedCount() == 1 ? " record\n" : " records\n");
    }
    // One file gives a single object and several give an array; every file, failed or not, has
    // appended an object.
    if (json) {
        const QJsonDocument document =
            files.size() == 1 ? QJsonDocument(objects.first().toObject()) : QJsonDocument(objects);
        out << document.toJson(QJsonDocument::Indented).toStdString();
    }
    out << std::flush;
    return failed ? 1 : 0;
}

// Each WAD is read whole; any result that is not done fails the run, and each file's line is
// flushed as soon as it is known.
int check(const std::vector<std::string>& files, std::ostream& out) {
    bool failed = false;
    for (const std::string& file : files) {
        WadDocument document;
        const FileResult read =
            orOutOfMemory(file, [&] { return readWadFile(file, document, WadReadScope::Whole); });
        failed = failed || !read.isDone();
        out << file << ": " << (read.isDone() ? "ok" : read.reason) << '\n' << std::flush;
    }
    return failed ? 1 : 0;
}

// A command line checked: the command and what it works on, or the exit status of a command line
// that needs nothing run (help, version, a usage error), whose text is already written.
struct Parsed {
    // When command is null, status holds the exit status of a line that needs nothing run.
    const CommandInfo* command = nullptr;
    std::vector<std::string> files;
    bool json = false;
    // N, for the three-operand commands only; 0 otherwise.
    long long texture = 0;
    // The -o path, or else the first file, so that without -o the WAD itself is the one written.
    std::string target;
    bool yes = false;
    std::string object;
    std::vector<int> records;
    bool scale = false;
    int status = 0;
};

// Every error and help or version text is written here, so a caller with no command returns status
// unchanged.
Parsed parse(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // Builds a Parsed without a command, carrying only the exit status.
    const auto stop = [](int status) {
        Parsed parsed;
        parsed.status = status;
        return parsed;
    };
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    const QCommandLineOption json("json");
    const QCommandLineOption output(QStringList{"o", "output"}, QString(), "OUT.wad");
    const QCommandLineOption yes(QStringList{"y", "yes"});
    const QCommandLineOption obj("obj", QString(), "OUT.obj");
    const QCommandLineOption records("records", QString(), "LIST");
    const QCommandLineOption scale("scale");
    parser.addOptions({help, version, json, output, yes, obj, records, scale});
    // The parser treats its first entry as the program name, so one is put in front; negative
    // numbers are marked first, so they reach it as operands.
    if (!parser.parse(QStringList{"vellumor"} + markNegativeNumbers(arguments))) {
        // An unknown option is named as it was typed, dashes and all, where it can be found.
        const QStringList unknown = parser.unknownOptionNames();
        // The first unknown name is matched against the arguments with their dashes and any
        // "=value" removed: "--foo=1" gives "foo", so the message shows "--foo=1"; when nothing
        // matches, the parser's own text is used.
        for (const QString& argument : arguments) {
            if (!unknown.isEmpty() && argument.startsWith('-') &&
                argument.section('=', 0, 0).mid(argument.startsWith("--") ? 2 : 1) ==
                    unknown.first())
                return stop(usageError(err, unknownOption(argument), nullptr));
        }
        return stop(usageError(err, parserError(parser.errorText()), nullptr));
    }
    // Help and version are answered before the operands are looked at, so they win even alongside
    // a command.
    if (parser.isSet(help)) {
        out << helpText() << std::flush;
        return stop(0);
    }
    if (parser.isSet(version)) {
        out << "vellumor " VELLUMOR_VERSION "\n" << std::flush;
        return stop(0);
    }

    QStringList operands;
    for (const QString& operand : parser.positionalArguments()) operands.append(unmarked(operand));
    // The first operand is the command's name; the rest are its operands.
    if (operands.isEmpty()) return stop(usageError(err, "no command given", nullptr));
    const QString name = operands.takeFirst();
    const CommandInfo* command = findCommand(name);
    if (!command) return stop(usageError(err, unknownCommand(name), nullptr));
    const auto refuse = [&](const std::string& what) {
        return stop(usageError(err, what, command));
    };
    // An object may be given as two words: model FILE.wad movable 12.
    if (command->command == Command::Model && operands.size() == 3) {
        operands[1] += ' ' + operands.takeLast();
    }
    // An operand count of 0 means one or more WADs.
    if (command->operands == 0 && operands.isEmpty()) {
        return refuse(std::string(command->name) + " needs at least one WAD");
    }
    // Checked before --obj's path is appended, so model's two operands here are FILE.wad and
    // OBJECT.
    if (command->operands > 0 && operands.size() != command->operands) {
        return refuse(std::string(command->name) + " takes " +
                      countOf(command->operands, "argument", "arguments") + ", not " +
                      std::to_string(operands.size()));
    }
    if (parser.isSet(json) && command->command != Command::Info &&
        command->command != Command::Objects) {
        return refuse("--json goes with info and objects only");
    }
    if (parser.isSet(yes) && command->command != Command::ImportMap) {
        return refuse("--yes goes with import-map only");
    }
    // --obj must be given exactly when the command is model; either mismatch is refused with its
    // own message.
    if (parser.isSet(obj) != (command->command == Command::Model)) {
        return refuse(parser.isSet(obj) ? "--obj goes with model only"
                                        : "model needs --obj OUT.obj");
    }
    if (parser.isSet(obj)) {
        // A repeated option is refused rather than silently using one of its values; -o and
        // --records are treated the same way.
        if (parser.values(obj).size() > 1) return refuse("--obj is given more than once");
        operands.append(unmarked(parser.value(obj)));
        // The appended path is now operands.last(), which the same-file check below treats as
        // model's output.
        if (!hasExtension(operands.last(), {".obj"})) return refuse("--obj names a .obj file");
    }
    if (parser.isSet(records) && command->command != Command::ExportTextures) {
        return refuse("--records goes with export-textures only");
    }
    if (parser.isSet(scale) && command->command != Command::ImportTextures) {
        return refuse("--scale goes with import-textures only");
    }
    std::optional<QString> target;
    // Only the commands marked takesOutput accept -o.
    if (parser.isSet(output)) {
        if (!command->takesOutput) {
            return refuse("-o goes with import-map, import-texture and import-textures only");
        }
        if (parser.values(output).size() > 1) return refuse("-o is given more than once");
        target = unmarked(parser.value(output));
    }
    QStringList files = operands;
    if (target) files.append(*target);
    // The -o path is checked together with the operands.
    for (const QString& file : files) {
        // Standard input and output are never a WAD or an image here: a dash is refused rather
        // than taken as a file of that name.
        if (file.isEmpty()) return refuse("an empty file name");
        if (file == "-") return refuse("\"-\" is not a file name: use ./- for a file named so");
    }
    if (target && !hasExtension(*target, {".wad"})) return refuse("-o names a .wad file");
    // Only export-map and export-texture write a single image, and its extension decides the
    // format; export-textures writes to a folder and is not checked here.
    const bool exporting =
        command->command == Command::ExportMap || command->command == Command::ExportTexture;
    if (exporting && !hasExtension(operands.last(), {".png", ".bmp"})) {
        return refuse("OUT ends in .png or .bmp, which says what to write");
    }
    // A command never writes over a file it reads: "export-map x.png x.png" would replace the
    // WAD with its own map.
    const auto sameFile = [](const QString& a, const QString& b) {
        const QFileInfo first(a), second(b);
        return first.exists() && second.exists() &&
               first.canonicalFilePath() == second.canonicalFilePath();
    };
    // Exports and model compare the WAD with their output; -o is compared with the command's last
    // operand, the image or folder it reads, so -o naming FILE.wad itself is not refused here.
    if (((exporting || command->command == Command::Model) &&
         sameFile(operands.first(), operands.last())) ||
        (target && sameFile(*target, operands.last()))) {
        return refuse("the file written is one the command reads");
    }

    Parsed parsed;
    parsed.command = command;
    parsed.json = parser.isSet(json);
    parsed.yes = parser.isSet(yes);
    parsed.scale = parser.isSet(scale);
    // parseRecordList fills `why` when it refuses the list, and that text follows "--records: ".
    if (parser.isSet(records)) {
        if (parser.values(records).size() > 1) return refuse("--records is given more than once");
        std::string why;
        const std::optional<std::vector<int>> list =
            parseRecordList(parser.value(records).toStdString(), why);
        if (!list) return refuse("--records: " + why);
        parsed.records = *list;
    }
    // For the three-operand commands, operand 1 is N: "-5" gets here unmarked, parses, and is
    // refused by the range check; N is then removed, leaving FILE.wad and IN or OUT.
    if (command->operands == 3) {
        bool ok = false;
        parsed.texture = operands[1].toLongLong(&ok);
        if (!ok) return refuse("N is a texture number, not " + quoted(operands[1]));
        if (parsed.texture < 0 || parsed.texture > kLastReachableTexture) {
            return refuse("texture number " + operands[1].toStdString() + ": 0 to " +
                          std::to_string(kLastReachableTexture));
        }
        operands.removeAt(1);
    }
    // After the --obj path was appended, operands are FILE.wad, OBJECT and OUT.obj; taking OBJECT
    // leaves FILE.wad and OUT.obj as the files.
    if (command->command == Command::Model) parsed.object = operands.takeAt(1).toStdString();
    for (const QString& operand : operands) parsed.files.push_back(operand.toStdString());
    parsed.target = target ? target->toStdString() : parsed.files.front();
    return parsed;
}

// Every command except info, check and objects is a map command.
bool isMapCommand(const CommandInfo& command) {
    return command.command != Command::Info && command.command != Command::Check &&
           command.command != Command::Objects;
}

}  // namespace

// Any argument in any position that names a command, or asks for help or the version, makes this a
// batch line: "x.wad info" counts too.
bool isBatchCommandLine(const QStringList& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return findCommand(argument) || argument == "-h" || argument == "--help" ||
               argument == "-v" || argument == "--version";
    });
}

// Any argument starting with a dash is reported first as an unknown option; then a first word not
// ending in ".wad" as an unknown command; otherwise the window's one-file rule. Every path returns
// 2.
int refuseWindowStart(const QStringList& arguments, std::ostream& err) {
    for (const QString& argument : arguments) {
        if (argument.startsWith('-')) return usageError(err, unknownOption(argument), nullptr);
    }
    // A first word that is no WAD to open was meant as a command.
    const QString first = arguments.value(0);
    if (!first.isEmpty() && !first.endsWith(".wad", Qt::CaseInsensitive))
        return usageError(err, unknownCommand(first), nullptr);
    return usageError(err, "the window opens one FILE.wad", nullptr);
}

// The parse runs with its output thrown away; true only for a line that parses and names a map
// command, so errors, help and version give false.
bool namesMapCommand(const QStringList& arguments) {
    std::ostringstream ignored;
    const Parsed parsed = parse(arguments, ignored, ignored);
    return parsed.command && isMapCommand(*parsed.command);
}

int runBatchCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                        MapCommandRunner runMapCommand) {
    // parse has already written any help or usage error, so a null command just returns its
    // status.
    const Parsed parsed = parse(arguments, out, err);
    if (!parsed.command) return parsed.status;
    try {
        if (parsed.command->command == Command::Info) {
            return info(parsed.files, parsed.json, out, err);
        }
        if (parsed.command->command == Command::Check) return check(parsed.files, out);
        if (parsed.command->command == Command::Objects) {
            return listObjects(parsed.files.front(), parsed.json, out, err);
        }
        // Without a runner, map commands fail with status 1.
        if (!runMapCommand) {
            err << "vellumor: " << parsed.command->name << " is not available here\n";
            return 1;
        }
        return runMapCommand({parsed.command->mapKind, parsed.files, parsed.texture, parsed.target,
                              parsed.yes, parsed.records, parsed.scale, parsed.object},
                             out, err);
    } catch (const std::bad_alloc&) {
        // This handler comes before the std::exception one because bad_alloc derives from
        // std::exception; in the other order it would never be reached.
        err << "vellumor: " << kOutOfMemory << '\n';
    } catch (const std::exception& error) {
        err << "vellumor: " << error.what() << '\n';
    }
    // Reached only after one of the exceptions above.
    return 1;
}

}  // namespace vellumor
