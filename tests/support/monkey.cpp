// SPDX-License-Identifier: MIT
#include "support/monkey.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "commands/wad_commands.h"
#include "document/file_stamp.h"
#include "document/raw_file.h"
#include "document/texture_names.h"
#include "document/wad_file.h"
#include "editor/free_texels.h"
#include "imaging/bitmap_file.h"
#include "support/bmp_builder.h"

namespace vellumor::testing::monkey {

namespace {

// ---- Events as text ----

struct KindName {
    Kind kind;
    const char* name;
};
// Both directions use this one table: kindName for format, and the name lookup in parse. A Kind
// missing here would be written as "?" and could not be read back.
constexpr KindName kKindNames[] = {
    {Kind::Menu, "Menu"},     {Kind::Shortcut, "Shortcut"}, {Kind::Press, "Press"},
    {Kind::Move, "Move"},     {Kind::Release, "Release"},   {Kind::Scroll, "Scroll"},
    {Kind::Type, "Type"},     {Kind::Click, "Click"},       {Kind::DoubleClick, "DoubleClick"},
    {Kind::Resize, "Resize"}, {Kind::Disk, "Disk"},
};

const char* kindName(Kind kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

std::string number(double value) {
    char text[40];
    // "%.17g" gives enough digits for stod to read back the same double, so format and parse keep
    // coordinates exactly. For example, 0.1 is written as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Quotes and backslashes get a backslash, and any byte outside printable ASCII becomes \xHH, so
// the text stays on one line. "ü" in UTF-8 comes out as \xC3\xBC.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at `at`; moves `at` past it.
std::optional<std::string> unquote(const std::string& line, std::size_t& at) {
    // Not at a quote: nothing is read and `at` stays where it was.
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    std::string out;
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the line's last character leaves the text unreadable.
        if (++at >= line.size()) return std::nullopt;
        if (line[at] == 'x') {
            // Two hex digits must follow the x. A stoi failure on non-hex digits throws, and parse
            // turns that into no event.
            if (at + 2 >= line.size()) return std::nullopt;
            out += char(std::stoi(line.substr(at + 1, 2), nullptr, 16));
            // Moves onto the second digit; the loop's increment then steps past it.
            at += 2;
        } else {
            out += line[at];
        }
    }
    // Reached only when the closing quote is missing.
    return std::nullopt;
}

// ---- The file pool ----

// A WAD whose records point anywhere on and around its map: big and small textures, flipped or
// not, on every page and just off the last one.
Bytes poolWad(int numTextures, int rows, std::size_t tail, std::uint32_t seed) {
    // Everything is drawn from one generator seeded by `seed`, so a given seed always gives the
    // same file.
    std::mt19937 random(seed);
    auto below = [&random](int n) { return int(random() % std::uint32_t(n)); };
    WadFields fields;
    fields.version = int(seed);
    fields.numTextures = numTextures;
    // Pages of 256 rows, rounded up: 257 rows make 2 pages, so index 1 is a real, partly filled
    // page.
    const int pages = (rows + 255) / 256;
    for (int i = 0; i < numTextures; ++i) {
        TextureRecord r;
        r.XCoord = std::uint8_t(below(256));
        r.YCoord = std::uint8_t(below(256));
        const int page = below(10);
        // Of ten draws, eight land on an existing page, one on the index just past the last page,
        // and one on -1.
        r.TileRef = std::int16_t(page < 8 ? below(pages) : page == 8 ? pages : -1);
        // Half the time 255, otherwise any of 0 to 254.
        r.FlipX = std::uint8_t(below(2) ? 255 : below(255));
        r.FlipY = std::uint8_t(below(2) ? 255 : below(255));
        // One time in four 255, otherwise 0 to 63.
        r.Width = std::uint8_t(below(4) == 0 ? 255 : below(64));
        r.Height = std::uint8_t(below(4) == 0 ? 255 : below(64));
        fields.textures.push_back(r);
    }
    if (numTextures > 0) fields.textures[0] = {0, 0, 0, 255, 255, 255, 255};  // a whole page
    fields.mapBytes = rows * TextureMap::kRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i) fields.map[i] = std::uint8_t(random());
    fields.tail.resize(tail);
    for (auto& b : fields.tail) b = std::uint8_t(random());
    return wadBytes(fields);
}

// 256 entries in B, G, R, 0 order. Entry i is blue i, green 255 - i and red i * 3 cut to a byte,
// so entry 100 has red 44.
Bytes palette256() {
    Bytes out;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t entry[4] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3),
                                       0};
        out.insert(out.end(), entry, entry + 4);
    }
    return out;
}

Bytes rle8(int width, int rows) {
    Bytes pixels;
    for (int y = 0; y < rows; ++y) {
        // A run, a gap the codes skip (a delta), and the end of the line.
        pixels.insert(pixels.end(), {std::uint8_t(std::min(width, 100)), std::uint8_t(y * 5)});
        // Escape 0, 2 is a delta of 20 pixels right and 0 rows down, put on every third row.
        if (y % 3 == 0) pixels.insert(pixels.end(), {0, 2, 20, 0});
        pixels.insert(pixels.end(), {0, 0});
    }
    // Escape 0, 1 ends the bitmap.
    pixels.insert(pixels.end(), {0, 1});
    return bmpBytes({.width = width,
                     .height = rows,
                     .bitCount = 8,
                     .compression = 1,
                     .palette = palette256(),
                     .pixels = pixels});
}

void mkdirOrThrow(const std::string& path) {
    // Fails, and throws, when the folder already exists as well.
    if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

}  // namespace

// A line is the kind and the target, then only the fields that kind uses. For example, "Press
// Frame4.Picture5 button=1 x=3 y=4.5". The dialog fields follow only when set, and "*N" follows
// Type text only when N is not 1, so parse leaves the defaults in place.
std::string format(const Event& e) {
    std::string line = std::string(kindName(e.kind)) + " " + e.target;
    switch (e.kind) {
        case Kind::Menu:
        case Kind::Shortcut:
        case Kind::Click:
            break;
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::DoubleClick:
            line +=
                " button=" + std::to_string(e.button) + " x=" + number(e.x) + " y=" + number(e.y);
            break;
        case Kind::Scroll:
            line += " value=" + std::to_string(e.value);
            break;
        case Kind::Disk:
            line += " " + quoted(e.text) + " value=" + std::to_string(e.value);
            break;
        case Kind::Resize:
            line += " x=" + number(e.x) + " y=" + number(e.y);
            break;
        case Kind::Type:
            line += " " + quoted(e.text);
            if (e.repeat != 1) line += "*" + std::to_string(e.repeat);
            break;
    }
    if (!e.pick.empty()) line += " pick=" + e.pick;
    if (!e.answer.empty()) line += " answer=" + e.answer;
    if (!e.saveTo.empty()) line += " save=" + e.saveTo;
    if (!e.overwrite.empty()) line += " overwrite=" + e.overwrite;
    return line;
}

