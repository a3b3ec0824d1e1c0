// Helper of the real-display test: writes the WADs it opens and checks screenshots of the real
// X screen against what the program must show there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "support/files.h"

using namespace vellumor;

namespace {

// Every map pixel tells where it is: red the column, green the row's low byte, blue 64 plus its
// high byte, so a screenshot shows which rows are in view.
RgbTriple mapColour(int x, int y) {
    return {std::uint8_t(x), std::uint8_t(y & 255), std::uint8_t(64 + (y >> 8))};
}

testing::Bytes displayWad(int rows) {
    testing::WadFields fields;
    // Texture 0: 64 x 64 at (16, 16); 1: 24 x 40 at (130, 276); 2: 90 x 50 at (150, 10).
    const TextureRecord records[] = {{16, 16, 0, 255, 63, 255, 63},
                                     {130, 20, 1, 255, 23, 255, 39},
                                     {150, 10, 0, 255, 89, 255, 49}};
    fields.numTextures = 3;
    fields.textures.assign(std::begin(records), std::end(records));
    fields.mapBytes = rows * TextureMap::kRowBytes;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < TextureMap::kWidth; ++x) {
            const RgbTriple c = mapColour(x, y);
            fields.map.insert(fields.map.end(), {c.R, c.G, c.B});
        }
    }
    return testing::wadBytes(fields);
}

int usage() {
    std::fprintf(stderr,
                 "usage: vellumor-display-check make-wad PATH ROWS\n"
                 "       vellumor-display-check shot PATH.png\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "make-wad" && argc == 4) {
        testing::writeFile(argv[2], displayWad(std::atoi(argv[3])));
        return 0;
    }
    QApplication app(argc, argv);
    if (command == "shot" && (argc == 3 || argc == 7)) {
        QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (argc == 7)
            shot = shot.copy(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                             std::atoi(argv[6]));
        return shot.save(argv[2]) ? 0 : 1;
    }
    return usage();
}
