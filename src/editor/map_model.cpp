#include "editor/map_model.h"

#include <algorithm>
#include <utility>

#include "imaging/surface_operations.h"

namespace vellumor {

MapModel::MapModel(Gdi& gdi, std::string templatePath)
    : m_gdi(gdi), m_templatePath(std::move(templatePath)) {}

MapModel::~MapModel() {
    m_image.release(m_gdi);
}

const Bitmap* MapModel::surfacePixels() const {
    return m_gdi.bitmap(m_image.MapBitmap());
}

void MapModel::buildSurface(const TextureMap& map, int rows) {
    m_image.buildFrom(map, rows, m_gdi, m_templatePath);
}

void MapModel::replaceDocument(WadDocument document) {
    buildSurface(document.TextureMap, rowsForMapBytes(document.MapBytes));
    m_document = std::move(document);
    notifyReplaced();
}

void MapModel::replaceImageData(WadDocument front) {
    buildSurface(front.TextureMap, rowsForMapBytes(front.MapBytes));
    m_document.WadVersion = front.WadVersion;
    m_document.NumTextures = front.NumTextures;
    m_document.Textures = std::move(front.Textures);
    m_document.MapBytes = front.MapBytes;
    m_document.TextureMap = std::move(front.TextureMap);
    notifyReplaced();
}

void MapModel::replaceMap(TextureMap map) {
    buildSurface(map, map.rows());
    m_document.MapBytes = std::int32_t(map.rows()) * kMapRowBytes;
    m_document.TextureMap = std::move(map);
    notifyReplaced();
}

PixelRect MapModel::fill(const PixelRect& area, RgbTriple colour) {
    TextureMap& map = m_document.TextureMap;
    Bitmap* surface = m_gdi.bitmap(m_image.MapBitmap());
    const int surfaceRows = surface ? surface->height() : 0;
    const PixelRect clipped{std::max(area.left, 0), std::max(area.top, 0),
                            std::min(area.right, kMapWidth),
                            std::min({area.bottom, map.rows(), surfaceRows})};
    if (clipped.empty()) return {};
    const std::uint8_t bgr[3] = {colour.B, colour.G, colour.R};
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        RgbTriple* mapRow = map.row(y);
        std::uint8_t* surfaceRow = surface->row(y);
        for (int x = clipped.left; x < clipped.right; ++x) {
            mapRow[x] = colour;
            std::copy(bgr, bgr + 3, surfaceRow + std::size_t(x) * 3);
        }
    }
    for (Listener* listener : m_listeners) listener->mapPixelsChanged(clipped);
    return clipped;
}

void MapModel::setRecord(int index, const TextureRecord& record) {
    if (index < 0 || std::size_t(index) >= m_document.Textures.size()) return;
    m_document.Textures[std::size_t(index)] = record;
    for (Listener* listener : m_listeners) listener->recordChanged(index);
}

void MapModel::setTextureGroup(int index, const std::string& group) {
    if (index >= 0 && std::size_t(index) < m_document.TextureNames.size()) {
        m_document.TextureNames[std::size_t(index)].Group = group;
    }
}

void MapModel::setTextureName(int index, const std::string& name) {
    if (index >= 0 && std::size_t(index) < m_document.TextureNames.size()) {
        m_document.TextureNames[std::size_t(index)].Name = name;
    }
}

void MapModel::addListener(Listener* listener) {
    m_listeners.push_back(listener);
}

void MapModel::removeListener(Listener* listener) {
    std::erase(m_listeners, listener);
}

void MapModel::notifyReplaced() {
    for (Listener* listener : m_listeners) listener->mapReplaced();
}

bool MapModel::surfaceMatchesMap() const {
    const TextureMap& map = m_document.TextureMap;
    const Bitmap* surface = surfacePixels();
    if (!surface) return map.empty();
    if (surface->width() != kMapWidth || surface->height() < map.rows()) return false;
    for (int y = 0; y < map.rows(); ++y) {
        const auto* from = reinterpret_cast<const std::uint8_t*>(map.row(y));
        const std::uint8_t* to = surface->row(y);
        for (int i = 0; i < kMapRowBytes; i += 3) {
            if (from[i] != to[i + 2] || from[i + 1] != to[i + 1] || from[i + 2] != to[i]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace vellumor