std::optional<Event> parse(const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    Event e;
    // The target is read as one word, so a target can hold no space.
    if (!(words >> kind >> e.target)) return std::nullopt;
    bool known = false;
    for (const KindName& k : kKindNames) {
        if (kind == k.name) {
            e.kind = k.kind;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    // Scanning starts just after the first place the target's text appears in the line.
    std::size_t at = line.find(e.target) + e.target.size();
    try {
        while (at < line.size()) {
            if (line[at] == ' ') {
                ++at;
                continue;
            }
            // Quoted text may be followed at once, with no space, by "*N", the repeat count for
            // Type.
            if (line[at] == '"') {
                const std::optional<std::string> text = unquote(line, at);
                if (!text) return std::nullopt;
                e.text = *text;
                if (at < line.size() && line[at] == '*') {
                    std::size_t used = 0;
                    e.repeat = std::stoi(line.substr(at + 1), &used);
                    at += 1 + used;
                }
                continue;
            }
            // The word runs to the next space, or to the end when find returns npos.
            const std::size_t end = std::min(line.find(' ', at), line.size());
            const std::string word = line.substr(at, end - at);
            at = end;
            const std::size_t eq = word.find('=');
            // A bare word with no '=' makes the line unreadable, as does an unknown key below.
            if (eq == std::string::npos) return std::nullopt;
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "button") {
                e.button = std::stoi(value);
            } else if (key == "x") {
                e.x = std::stod(value);
            } else if (key == "y") {
                e.y = std::stod(value);
            } else if (key == "value") {
                e.value = std::stoi(value);
            } else if (key == "pick") {
                e.pick = value;
            } else if (key == "answer") {
                e.answer = value;
            } else if (key == "save") {
                e.saveTo = value;
            } else if (key == "overwrite") {
                e.overwrite = value;
            } else {
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return e;
}

// One line per event, each ending in a newline, in the form parseAll reads.
std::string formatAll(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) out += format(e) + "\n";
    return out;
}

std::vector<Event> parseAll(const std::string& text) {
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Leading spaces and tabs are skipped; blank lines and lines starting with '#' are skipped
        // as comments.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::optional<Event> e = parse(line.substr(start));
        // Any other unreadable line throws rather than being dropped, so a replay never silently
        // skips an event.
        if (!e) throw std::invalid_argument("not an event: " + line);
        events.push_back(*e);
    }
    return events;
}

// ---- The file pool ----

FilePool::FilePool() {
    // The lambdas write a file into the pool's folder and record its name in the lists the monkey
    // picks from. goodWad also adds the name to wads, so goodWads is part of wads.
    auto wad = [this](const std::string& name, const Bytes& bytes) {
        writeFile(path(name), bytes);
        wads.push_back(name);
    };
    auto goodWad = [this, &wad](const std::string& name, const Bytes& bytes) {
        wad(name, bytes);
        goodWads.push_back(name);
    };
    auto bitmap = [this](const std::string& name, const Bytes& bytes) {
        writeFile(path(name), bytes);
        bitmaps.push_back(name);
    };

    // Good WADs, 1 to 300 rows, 1 to a few thousand textures, some more than 32767.
    goodWad("t1-r1.wad", poolWad(1, 1, 0, 1));
    goodWad("t3-r2.wad", poolWad(3, 2, 17, 2));
    goodWad("t100-r64.wad", poolWad(100, 64, 5, 3));
    goodWad("t2000-r255.wad", poolWad(2000, 255, 0, 4));
    goodWad("t4000-r300.wad", poolWad(4000, 300, 1000, 5));
    goodWad("t33000-r3.wad", poolWad(33000, 3, 2, 6));
    goodWad("t7-r257.wad", poolWad(7, 257, 0, 7));

    // Side files: matching, matching with other pixels, a note for another WAD, a short map.
    auto document = [this](const std::string& name) {
        WadDocument d;
        if (!readWadFile(path(name), d, WadReadScope::Whole).isDone()) {
            throw std::runtime_error("pool WAD does not load: " + name);
        }
        return d;
    };
    writeRawSideFiles(path("t100-r64.wad"), document("t100-r64.wad"));
    {
        WadDocument d = document("t4000-r300.wad");
        // Every map byte is XORed with 0x5A, so these side files fit the WAD's shape but hold
        // other pixels.
        for (auto& b : d.TextureMap.bytes()) b = std::uint8_t(b ^ 0x5A);
        writeRawSideFiles(path("t4000-r300.wad"), d);
    }
    // The WAD has three textures, but its note says four.
    writeFile(rawFilePath(path("t3-r2.wad")), Bytes(2 * 768, 7));
    writeFile(datFilePath(path("t3-r2.wad")), rawNoteBytes(4, 2 * 768));
    // Only 100 bytes, against a note that says 255 rows.
    writeFile(rawFilePath(path("t2000-r255.wad")), Bytes(100, 1));
    writeFile(datFilePath(path("t2000-r255.wad")), rawNoteBytes(2000, 255 * 768));
    writeFile(datFilePath(path("t7-r257.wad")), rawNoteBytes(7, 257 * 768));  // no .raw

    // Damaged WADs.
    const Bytes good = poolWad(10, 4, 3, 8);
    wad("cut-in-table.wad", slice(good, 0, 40));
    wad("cut-in-map.wad", slice(good, 0, good.size() - 600));
    wad("empty.wad", {});
    wad("five-bytes.wad", slice(good, 0, 5));
    {
        // Each file below reuses `f` with the earlier changes kept. part-row has 1000 map bytes,
        // not whole rows; map-past-end claims 768 * 4000 bytes but holds 1000; huge-count claims
        // two billion records and holds one.
        WadFields f;
        f.numTextures = -3;
        wad("negative-count.wad", wadBytes(f));
        f.numTextures = 0;
        wad("zero-textures.wad", wadBytes(f));
        f.numTextures = 1;
        f.textures = {{}};
        f.mapBytes = 1000;
        f.map.resize(1000);
        wad("part-row.wad", wadBytes(f));
        f.mapBytes = 768 * 4000;
        wad("map-past-end.wad", wadBytes(f));
        f.numTextures = 2000000000;
        wad("huge-count.wad", wadBytes(f));
    }
    // WAD bytes under a bitmap's name.
    bitmap("wad-not-bitmap.bmp", good);

    // Bitmaps 256 wide in every form Load Bitmap takes, other widths, damaged ones.
    bitmap("b256-r1.bmp", bmpBytes(plain24(256, 1)));
    bitmap("b256-r40-top.bmp", bmpBytes(plain24(256, 40, true)));
    bitmap("b256-r300.bmp", bmpBytes(plain24(256, 300)));
    bitmap("b256-r600.bmp", bmpBytes(plain24(256, 600)));
    // 8-bit palette bitmap whose pixel bytes are the 24-bit pattern's bytes read as palette
    // indices.
    bitmap("b256-8bit.bmp", bmpBytes({.width = 256,
                                      .height = 20,
                                      .bitCount = 8,
                                      .palette = palette256(),
                                      .pixels = rows24(256, 20, false, patternPixel)}));
    bitmap("b256-rle8.bmp", rle8(256, 30));
    // A 124-byte (V5) header with 32-bit bit fields and an alpha mask. Its negative height stores
    // the rows top first, and every byte is 0x33.
    bitmap("b256-v5-32.bmp", bmpBytes({.width = 256,
                                       .height = -12,
                                       .bitCount = 32,
                                       .compression = 3,
                                       .infoSize = 124,
                                       .masks = {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u},
                                       .palette = {},
                                       .pixels = Bytes(256 * 4 * 12, 0x33)}));
    // Widths just off 256 on either side, the smallest width and twice 256.
    bitmap("b255.bmp", bmpBytes(plain24(255, 10)));
    bitmap("b257.bmp", bmpBytes(plain24(257, 10)));
    bitmap("b1.bmp", bmpBytes(plain24(1, 1)));
    bitmap("b512.bmp", bmpBytes(plain24(512, 4)));
    {
        // Damaged bitmaps: half a file, a height of 30000 over three rows of pixels, and 30 bytes
        // that stop inside the info header.
        const Bytes whole = bmpBytes(plain24(256, 50));
        bitmap("b-cut.bmp", slice(whole, 0, whole.size() / 2));
        BmpFields lying = plain24(256, 3);
        lying.height = 30000;
        bitmap("b-lying-height.bmp", bmpBytes(lying));
        bitmap("b-header-only.bmp", slice(whole, 0, 30));
    }

    // PNG: maps for Load Bitmap, and textures of the sizes a texture may have.
    auto png = [this](const std::string& name, int width, int height, bool alpha) {
        QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const RgbTriple p = patternPixel(x, y);
                image.setPixel(x, y, qRgba(p.R, p.G, p.B, alpha && (x + y) % 3 == 0 ? 0 : 255));
            }
        }
        if (!image.save(QString::fromStdString(path(name)), "PNG"))
            throw std::runtime_error("cannot write " + name);
    };
    png("m256-r50.png", 256, 50, false);
    // The png lambda records no name, so each PNG is added to its list by hand.
    bitmaps.push_back("m256-r50.png");
    for (const int size : {1, 8, 64, 256}) {
        const std::string name = "tex-" + std::to_string(size) + ".png";
        png(name, size, size, size == 8);
        textures.push_back(name);
    }
    png("tex-64x8.png", 64, 8, false);
    textures.push_back("tex-64x8.png");
    // A bitmap and a WAD named as a bitmap are offered as textures too.
    textures.push_back("b256-r1.bmp");
    textures.push_back("wad-not-bitmap.bmp");

    // Where a save may go: new names, a folder, a missing folder.
    outputs = {"out.wad", "out-2.wad", "out.bmp", "out.png", "folder", "no-folder/out.wad"};
    mkdirOrThrow(path("folder"));

    // `all` is every name in the lists plus two that never exist, for the picks that ignore the
    // kind asked for.
    for (const auto* list : {&wads, &bitmaps, &outputs, &textures})
        all.insert(all.end(), list->begin(), list->end());
    all.push_back("missing.wad");
    all.push_back("missing.bmp");
}

