// SPDX-License-Identifier: MIT
#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>
#include <QVector3D>

#include "editor/object_model.h"

namespace vellumor {

// The Model view's camera: it circles a target point at a distance, turned by a yaw and a pitch,
// with a perspective of a fixed field of view. One transform between the view's pixels and the
// model's space serves the drawing and the pointer alike.
class ModelCamera {
public:
    static constexpr float kFieldOfView = 40;  // degrees, top to bottom

    // The whole of `box` in view, from the opening angle.
    void frame(const std::pair<ModelPoint, ModelPoint>& box);
    // Turns by a drag of (dx, dy) pixels; the pitch stops short of straight up or down.
    void turn(double dx, double dy);
    // Moves the target with a drag of (dx, dy) pixels of a view `height` pixels high, so that the
    // model follows the pointer.
    void move(double dx, double dy, double height);
    // Zooms by wheel steps (120 to a notch): a step in brings the camera nearer.
    void zoom(double steps);

    QMatrix4x4 projection(const QSizeF& view) const;
    QMatrix4x4 viewMatrix() const;
    // The ray through pixel `at` (logical, from the top-left) of a view of `view` size.
    std::pair<ModelPoint, ModelPoint> ray(const QPointF& at, const QSizeF& view) const;

    double distance() const { return m_distance; }
    QVector3D target() const { return m_target; }

private:
    QVector3D eye() const;

    QVector3D m_target;
    double m_distance = 1000;
    double m_yaw = 30;    // degrees about the up axis
    double m_pitch = 20;  // degrees above the horizon
    double m_radius = 500;
};

}  // namespace vellumor
