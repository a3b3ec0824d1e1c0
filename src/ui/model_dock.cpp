// SPDX-License-Identifier: MIT
#include "ui/model_dock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <new>

#include "ui/model_view.h"

namespace vellumor {

namespace {

const char* const kShownKey = "view/model";
const char* const kNoOpenGL =
    "The model cannot be shown: OpenGL 3.3 is not available on this display.";
// The display offered OpenGL, but the view's own context or its shaders failed.
const char* const kCannotDraw =
    "The model cannot be shown: OpenGL failed to start drawing on this display.";

}  // namespace

bool ModelDock::openGLAvailable() {
    // The static lambda runs on the first call only; every later call returns the same answer
    // without making a context.
    static const bool available = [] {
        QOpenGLContext context;
        QSurfaceFormat format;
        const bool es = QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES;
        // OpenGL 3.3 core, or 3.0 where Qt's OpenGL module is OpenGL ES, the same versions the
        // renderer checks for.
        format.setVersion(3, es ? 0 : 3);
        if (!es) format.setProfile(QSurfaceFormat::CoreProfile);
        context.setFormat(format);
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        // The context must be made current on some surface before the probe counts as a success;
        // an offscreen one needs no window.
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        const QPair<int, int> version = context.format().version();
        context.doneCurrent();
        // The version the context actually got is compared with the one asked for, because create
        // can succeed with a lower one.
        return version >= qMakePair(3, es ? 0 : 3);
    }();
    return available;
}

ModelDock::ModelDock(QWidget* parent, MapModel& map, CurrentTexture& current)
    : QDockWidget("Model", parent), m_map(map), m_current(current) {
    setObjectName("ModelDock");
    setAccessibleName("Model");
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    m_message = new QLabel(content);
    m_message->setObjectName("ModelMessage");
    m_message->setAccessibleName("Model message");
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    // Hidden until showStatus has a reason to give; an empty line hides it again.
    m_message->hide();
    auto* row = new QHBoxLayout;
    m_status = new toolkit::ValueLabel(content, "Model status");
    m_status->setObjectName("ModelStatus");
    m_status->setTextFormat(Qt::PlainText);
    m_frame = new QPushButton("Frame", content);
    m_frame->setObjectName("ModelFrame");
    m_frame->setAccessibleName("Frame");
    m_frame->setToolTip("The whole object back in view (Home)");
    row->addWidget(m_status, 1);
    row->addWidget(m_frame);
    layout->addWidget(m_message);
    layout->addStretch(1);
    layout->addLayout(row);
    setWidget(content);
    // The button does nothing until makeView has made the view.
    connect(m_frame, &QPushButton::clicked, this, [this] {
        if (m_view) m_view->frameModel();
    });
    // Both listeners are removed in the destructor, so the map and the current texture must
    // outlive the dock.
    m_map.addListener(this);
    m_current.addListener(this);
    // The dock starts closed; restore opens it when the saved setting says so.
    hide();
}

ModelDock::~ModelDock() {
    m_map.removeListener(this);
    m_current.removeListener(this);
}

void ModelDock::restore(const QSettings& settings) {
    const bool shown = settings.value(kShownKey, false).toBool();
    setVisible(shown);
    // Keeps the View menu's check mark in step with the restored visibility.
    toggleViewAction()->setChecked(shown);
}

void ModelDock::save(QSettings& settings) const {
    // isHidden gives the dock's own state, apart from whether its parent window is showing.
    settings.setValue(kShownKey, !isHidden());
}

void ModelDock::showObject(int object) {
    m_chosen = object;
    refresh(false);
}

void ModelDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // The view is made on the first show, then refresh reads the object and hands the view the
    // whole map.
    makeView();
    refresh(false);
}

// The View menu's item keeps its caption while the title names the object.
void ModelDock::changeEvent(QEvent* event) {
    QDockWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) toggleViewAction()->setText("Model");
}

void ModelDock::makeView() {
    // Made only once; with no OpenGL there is never a view, and showStatus gives the reason
    // instead.
    if (m_view || !openGLAvailable()) return;
    m_view = new ModelView(m_map);
    // A window of its own in a container: the program's window stays a raster window, which an
    // OpenGL widget would turn into one composed through OpenGL on every repaint.
    QWidget* box = QWidget::createWindowContainer(m_view, widget());
    box->setObjectName("ModelView");
    box->setAccessibleName("Model view");
    box->setFocusPolicy(Qt::StrongFocus);
    box->setMinimumSize(160, 120);
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    // Index 1 is right after the message label; the stretch that sat there moves to index 2 and is
    // removed, so the view takes its space.
    layout->insertWidget(1, box, 1);
    delete layout->takeAt(2);  // the stretch whose place the view takes
    m_view->onPointed = [this](const std::optional<ModelHit>& hit) { pointed(hit); };
    m_view->onClicked = [this](const ModelHit& hit) {
        // The hit's mesh and polygon index into m_model, which is the model the view was given.
        const ModelPolygon& polygon =
            m_model.meshes[std::size_t(hit.mesh)].polygons[std::size_t(hit.polygon)];
        if (onOpenRecord) onOpenRecord(polygon.record());
    };
    // A new view has no map yet, so the next refresh sends it the whole map.
    m_stale = true;
}