std::string FilePool::path(const std::string& name) const {
    return m_dir.file(name);
}

// ---- The window's controls, by name ----

namespace {

struct MenuItem {
    const char* name;
    // Member pointers, resolved against a Form1 with `.*` when used.
    QAction* Form1::*action;
    QMenu* Form1::*menu;
};
constexpr MenuItem kMenuItems[] = {
    {"XTIMAGE", &Form1::XTIMAGE, &Form1::FILEMENU},
    {"IMIMAGE", &Form1::IMIMAGE, &Form1::FILEMENU},
    {"LDWAD", &Form1::LDWAD, &Form1::FILEMENU},
    {"SAVE", &Form1::SAVE, &Form1::FILEMENU},
    {"SVWAD", &Form1::SVWAD, &Form1::FILEMENU},
    {"SVBITMAP", &Form1::SVBITMAP, &Form1::FILEMENU},
    {"LDBITMAP", &Form1::LDBITMAP, &Form1::FILEMENU},
    {"EXIT", &Form1::EXIT, &Form1::FILEMENU},
    {"ED_TEXTURE", &Form1::ED_TEXTURE, &Form1::EDITMENU},
    {"VWbitmap", &Form1::VWbitmap, &Form1::EDITMENU},
    {"UNDO", &Form1::UNDO, &Form1::EDITMENU},
    {"REDO", &Form1::REDO, &Form1::EDITMENU},
    {"EXTEXTURE", &Form1::EXTEXTURE, &Form1::EDITMENU},
    {"IMTEXTURE", &Form1::IMTEXTURE, &Form1::EDITMENU},
    {"OWNPIXELS", &Form1::OWNPIXELS, &Form1::EDITMENU},
    {"ADDPAGE", &Form1::ADDPAGE, &Form1::EDITMENU},
    {"VWOUTLINES", &Form1::VWOUTLINES, &Form1::VIEWMENU},
    {"VWFREE", &Form1::VWFREE, &Form1::VIEWMENU},
    {"VWGRID", &Form1::VWGRID, &Form1::VIEWMENU},
    {"ZOOMIN", &Form1::ZOOMIN, &Form1::VIEWMENU},
    {"ZOOMOUT", &Form1::ZOOMOUT, &Form1::VIEWMENU},
    {"ZOOMACTUAL", &Form1::ZOOMACTUAL, &Form1::VIEWMENU},
};

// Linear lookup by name; an unknown name gives nullptr.
const MenuItem* menuItem(const std::string& name) {
    for (const MenuItem& item : kMenuItems) {
        if (name == item.name) return &item;
    }
    return nullptr;
}

template <typename T>
using Named = std::vector<std::pair<std::string, T*>>;

struct Controls {
    Named<toolkit::PictureSurface> surfaces;
    Named<toolkit::ScrollBar> bars;
    Named<toolkit::TextField> fields;
    Named<QPushButton> buttons;
};

// Rebuilt from the Program on each call, so the pointers are those of the controls the window has
// now. The "FrameN.Name" strings are the targets written in event lines.
Controls controlsOf(Program& p) {
    Form1& f = p.form;
    const EditorControls& e = p.controls;
    MapPanel& m = *f.Frame3;
    return {
        {{"Frame3.Picture1", m.Picture1},
         {"Frame3.Picture2", m.Picture2},
         {"Frame4.Picture3", e.Picture3},
         {"Frame4.Picture4", e.Picture4},
         {"Frame4.Picture5", e.Picture5},
         {"Frame4.Picture6", e.Picture6},
         {"Frame4.Picture7", e.Picture7},
         {"Frame4.Picture8", e.Picture8}},
        {{"Frame3.VScroll1", m.VScroll1},
         {"Frame4.VScroll2", e.VScroll2},
         {"Frame4.VScroll3", e.VScroll3},
         {"Frame4.HScroll1", e.HScroll1},
         {"Frame4.HScroll2", e.HScroll2},
         {"Frame4.HScroll3", e.HScroll3},
         {"Frame4.HScroll4", e.HScroll4},
         {"Frame4.HScroll5", e.HScroll5}},
        {{"Frame4.Text1", e.Text1},
         {"Frame4.Text2", e.Text2},
         {"Frame4.Text3", e.Text3},
         {"Frame4.Text4", e.Text4},
         {"Frame4.Text5", e.Text5},
         {"Frame4.Text6", e.Text6},
         {"Frame4.Text7", e.Text7},
         {"Frame4.Text8", e.Text8},
         {"Frame4.Text9", e.Text9},
         {"Frame4.Text10", e.Text10}},
        {{"Frame2.Command1", f.Frame2->Command1},
         {"Frame4.Command2", e.Command2},
         {"Frame4.Command3", e.Command3}},
    };
}

template <typename T>
T* find(const Named<T>& list, const std::string& name) {
    for (const auto& [n, control] : list) {
        if (n == name) return control;
    }
    return nullptr;
}

// What a user can reach: shown, and not greyed out.
bool reachable(const QWidget* widget, const Form1& form) {
    // isVisibleTo asks whether the widget would show with the form, not whether the form is on
    // screen. isEnabled is false inside a disabled parent too.
    return widget && widget->isVisibleTo(&form) && widget->isEnabled();
}

bool menuReachable(const MenuItem& item, const Form1& form) {
    // Reachable from its menu only when the menu itself and the item are both enabled.
    return (form.*item.menu)->menuAction()->isEnabled() && (form.*item.action)->isEnabled();
}

const toolkit::PictureSurface::MouseHandler& handlerFor(const toolkit::PictureSurface& s,
                                                        Kind kind) {
    // Release, and any kind not named, uses the mouse-up handler.
    return kind == Kind::Press         ? s.onMouseDown
           : kind == Kind::Move        ? s.onMouseMove
           : kind == Kind::DoubleClick ? s.onDoubleClick
                                       : s.onMouseUp;
}

// The words a careless user types: digits, signs, fractions, letters, nothing, far too much.
const char* const kTexts[] = {
    "0",     "1",        "2",    "7",    "15",   "16",    "127",
    "128",   "254",      "255",  "256",  "1000", "32767", "32768",
    "65535", "65536",    "-1",   "-0",   "+5",   "-128",  "-129",
    "--1",   "+-2",      "2.5",  "3.5",  "-0.5", "0.49",  "254.5",
    "255.5", ".5",       "5.",   "1e3",  "1e-3", "1,5",   "abc",
    "x",     "7abc",     "&H10", "0x1F", " 12",  "12 ",   "\t3",
    "",      "\xC3\xBC", "nan",  "inf",  "-inf", "1e308", "99999999999999999999",
};

// The lines of the names file a document gives, in order of their text.
std::vector<std::string> namesLines(const WadDocument& document) {
    // Sorted, so two documents compare equal when they give the same lines in any order.
    std::vector<std::string> lines;
    std::istringstream text(formatNames(document));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// An empty or unknown name gives nothing, so apply queues no answer for it.
std::optional<Answer> answerNamed(const std::string& name) {
    const std::pair<const char*, Answer> names[] = {
        {"save", Answer::Save},     {"discard", Answer::Discard},
        {"cancel", Answer::Cancel}, {"yes", Answer::Yes},
        {"no", Answer::No},         {"load-again", Answer::LoadAgain},
        {"keep", Answer::KeepMine}, {"overwrite", Answer::Overwrite},
        {"save-as", Answer::SaveAs}};
    for (const auto& [text, answer] : names) {
        if (name == text) return answer;
    }
    return std::nullopt;
}

}  // namespace

// ---- The monkey ----

Monkey::Monkey(std::uint64_t seed) : m_program(std::make_unique<Program>()), m_random(seed) {
    m_program->form.endProgram = [] {};  // Exit is one more event; the run goes on
    // Autosave soon after each change, so its writes run beside the events.
    m_program->form.autosave().setDelay(20);
    m_program->form.show();
    // A second window, so a Disk event can move the focus away from the form and back.
    m_elsewhere.setWindowTitle("Elsewhere");
    m_elsewhere.show();
    QApplication::setActiveWindow(&m_program->form);
}

Monkey::~Monkey() = default;

Event Monkey::next() {
    Form1& form = m_program->form;
    const Controls controls = controlsOf(*m_program);
    // below(0) acts as below(1) and returns 0, so no modulo by zero happens.
    auto below = [this](std::size_t n) {
        return std::size_t(m_random() % std::max<std::size_t>(n, 1));
    };
    auto chance = [this](int percent) { return int(m_random() % 100) < percent; };
    auto oneOf = [&below](const std::vector<std::string>& names) {
        return names[below(names.size())];
    };

    // Everything a user could do now, each with how often a careless user does it.
    struct Candidate {
        double weight;
        Kind kind;
        std::string target;
    };
    std::vector<Candidate> candidates;
    // Only menu items a user could open now become candidates.
    for (const MenuItem& item : kMenuItems) {
        if (!menuReachable(item, form)) continue;
        const std::string name = item.name;
        // New pages now and then, but never so many that the map outgrows a short run.
        if (name == "ADDPAGE" && m_program->document().TextureMap.rows() >= 1024) continue;
        // Into the editor often, out of it now and then, Exit (which ends nothing here) rarely.
        const double weight = name == "EXIT"                                                 ? 0.1
                              : name == "ED_TEXTURE"                                         ? 3
                              : name == "LDWAD"                                              ? 1.5
                              : name == "XTIMAGE" || name == "IMIMAGE" || name == "VWbitmap" ? 0.7
                              : name == "ADDPAGE"                                            ? 0.2
                                                                                             : 1;
        candidates.push_back({weight, Kind::Menu, name});
    }
    // Shortcuts need only the action enabled, not its menu, so Undo and Redo can also come this
    // way.
    for (const char* name : {"UNDO", "REDO"}) {
        if ((form.*menuItem(name)->action)->isEnabled())
            candidates.push_back({1, Kind::Shortcut, name});
    }
    // A surface offers only the mouse kinds it has handlers for; the editor canvas gets more
    // presses, moves and releases.
    for (const auto& [name, s] : controls.surfaces) {
        if (!reachable(s, form)) continue;
        const bool canvas = name == "Frame4.Picture5";
        if (s->onMouseDown) candidates.push_back({canvas ? 5.0 : 2.0, Kind::Press, name});
        if (s->onMouseMove) candidates.push_back({canvas ? 12.0 : 2.0, Kind::Move, name});
        if (s->onMouseUp) candidates.push_back({canvas ? 5.0 : 2.0, Kind::Release, name});
        if (s->onDoubleClick) candidates.push_back({1.0, Kind::DoubleClick, name});
    }
    for (const auto& [name, bar] : controls.bars) {
        if (reachable(bar, form))
            candidates.push_back({name == "Frame3.VScroll1" ? 3.0 : 2.0, Kind::Scroll, name});
    }
    for (const auto& [name, field] : controls.fields) {
        if (reachable(field, form))
            candidates.push_back({name == "Frame4.Text1" ? 3.0 : 1.5, Kind::Type, name});
    }
    for (const auto& [name, button] : controls.buttons) {
        if (reachable(button, form)) candidates.push_back({3, Kind::Click, name});
    }
    candidates.push_back({0.5, Kind::Resize, "window"});
    // Another program changes the loaded file now and then.
    if (!m_program->state.map.documentPath().empty())
        candidates.push_back({0.6, Kind::Disk, "file"});

    double total = 0;
    for (const Candidate& c : candidates) total += c.weight;
    // roll is in [0, total) and is walked down the list. With weights 1, 3 and 0.5, a roll of 2.0
    // passes the first (2.0 >= 1), leaves 1.0, and takes the second. The last candidate is the
    // fallback for a roll that rounding leaves at total.
    double roll = double(m_random() % 1000000) / 1e6 * total;
    const Candidate* chosen = &candidates.back();
    for (const Candidate& c : candidates) {
        if (roll < c.weight) {
            chosen = &c;
            break;
        }
        roll -= c.weight;
    }
    Event e;
    e.kind = chosen->kind;
    e.target = chosen->target;

    // The pick for a dialog: mostly a file of the kind asked for, sometimes anything, or cancel.
    auto pick = [&](const std::vector<std::string>& kind) -> std::string {
        // 8 in 100 picks nothing, a cancelled dialog; 12 in 100 pick any pool name; the rest pick
        // a name of the kind asked for.
        const int roll = int(m_random() % 100);
        if (roll < 8) return {};
        if (roll < 20) return oneOf(m_pool.all);
        return oneOf(kind);
    };
    if (e.target == "LDWAD" || e.target == "XTIMAGE" || e.target == "Frame2.Command1") {
        // Six times in ten only WADs that load, otherwise any WAD, damaged ones included.
        e.pick = pick(chance(60) ? m_pool.goodWads : m_pool.wads);
    } else if (e.target == "LDBITMAP") {
        e.pick = pick(m_pool.bitmaps);
    } else if (e.target == "SVWAD" || e.target == "SVBITMAP" || e.target == "EXTEXTURE") {
        e.pick = pick(m_pool.outputs);
    } else if (e.target == "IMTEXTURE") {
        e.pick = pick(m_pool.textures);
    }
    // Commands that may ask first: mostly discard or cancel, now and then save somewhere. An
    // import into the loaded file asks whether to load it again.
    if (e.target == "Frame2.Command1") {
        e.answer = chance(50) ? "load-again" : "keep";
    } else if (e.target == "LDWAD" || e.target == "EXIT") {
        // discard is listed twice: half discard, a quarter cancel, a quarter save.
        const char* const answers[] = {"discard", "discard", "cancel", "save"};
        e.answer = answers[below(4)];
        // A save may need a file name when the document has none, so one is picked now.
        if (e.answer == "save") e.saveTo = pick(m_pool.outputs);
    } else if (e.target == "LDBITMAP") {
        e.answer = chance(50) ? "yes" : "no";
    } else if (e.kind == Kind::Disk) {
        e.answer = chance(50) ? "load-again" : "keep";
    }
    // A save in place may find the file changed on disk.
    if (e.target == "SAVE" || e.answer == "save") {
        const char* const overwrites[] = {"overwrite", "save-as", "cancel"};
        e.overwrite = overwrites[below(3)];
        if (e.overwrite == "save-as" && e.saveTo.empty()) e.saveTo = pick(m_pool.outputs);
    }

    switch (e.kind) {
        case Kind::Menu:
        case Kind::Shortcut:
        case Kind::Click:
            break;
        case Kind::Disk: {
            // Append and rewrite two in five each, touch one in five. `value` later sets how much
            // is appended or which byte changes.
            const char* const how[] = {"append", "append", "rewrite", "rewrite", "touch"};
            e.text = how[below(std::size(how))];
            e.value = int(below(1 << 20));
            break;
        }
        case Kind::Resize: {
            // Below, at and above the opening size, as far as a large screen goes.
            const int widths[] = {200,  600,  760, Form1::kClientWidth, Form1::kClientWidth + 1,
                                  1000, 1920, 3000};
            const int heights[] = {150,
                                   400,
                                   Form1::kClientHeight - 1,
                                   Form1::kClientHeight,
                                   Form1::kClientHeight + 1,
                                   800,
                                   1080,
                                   2000};
            e.x = widths[below(std::size(widths))];
            e.y = heights[below(std::size(heights))];
            break;
        }
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::DoubleClick: {
            const toolkit::PictureSurface& s = *find(controls.surfaces, e.target);
            // 65 in 100 inside the surface (a fifth of those at half a pixel), 17 on an edge, 10
            // far outside, and the rest anywhere from 20 before to 20 past it. For a size of 100
            // the edges are -1, 0, 99, 100 and 101.
            auto coordinate = [&](int size) -> double {
                const int where = int(m_random() % 100);
                if (where < 65)
                    return double(below(std::size_t(std::max(size, 1)))) + (chance(20) ? 0.5 : 0);
                if (where < 82) {
                    const int edges[] = {-1, 0, size - 1, size, size + 1};
                    return edges[below(5)];
                }
                if (where < 92) {
                    const double far[] = {-1e9, -1e6, -40000, -33000, 33000, 40000, 1e6, 1e9};
                    return far[below(8)];
                }
                return (double(m_random() % 1000000) / 1e6) * (size + 40) - 20;
            };
            e.x = coordinate(s.innerWidth());
            e.y = coordinate(s.innerHeight());
            if (e.kind == Kind::Move) {
                // Button masks while moving: mostly 1, sometimes none, sometimes combinations.
                const int held[] = {1, 1, 1, 1, 0, 0, 2, 3, 4, 5, 7};
                e.button = held[below(std::size(held))];
            } else {
                const int buttons[] = {1, 1, 1, 1, 1, 2, 2, 4, 0};
                e.button = buttons[below(std::size(buttons))];
            }
            break;
        }
        case Kind::Scroll: {
            const toolkit::ScrollBar& bar = *find(controls.bars, e.target);
            // Min may be above Max, so the range is taken from both ends.
            const int lo = std::min(bar.Min(), bar.Max()), hi = std::max(bar.Min(), bar.Max());
            const int how = int(m_random() % 100);
            // 50 in 100 inside the range, 10 at Min, 10 at Max, 10 just outside, 8 at the 16-bit
            // limits, and the rest one small or large step from the current value.
            if (how < 50) {
                e.value = lo + int(below(std::size_t(hi - lo + 1)));
            } else if (how < 60) {
                e.value = bar.Min();
            } else if (how < 70) {
                e.value = bar.Max();
            } else if (how < 80) {
                e.value = chance(50) ? lo - 1 : hi + 1;
            } else if (how < 88) {
                e.value = chance(50) ? -32768 : 32767;
            } else {
                const int steps[] = {-1, 1, -bar.LargeChange(), bar.LargeChange()};
                e.value = bar.Value() + steps[below(4)];
            }
            // Kept in 16-bit range, since apply sets the bar from an int16_t.
            e.value = std::clamp(e.value, -32768, 32767);
            break;
        }
        case Kind::Type: {
            const int how = int(m_random() % 100);
            if (how < 45) {
                e.text = kTexts[below(std::size(kTexts))];
            } else if (how < 80) {
                // A texture number or field value in range, the common case.
                const int n = std::max(m_program->document().NumTextures, 1);
                // Up to the texture count (at most 40000), or below 300.
                e.text = std::to_string(chance(50) ? int(below(std::size_t(std::min(n, 40000))))
                                                   : int(below(300)));
            } else if (how < 90) {
                // A decimal such as "123.45".
                e.text = std::to_string(int(below(2000))) + "." + std::to_string(int(below(100)));
            } else {
                const char* const units[] = {"9", "0", "1234567890", "ab", "-", ".5", " "};
                e.text = units[below(std::size(units))];
                const int counts[] = {40, 300, 5000, 40000};
                // A unit repeated up to 40000 times, so "1234567890" becomes a text of 400000
                // characters.
                e.repeat = counts[below(4)];
            }
            break;
        }
    }
    return e;
}

// Queues the answers and paths the event's dialogs will take, runs the event, lets Qt work through
// the queued events, and then checks the window. The counts taken first mark which messages,
// requests and questions are this event's own.
std::string Monkey::apply(const Event& e) {
    Program& p = *m_program;
    Form1& form = p.form;
    const Controls controls = controlsOf(p);
    const std::size_t messagesBefore = p.dialogs.messages.size();
    const std::size_t requestsBefore = p.dialogs.requests.size();
    const std::size_t questionsBefore = p.dialogs.questions.size();
    const bool modifiedBefore = p.state.map.modified();
    // The RAW commands work on the file chosen: the loaded document must come through them as it
    // was, but for an import into its own file that the user chose to load again.
    const bool raw = e.target == "XTIMAGE" || e.target == "Frame2.Command1";
    const bool hadDocument = p.state.map.hasDocument();
    std::optional<WadDocument> documentBefore;
    // A copy of the document, made only for RAW commands with a document loaded, to compare with
    // afterwards.
    if (raw && hadDocument) documentBefore = p.document();
    // Cleared so that answers or paths left from the previous event cannot answer this one.
    p.dialogs.paths.clear();
    p.dialogs.answers.clear();
    const std::string& own = p.state.map.documentPath();
    // Queued in order: the answer to the first question, then the overwrite answer, then the
    // picked file.
    if (const std::optional<Answer> answer = answerNamed(e.answer)) {
        p.dialogs.answers.push_back(*answer);
        // Save asks for a file only when the document has none on disk.
        if (*answer == Answer::Save &&
            (own.empty() || !QFileInfo::exists(QString::fromStdString(own))))
            p.dialogs.paths.push_back(e.saveTo.empty() ? std::string() : m_pool.path(e.saveTo));
    }
    // Save asks before it writes over the file another program changed; "Save As..." asks for a
    // name.
    if (const std::optional<Answer> answer = answerNamed(e.overwrite)) {
        p.dialogs.answers.push_back(*answer);
        if (*answer == Answer::SaveAs && m_diskDiffers &&
            QFileInfo::exists(QString::fromStdString(own)))
            p.dialogs.paths.push_back(e.saveTo.empty() ? std::string() : m_pool.path(e.saveTo));
    }
    if (!e.pick.empty()) p.dialogs.paths.push_back(m_pool.path(e.pick));
    // Kept to compare with what is left in the queue after the event.
    const std::vector<std::string> offered(p.dialogs.paths.begin(), p.dialogs.paths.end());
    const FileStamp stampBefore = p.state.map.fileStamp();
    bool saveWad = false;

    QString typed;
    if (e.kind == Kind::Type) {
        std::string text;
        // The text is repeated `repeat` times before being set, for example "9" five thousand
        // times.
        for (int i = 0; i < e.repeat; ++i) text += e.text;
        typed = QString::fromStdString(text);
    }
    // onEventStart and onEventEnd bracket the event even when a case returns early or throws.
    struct During {
        Monkey& m;
        explicit During(Monkey& monkey) : m(monkey) {
            if (m.onEventStart) m.onEventStart();
        }
        ~During() {
            if (m.onEventEnd) m.onEventEnd();
        }
    };
    try {
        {
            During during(*this);
            switch (e.kind) {
                case Kind::Menu:
                case Kind::Shortcut: {
                    const MenuItem* item = menuItem(e.target);
                    if (!item) return "unknown target: " + e.target;
                    // A shortcut needs only its action; a menu item needs its menu open as well.
                    const bool can = e.kind == Kind::Menu ? menuReachable(*item, form)
                                                          : (form.*item->action)->isEnabled();
                    if (can) {
                        (form.*item->action)->trigger();
                        // Only Save WAD As is later loaded back to check the file.
                        saveWad = item->action == &Form1::SVWAD;
                    }
                    break;
                }
                case Kind::Press:
                case Kind::Move:
                case Kind::Release:
                case Kind::DoubleClick: {
                    toolkit::PictureSurface* s = find(controls.surfaces, e.target);
                    if (!s) return "unknown target: " + e.target;
                    if (reachable(s, form) && handlerFor(*s, e.kind))
                        handlerFor(*s, e.kind)(e.button, e.x, e.y);
                    break;
                }
                case Kind::Scroll: {
                    toolkit::ScrollBar* bar = find(controls.bars, e.target);
                    if (!bar) return "unknown target: " + e.target;
                    if (reachable(bar, form))
                        bar->setValue(std::int16_t(std::clamp(e.value, -32768, 32767)));
                    break;
                }
                case Kind::Type: {
                    toolkit::TextField* field = find(controls.fields, e.target);
                    if (!field) return "unknown target: " + e.target;
                    if (reachable(field, form)) field->setText(typed);
                    break;
                }
                case Kind::Click: {
                    QPushButton* button = find(controls.buttons, e.target);
                    if (!button) return "unknown target: " + e.target;
                    if (reachable(button, form)) button->click();
                    break;
                }
                case Kind::Resize:
                    // Adds the frame around the client area to the wanted client size. With a
                    // 20-pixel wider frame, x = 1000 makes the window 1020 wide.
                    form.resize(form.size() + QSize(int(e.x), int(e.y)) - form.clientSize());
                    break;
                case Kind::Disk:
                    if (std::string what = changeDiskFile(e); !what.empty()) return what;
                    break;
            }
        }
        // What a user would see before the next event: queued repaints happen.
        QCoreApplication::processEvents();
    } catch (const std::exception& error) {
        return std::string("an exception left the window: ") + error.what();
    } catch (...) {
        return "an exception left the window";
    }
    // Counted as saved when Save WAD As was triggered, asked for a file, had a pick, and showed no
    // message.
    const bool saved = saveWad && p.dialogs.requests.size() > requestsBefore && !e.pick.empty() &&
                       p.dialogs.messages.size() == messagesBefore;
    // The paths the event's dialogs chose: the user's own choice of a file to write.
    const std::vector<std::string> chosen(
        offered.begin(),
        offered.end() - std::ptrdiff_t(std::min(offered.size(), p.dialogs.paths.size())));
    if (std::string what = checkDiskFile(stampBefore, questionsBefore, chosen); !what.empty())
        return what;
    if (raw) {
        bool askedReload = false;
        // A reload question is known by the end of its text.
        for (std::size_t i = questionsBefore; i < p.dialogs.questions.size(); ++i)
            askedReload =
                askedReload || p.dialogs.questions[i].ends_with("changed on disk. Load it again?");
        if (!hadDocument && p.state.map.hasDocument()) return "a RAW command loaded a document";
        // The document may change only when the user was asked to load it again and said yes.
        const bool reloaded = askedReload && e.answer == "load-again";
        if (documentBefore && !reloaded) {
            if (!(p.document() == *documentBefore))
                return "a RAW command on " + e.pick + " changed the loaded document";
            // The modified mark may only turn on, and only when the reload question was asked.
            if (p.state.map.modified() != (modifiedBefore || askedReload))
                return "a RAW command changed the loaded document's modified mark";
        }
    }
    // Whatever the event did not use is dropped before the checks.
    p.dialogs.paths.clear();
    p.dialogs.answers.clear();
    return check(messagesBefore, e, saved, modifiedBefore, questionsBefore);
}

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent fails when either path is missing; then only equal strings count as the same
    // file.
    return a == b || (std::filesystem::equivalent(a, b, error) && !error);
}

}  // namespace

