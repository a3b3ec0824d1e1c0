// SPDX-License-Identifier: MIT
#include "ui/model_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellumor {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

void ModelCamera::frame(const std::pair<ModelPoint, ModelPoint>& box) {
    const auto& [low, high] = box;
    // The target is the centre of the box, halfway between its low and high corners on each axis.
    m_target = QVector3D(float((low.x + high.x) / 2), float((low.y + high.y) / 2),
                         float((low.z + high.z) / 2));
    const double dx = high.x - low.x, dy = high.y - low.y, dz = high.z - low.z;
    // Half the box's diagonal, never below 1, so that the distance and the clip planes stay above
    // 0 for a flat or empty box.
    m_radius = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) / 2, 1.0);
    // The bounding sphere fits the narrower field (the view may be wider than high or not), with
    // a margin.
    m_distance = m_radius / std::sin(radians(kFieldOfView / 2)) * 1.1;
    // Framing also resets the angle to the fields' starting yaw and pitch.
    m_yaw = 30;
    m_pitch = 20;
}

void ModelCamera::turn(double dx, double dy) {
    // Half a degree per dragged pixel, a drag to the right lowering the yaw; fmod keeps the yaw
    // between -360 and 360.
    m_yaw = std::fmod(m_yaw - dx * 0.5, 360.0);
    // Held within 89 degrees so that the view direction never lines up with the up vector that
    // lookAt is given.
    m_pitch = std::clamp(m_pitch + dy * 0.5, -89.0, 89.0);
}

void ModelCamera::move(double dx, double dy, double height) {
    // A pixel at the target's depth covers this much of the model.
    const double perPixel =
        2 * m_distance * std::tan(radians(kFieldOfView / 2)) / std::max(height, 1.0);
    const QMatrix4x4 view = viewMatrix();
    // The view matrix's first two rows are the camera's right and up axes in model space, so the
    // target moves in the plane facing the camera.
    const QVector3D right(view(0, 0), view(0, 1), view(0, 2));
    const QVector3D up(view(1, 0), view(1, 1), view(1, 2));
    m_target += float(-dx * perPixel) * right + float(dy * perPixel) * up;
}

void ModelCamera::zoom(double steps) {
    // Each step multiplies the distance by 0.85, so two steps in give 0.7225 of it; the result
    // stays between 5% and 100 times the radius.
    m_distance = std::clamp(m_distance * std::pow(0.85, steps), m_radius * 0.05, m_radius * 100);
}

QVector3D ModelCamera::eye() const {
    const double yaw = radians(m_yaw), pitch = radians(m_pitch);
    // Unit vector from the target towards the eye: yaw 0 and pitch 0 put the eye on the target's
    // +z side.
    const QVector3D toward(float(std::cos(pitch) * std::sin(yaw)), float(std::sin(pitch)),
                           float(std::cos(pitch) * std::cos(yaw)));
    return m_target + float(m_distance) * toward;
}

QMatrix4x4 ModelCamera::projection(const QSizeF& view) const {
    QMatrix4x4 matrix;
    const double aspect = view.height() > 0 ? view.width() / view.height() : 1;
    // Near and far planes around the model wherever the camera is.
    const double nearPlane = std::max(m_distance - m_radius * 2, m_distance * 0.01);
    const double farPlane = m_distance + m_radius * 2;
    matrix.perspective(kFieldOfView, float(aspect), float(nearPlane), float(farPlane));
    return matrix;
}

QMatrix4x4 ModelCamera::viewMatrix() const {
    QMatrix4x4 matrix;
    matrix.lookAt(eye(), m_target, QVector3D(0, 1, 0));
    return matrix;
}

std::pair<ModelPoint, ModelPoint> ModelCamera::ray(const QPointF& at, const QSizeF& view) const {
    const QMatrix4x4 inverse = (projection(view) * viewMatrix()).inverted();
    // Pixels to normalized device coordinates: x runs from -1 at the left to 1 at the right, y is
    // flipped because pixel rows count downwards.
    const double x = 2 * at.x() / std::max(view.width(), 1.0) - 1;
    const double y = 1 - 2 * at.y() / std::max(view.height(), 1.0);
    // The pixel unprojected at the near depth (-1) and the far depth (1); the second of the
    // returned pair is the unnormalized direction between them.
    const QVector3D from = inverse.map(QVector3D(float(x), float(y), -1));
    const QVector3D to = inverse.map(QVector3D(float(x), float(y), 1));
    const QVector3D direction = to - from;
    return {{from.x(), from.y(), from.z()}, {direction.x(), direction.y(), direction.z()}};
}

}  // namespace vellumor
