// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "document/file_result.h"
#include "editor/map_model.h"
#include "editor/object_model.h"

namespace vellumor {

// The files a model is written to: the OBJ named, and beside it the same name with ".mtl" and
// ".png" in place of ".obj".
struct ModelFiles {
    std::string obj, mtl, png;
};
ModelFiles modelFiles(const std::string& objPath);

// The object named by `label` ("movable 12", "static 3", any case and spacing): its index in
// `objects`, or -1 when there is no such object.
int findObject(const WadObjects& objects, const std::string& label);

// The OBJ text of `model` in the rest pose: one vertex per mesh vertex, one texture place per
// polygon corner (u = x / 256, v = 1 - y / rows on the map), one face per polygon in the file's
// order, a group per mesh; semi-transparent polygons take the material "blended".
std::string modelObjText(const ObjectModel& model, const WadObject& object,
                         const std::vector<TextureRecord>& table, int rows,
                         const std::string& mtlName);
std::string modelMtlText(const std::string& pngName);

// Writes object `object` of the loaded document as an OBJ at `objPath` with its MTL and the
// map as a PNG beside it. An object without a model fails, with no path, saying why; nothing is
// written then.
FileResult ExportModel(const MapModel& map, int object, const std::string& objPath);

}  // namespace vellumor