// Another program writes the document's file while the window is in the back; then the user
// comes back to the window, which may ask whether to load it again.
std::string Monkey::changeDiskFile(const Event& e) {
    Program& p = *m_program;
    const std::string path = p.state.map.documentPath();
    // With no document, no path or no regular file, the event does nothing.
    if (!p.state.map.hasDocument() || path.empty() ||
        !QFileInfo(QString::fromStdString(path)).isFile())
        return {};
    QApplication::setActiveWindow(&m_elsewhere);
    QCoreApplication::processEvents();
    Bytes bytes = readFile(path);
    if (e.text == "touch") {
        // Touch moves the file's time 1 to 100 seconds forward and leaves its bytes, so the disk
        // file is not marked as different.
        std::filesystem::last_write_time(
            path, std::filesystem::last_write_time(path) + std::chrono::seconds(1 + e.value % 100));
    } else {
        if (e.text == "append" || bytes.empty()) {
            // Appends 1 to 64 bytes, each the second byte of `value`: for value 300, 45 bytes of
            // 1.
            bytes.insert(bytes.end(), std::size_t(1 + e.value % 64), std::uint8_t(e.value >> 8));
        } else {
            // The last bytes: the map or the tail, so the file still loads.
            const std::size_t at =
                bytes.size() - 1 - std::size_t(e.value) % std::min<std::size_t>(bytes.size(), 4096);
            bytes[at] ^= std::uint8_t(0x5A);
        }
        writeFile(path, bytes);
        // The written bytes are kept, so later checks can tell whether something wrote over them.
        m_foreign = ForeignChange{path, bytes};
        m_diskDiffers = true;
    }
    // Activating the form again is the user coming back, which is when the window may ask about
    // the file.
    QApplication::setActiveWindow(&p.form);
    QCoreApplication::processEvents();
    return {};
}

