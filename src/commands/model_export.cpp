// SPDX-License-Identifier: MIT
#include "commands/model_export.h"

#include <QFileInfo>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "document/file_io.h"
#include "imaging/bitmap_file.h"

namespace vellumor {

namespace {

std::string withExtension(const std::string& objPath, const char* extension) {
    // A dot counts only after the last '/', so "maps.v2/ship" gets ".mtl" appended instead of
    // losing the folder name; "out/ship.obj" becomes "out/ship.mtl".
    const std::size_t slash = objPath.find_last_of('/');
    const std::size_t dot = objPath.find_last_of('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? objPath.substr(0, dot) : objPath) + extension;
}

std::string fileName(const std::string& path) {
    // Only the last path component is taken, for the names written into the OBJ and MTL texts,
    // which point at files beside them.
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// Shortest text that reads back as the same double ("12", "0.0625").
std::string number(double value) {
    char text[32];
    // to_chars without a precision writes the shortest text that reads back exactly; 32 characters
    // hold any double, so the error is not checked.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    (void)error;
    return std::string(text, end);
}

}  // namespace

ModelFiles modelFiles(const std::string& objPath) {
    // The three files share the OBJ path's stem and folder.
    return {objPath, withExtension(objPath, ".mtl"), withExtension(objPath, ".png")};
}

int findObject(const WadObjects& objects, const std::string& label) {
    // The label must be two words, a kind and a number, as in "Movable 12". Case is ignored for
    // the kind; a third word or any other kind gives -1.
    std::istringstream words(label);
    std::string kind, digits, rest;
    words >> kind >> digits >> rest;
    for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!rest.empty() || (kind != "movable" && kind != "static")) return -1;
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The digits must be present and wholly consumed: "12x" and "" both give -1, and so does a
    // number too large for 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
    const ObjectKind wanted = kind == "movable" ? ObjectKind::Movable : ObjectKind::Static;
    // The first object of that kind and number wins; its index in the list is returned.
    for (std::size_t i = 0; i < objects.objects().size(); ++i) {
        const WadObject& object = objects.objects()[i];
        if (object.kind == wanted && object.number == number) return int(i);
    }
    return -1;
}

std::string modelObjText(const ObjectModel& model, const WadObject& object,
                         const std::vector<TextureRecord>& table, int rows,
                         const std::string& mtlName) {
    std::string out = "# " + modelTitle(object) + "\n# rest pose; the file's units, y up\n";
    out += "mtllib " + mtlName + "\no " + objectLabel(object) + "\n";
    // OBJ indices start at 1 and run across the whole file, so vertexBase and placeBase keep
    // growing from mesh to mesh instead of restarting.
    std::size_t vertexBase = 1, placeBase = 1;
    // Starting at -1 makes the first polygon always write a usemtl line.
    int material = -1;  // 0: "map", 1: "blended"
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMesh& mesh = model.meshes[m];
        out += "g mesh_" + std::to_string(m) + "\n";
        for (const ModelPoint& v : mesh.vertices) {
            out += "v " + number(v.x) + ' ' + number(v.y) + ' ' + number(v.z) + '\n';
        }
        for (const ModelPolygon& polygon : mesh.polygons) {
            const std::size_t record = std::size_t(polygon.record());
            // A record past the end of the table gets a default TextureRecord, so the polygon
            // still gets one texture coordinate per corner and the indices stay in step.
            const TextureRecord entry = record < table.size() ? table[record] : TextureRecord{};
            const auto corners = textureCorners(polygon, entry);
            for (int corner = 0; corner < polygon.cornerCount(); ++corner) {
                const MapPoint p = corners[std::size_t(corner)];
                // u is the map column over the map width; v is flipped because OBJ's v runs upward
                // while the map's rows run downward.
                out += "vt " + number(p.x / kMapWidth) + ' ' + number(1 - p.y / rows) + '\n';
            }
        }
        // The polygons are walked again in the same order as the vt lines above, so placeBase,
        // counting one per corner, names exactly the coordinate written for that corner.
        for (const ModelPolygon& polygon : mesh.polygons) {
            const int wanted = polygon.semiTransparent() ? 1 : 0;
            // usemtl is written only when the kind changes, so a run of polygons of one kind
            // shares a single line.
            if (wanted != material) {
                material = wanted;
                out += wanted ? "usemtl blended\n" : "usemtl map\n";
            }
            out += 'f';
            for (int corner = 0; corner < polygon.cornerCount(); ++corner) {
                // The corner indices are local to the mesh; vertexBase turns them into file-wide
                // vertex numbers.
                out += ' ' + std::to_string(vertexBase + polygon.corners[std::size_t(corner)]) +
                       '/' + std::to_string(placeBase++);
            }
            out += '\n';
        }
        // placeBase needs no step here: it already moved on by one for each corner written.
        vertexBase += mesh.vertices.size();
    }
    return out;
}

std::string modelMtlText(const std::string& pngName) {
    // Both materials use the same PNG; the only difference is that blended is half transparent (d
    // 0.5).
    return "# the texture map; magenta (255, 0, 255) texels are transparent\n"
           "newmtl map\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\nmap_Kd " +
           pngName +
           "\n\n"
           "# semi-transparent polygons\n"
           "newmtl blended\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nd 0.5\nillum 1\nmap_Kd " +
           pngName + "\n";
}

FileResult ExportModel(const MapModel& map, int object, const std::string& objPath) {
    const ModelFiles files = modelFiles(objPath);
    const ObjectModel model = readObjectModel(map.document().WadTail, map.objects(), object);
    if (!model.valid()) {
        const auto& list = map.objects().objects();
        // The index is checked before use, since an invalid model may come from an object number
        // outside the list; such a failure names no file.
        const std::string name = object >= 0 && std::size_t(object) < list.size()
                                     ? objectLabel(list[std::size_t(object)])
                                     : "the object";
        return FileResult::failed({}, name + " has no model: " + model.reason);
    }
    const Bitmap* surface = map.surfacePixels();
    const int rows = map.document().TextureMap.rows();
    // A missing map fails here, before any file is written.
    if (!surface || rows <= 0) return FileResult::failed(objPath, "no texture map is loaded");
    const std::string obj = modelObjText(model, map.objects().objects()[std::size_t(object)],
                                         map.document().Textures, rows, fileName(files.mtl));
    const std::string mtl = modelMtlText(fileName(files.png));
    // The PNG is written first and on its own; if it fails, the OBJ and MTL files are not written
    // at all.
    const FileResult png = saveMapPng(files.png, *surface, rows);
    if (!png.isDone()) return png;
    // The blocks point into `obj` and `mtl`, which stay alive until the write below returns.
    const auto bytes = [](const std::string& text) {
        return ByteBlock(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const ByteBlock objParts[] = {bytes(obj)};
    const ByteBlock mtlParts[] = {bytes(mtl)};
    const FileParts both[] = {{files.obj, objParts}, {files.mtl, mtlParts}};
    // Both text files go to writeFilesAtomically in one call, each as a single part.
    return writeFilesAtomically(both);
}

}  // namespace vellumor