void ModelDock::mapReplaced() {
    // A new map makes the chosen object meaningless; the view drops its model before refresh(true)
    // reads again even if the index is unchanged.
    m_stale = true;
    m_chosen = -1;
    m_model = {};
    if (m_view) m_view->setModel(nullptr);
    refresh(true);
}

void ModelDock::mapPixelsChanged(const PixelRect& area) {
    if (!m_view) return;
    // A hidden view takes the whole map when it shows again.
    if (isHidden()) m_stale = true;
    // A stale view takes the whole map anyway, so single patches are skipped until then.
    if (!m_stale) m_view->mapPixelsChanged(area);
}

void ModelDock::recordChanged(int) {
    if (m_view) m_view->recordsChanged();
}

// Without memory for the object's geometry the dock shows none, and the editor goes on.
void ModelDock::currentTextureChanged() {
    try {
        // Reading the object's geometry in refresh can throw std::bad_alloc; the dock then shows
        // no model.
        refresh(false);
    } catch (const std::bad_alloc&) {
        m_model = {};
        if (m_view) m_view->setModel(nullptr);
    }
}

// Reads the object to show when it is another than the one shown; a hidden dock waits.
void ModelDock::refresh(bool anew) {
    // A hidden dock reads nothing; showEvent runs refresh again when it shows.
    if (isHidden()) return;
    const WadObjects& objects = m_map.objects();
    // No document gives -1; otherwise the object chosen in the Objects dock, else the one that
    // uses the current texture most.
    const int wanted = !m_map.hasDocument() ? -1
                       : m_chosen >= 0      ? m_chosen
                                            : objectUsingMost(objects, m_current.index());
    // The object is read again only when asked to start anew or when another one is wanted.
    if (anew || wanted != m_model.object) {
        m_model = wanted >= 0 ? readObjectModel(m_map.document().WadTail, objects, wanted)
                              : ObjectModel{};
        if (m_view) m_view->setModel(&m_model);
    }
    if (m_view) {
        // The whole map goes to the view after its model is set, and only once per stale spell.
        if (m_stale) m_view->mapReplaced();
        m_stale = false;
        // The view marks the polygons of the record the editor shows.
        m_view->setCurrentRecord(m_current.shown());
    }
    const WadObject* entry = shownEntry();
    setWindowTitle(entry ? QString::fromStdString(modelTitle(*entry)) : QString("Model"));
    showStatus();
}

void ModelDock::showStatus() {
    const WadObjects& objects = m_map.objects();
    QString line;
    // The first reason that applies, in this order, is the one line shown; with none the line is
    // empty and the label hides.
    if (!openGLAvailable()) {
        line = kNoOpenGL;
    } else if (m_view && !m_view->drawing()) {
        line = kCannotDraw;
    } else if (!m_map.hasDocument()) {
        line = "No WAD is loaded.";
    } else if (!objects.readable()) {
        line =
            "The objects after the map cannot be read: " + QString::fromStdString(objects.reason());
    } else if (!shownEntry()) {
        line = QString("No object uses texture %1; choose one in the Objects dock.")
                   .arg(m_current.index());
    } else if (!m_model.valid()) {
        line =
            QString::fromStdString(objectLabel(*shownEntry()) + " has no model: " + m_model.reason);
    }
    m_message->setText(line);
    m_message->setVisible(!line.isEmpty());
    // Frame works only with a view that draws and a model that read without error.
    m_frame->setEnabled(m_view && m_view->drawing() && m_model.valid());
    // Cleared here; pointed fills it while the pointer is over a polygon.
    m_status->setText({});
}

void ModelDock::pointed(const std::optional<ModelHit>& hit) {
    const WadObject* entry = shownEntry();
    m_status->setText(hit && entry && m_model.valid()
                          ? QString::fromStdString(polygonLabel(m_model, *entry, *hit))
                          : QString());
}

const WadObject* ModelDock::shownEntry() const {
    const auto& list = m_map.objects().objects();
    // Null for -1 and for an index past the end of the present objects list.
    return m_model.object >= 0 && std::size_t(m_model.object) < list.size()
               ? &list[std::size_t(m_model.object)]
               : nullptr;
}

}  // namespace vellumor