// After each event: a file another program changed holds the other program's bytes unless the
// user chose to write over it (Overwrite, or that file chosen in a dialog), and only a file that
// differs from the document's is asked about.
std::string Monkey::checkDiskFile(const FileStamp& stampBefore, std::size_t questionsBefore,
                                  const std::vector<std::string>& chosen) {
    Program& p = *m_program;
    // The questions this event asked, with their kinds and answers.
    const std::size_t answered = std::min(p.dialogs.kinds.size(), p.dialogs.given.size());
    bool overwriteAnswered = false;
    for (std::size_t i = questionsBefore; i < answered; ++i) {
        if (p.dialogs.kinds[i] != QuestionKind::OverwriteSaveAsCancel) continue;
        // An overwrite question is wrong whenever the disk file still holds what was loaded.
        if (!m_diskDiffers) return "asked before overwriting a file that holds what was loaded";
        overwriteAnswered = overwriteAnswered || p.dialogs.given[i] == Answer::Overwrite;
    }
    bool chosenOwn = false;
    for (const std::string& path : chosen) {
        chosenOwn = chosenOwn || (!p.state.map.documentPath().empty() &&
                                  sameFile(path, p.state.map.documentPath()));
    }
    if (m_foreign) {
        bool chosenForeign = false;
        for (const std::string& path : chosen)
            chosenForeign = chosenForeign || sameFile(path, m_foreign->path);
        const bool exists = QFileInfo::exists(QString::fromStdString(m_foreign->path));
        // The other program's bytes are gone, so this event wrote or removed the file. That is
        // allowed only after Overwrite or when the file was chosen in a dialog. Either way, the
        // change is forgotten afterwards.
        if (!exists || readFile(m_foreign->path) != m_foreign->bytes) {
            if (!overwriteAnswered && !chosenForeign)
                return "a save wrote over " + m_foreign->path +
                       ", which another program had changed, without asking";
            m_foreign.reset();
        }
    }
    // Loaded or saved anew: the document's file is what it holds, but for a recovered copy, which
    // holds what its file was when it was loaded. An import into the file differs from it.
    if (!(p.state.map.fileStamp() == stampBefore)) {
        m_foreign.reset();
        m_diskDiffers = false;
        // A recovered copy holds the loaded file's old state, so the file on disk counts as
        // different.
        for (std::size_t i = questionsBefore; i < answered; ++i) {
            if (p.dialogs.kinds[i] == QuestionKind::RecoverDiscard &&
                p.dialogs.given[i] == Answer::Recover)
                m_diskDiffers = true;
        }
    }
    // A file chosen in a dialog and written (an import into it, a bitmap saved over it) is no
    // longer what the document was loaded from.
    if (chosenOwn && p.state.map.fileStamp() == stampBefore) m_diskDiffers = true;
    return {};
}

// Checks the invariants every event must leave: map and surface agree, table and map sizes match
// their counts, at most one panel shows, and the command and title states follow the document. It
// also checks the history, the questions asked and a saved WAD's content.
std::string Monkey::check(std::size_t messagesBefore, const Event& event, bool saved,
                          bool modifiedBefore, std::size_t questionsBefore) {
    Program& p = *m_program;
    const WadDocument& d = p.document();
    if (!p.state.map.surfaceMatchesMap()) return "MapSurface differs from TextureMap";
    if (!p.form.autosave().snapshotAgrees())
        return "the autosave's snapshot differs from the map where no change was marked";
    // A negative count expects an empty table.
    if (d.Textures.size() != std::size_t(std::max(d.NumTextures, 0)))
        return "the table has " + std::to_string(d.Textures.size()) + " records for NumTextures " +
               std::to_string(d.NumTextures);
    if (d.TextureMap.byteCount() != std::size_t(std::max(d.MapBytes, 0)))
        return "the map has " + std::to_string(d.TextureMap.byteCount()) + " bytes for MapBytes " +
               std::to_string(d.MapBytes);
    int shown = 0;
    for (QGroupBox* panel : p.form.panels()) shown += panel->isHidden() ? 0 : 1;
    if (shown > 1) return std::to_string(shown) + " panels show at once";
    if (documentCommands(p.form) == DocumentCommands::Mixed)
        return "the document commands are partly on";
    if (p.form.UNDO->isEnabled() != p.state.map.canUndo() ||
        p.form.REDO->isEnabled() != p.state.map.canRedo())
        return "Undo or Redo is on while there is nothing to take back, or off while there is";
    // Give Texture Own Pixels must be on exactly when the editor shows and its texture shares
    // pixels with another record.
    const bool sharing =
        !p.form.Frame4->isHidden() &&
        countSharingRecords(d.Textures, p.state.editor.CurrentTexture(), d.TextureMap.rows()) > 0;
    if (p.form.OWNPIXELS->isEnabled() != sharing)
        return "Give Texture Own Pixels is on for a texture that shares nothing, or off for one "
               "that "
               "does";
    if (!p.form.Frame4->isHidden()) {
        const std::string shown = editorShowsTextureAfresh(p, false);
        if (!shown.empty()) return "the editor shows other than the texture afresh: " + shown;
        const EditorControls& c = p.controls;
        // The canvas sits at minus the scroll values; HScroll1 at 40 puts its left at -40.
        if (c.Picture5->left() != -c.HScroll1->Value() || c.Picture5->top() != -c.VScroll2->Value())
            return "the canvas is not where its scroll bars say (canvas at " +
                   std::to_string(c.Picture5->left()) + ", " + std::to_string(c.Picture5->top()) +
                   "; bars at " + std::to_string(c.HScroll1->Value()) + ", " +
                   std::to_string(c.VScroll2->Value()) + ")";
    }
    if (std::string history = checkHistory(); !history.empty()) return history;
    const MapModel& model = p.state.map;
    if (p.form.isWindowModified() != (model.hasDocument() && model.modified()))
        return "the title's modified mark differs from the document";
    // The title is exactly "Vellumor" when no document is loaded, and something else when one is.
    if ((p.form.windowTitle() == "Vellumor") == model.hasDocument())
        return "the title does not say whether a document is loaded";
    for (std::size_t i = questionsBefore; i < p.dialogs.questions.size(); ++i) {
        if (p.dialogs.questions[i].starts_with("Save changes") && !modifiedBefore)
            return "asked to save a document that had no changes";
    }
    // Cancelled after a question was asked, the document must still be marked modified.
    if (event.answer == "cancel" && p.dialogs.questions.size() > questionsBefore &&
        !model.modified())
        return "a cancelled question let the modified document go";
    for (std::size_t i = messagesBefore; i < p.dialogs.messages.size(); ++i) {
        if (p.dialogs.messages[i].empty()) return "an empty message";
    }
    if (saved) {
        WadDocument back;
        std::string namesNote;
        const FileResult read = readWadWithNames(m_pool.path(event.pick), back, namesNote);
        if (!read.isDone()) return "the saved WAD does not load: " + read.reason;
        // The names file says the same, line for line, though a line that fitted no texture may
        // fit the table it is read with now (after the RAW commands read another table).
        if (namesLines(back) != namesLines(d)) return "the saved names load back otherwise";
        // The names were compared line by line above, so the name fields are copied over before
        // the whole document is compared.
        back.TextureNames = d.TextureNames;
        back.KeptNameLines = d.KeptNameLines;
        if (!(back == d)) return "the saved WAD loads back other than the document";
    }
    return {};
}

// Undoing every step the history holds, worked out on a copy so that the window is left as it
// is, must give back the table and the map the history started with.
std::string Monkey::checkHistory() {
    const MapModel& model = m_program->state.map;
    const History& history = model.history();
    const WadDocument& d = m_program->document();
    if (model.strokeUnderWay()) return {};  // its step is not in the history yet
    // An empty history marks where the next changes start; that state is kept as the start to
    // return to.
    if (history.undoCount() == 0 && !history.canRedo()) {
        m_start = Start{d.Textures, d.MapBytes, d.TextureMap};
        return {};
    }
    // With no recorded start, or a history that lost steps, there is nothing to compare.
    if (!m_start || !history.complete()) return {};
    Start state{d.Textures, d.MapBytes, d.TextureMap};
    const std::deque<Step>& steps = history.undoSteps();
    // Steps are undone from the back of the list to the front, each writing back what it holds.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        switch (step->kind) {
            case Step::Kind::Pixels:
            case Step::Kind::Placement: {
                if (step->kind == Step::Kind::Placement) {
                    state.table.at(std::size_t(step->texture)) = step->record;
                }
                const PixelRect& a = step->area;
                // The stored pixels are the rectangle's rows, `width` pixels each, copied back row
                // by row.
                const std::size_t width = std::size_t(a.right - a.left);
                if (a.bottom > state.map.rows()) return "an undo step lies outside its map";
                for (int y = a.top; y < a.bottom; ++y) {
                    const RgbTriple* from = step->pixels.data() + std::size_t(y - a.top) * width;
                    std::copy(from, from + width, state.map.row(y) + a.left);
                }
                break;
            }
            case Step::Kind::Record:
                state.table.at(std::size_t(step->texture)) = step->record;
                break;
            case Step::Kind::Map:
                state.map = step->map;
                state.mapBytes = step->mapBytes;
                break;
        }
    }
    // The table, the map size and the map must all match the start.
    if (state.table != m_start->table || state.mapBytes != m_start->mapBytes ||
        !(state.map == m_start->map))
        return "undoing every step does not give back the document the history started with";
    return {};
}

// A fresh Monkey replays the events in order and returns the first failure with its index. apply
// draws no random numbers, so the seed plays no part.
std::optional<Failure> replay(const std::vector<Event>& events) {
    Monkey monkey;
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::string what = monkey.apply(events[i]);
        if (!what.empty()) return Failure{i, std::move(what)};
    }
    return std::nullopt;
}

}  // namespace vellumor::testing::monkey
