// SPDX-License-Identifier: MIT
// The Model dock and the one current texture that it, the map's mark and the Objects dock follow,
// on the offscreen platform, which has no OpenGL: the dock says so and the rest works. Its drawing
// is tested on a real display (tests/display).
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include "support/objects_builder.h"
#include "support/program.h"
#include "ui/model_camera.h"
#include "ui/model_dock.h"
#include "ui/objects_dock.h"

namespace vellumor {
namespace {

class Model : public ::testing::Test, public testing::Program {
protected:
    Model() {
        form.show();
        EXPECT_TRUE(loadWad(dir.file("in.wad"), testing::sampleObjectsWad()));
    }
    ModelDock& dock() { return *form.modelDock(); }
    ObjectsDock& objects() { return *form.objectsDock(); }
    QStringList visibleObjects() {
        QStringList rows;
        for (int i = 0; i < objects().list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = objects().list()->topLevelItem(i);
            if (!item->isHidden()) rows << item->text(0);
        }
        return rows;
    }
    QStringList boldObjects() {
        QStringList rows;
        for (int i = 0; i < objects().list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = objects().list()->topLevelItem(i);
            if (item->font(0).bold()) rows << item->text(0);
        }
        return rows;
    }
    // What a double click on the map does.
    void open(int texture) {
        form.ED_TEXTURE_Click();
        form.Frame4->openTexture(std::int16_t(texture));
    }
    void choose(const QString& name) {
        const auto found = objects().list()->findItems(name, Qt::MatchExactly, 0);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        objects().list()->setCurrentItem(found.front());
    }

    testing::TempDir dir;
};

TEST_F(Model, TheDockShowsTheObjectChosenElseTheOneUsingTheCurrentTextureMost) {
    EXPECT_TRUE(dock().isHidden());
    EXPECT_EQ(form.VWMODEL->text(), "Model");
    EXPECT_FALSE(form.VWMODEL->isChecked());
    open(3);
    form.VWMODEL->trigger();
    ASSERT_FALSE(dock().isHidden());
    EXPECT_EQ(dock().accessibleName(), "Model");
    // Offscreen there is no OpenGL: one line says so, and no view is made.
    EXPECT_FALSE(ModelDock::openGLAvailable());
    EXPECT_EQ(dock().view(), nullptr);
    EXPECT_FALSE(dock().message()->isHidden());
    EXPECT_EQ(dock().message()->text(),
              "The model cannot be shown: OpenGL 3.3 is not available on this display.");
    EXPECT_FALSE(dock().frameButton()->isEnabled());

    // Movable 0 names record 3 twice, the others once.
    EXPECT_EQ(dock().shownObject(), 0);
    EXPECT_TRUE(dock().model().valid()) << dock().model().reason;
    EXPECT_EQ(dock().windowTitle(), "movable 0: 2 meshes, 5 polygons");
    EXPECT_EQ(form.VWMODEL->text(), "Model");  // the menu keeps its caption

    // Record 5 only movable 7 uses; its third mesh's quads name a vertex it lacks.
    form.Frame4->openTexture(5);
    EXPECT_EQ(dock().shownObject(), 1);
    EXPECT_FALSE(dock().model().valid());
    EXPECT_EQ(dock().model().reason,
              "polygon 1 of mesh 0 uses vertex 3, past the mesh's 3 vertices");
    EXPECT_EQ(dock().windowTitle(), "movable 7: 2 meshes, 6 polygons");

    // The Objects dock's choice goes first, and back to the current texture's user when cleared.
    form.VWOBJECTS->trigger();
    choose("static 12");
    EXPECT_EQ(dock().shownObject(), 2);
    EXPECT_EQ(dock().windowTitle(), "static 12: 1 mesh, 2 polygons");
    objects().list()->clearSelection();
    EXPECT_EQ(dock().shownObject(), 1);

    // A record no polygon names shows no object; a new WAD starts afresh.
    form.Frame4->openTexture(6);
    EXPECT_EQ(dock().shownObject(), -1);
    EXPECT_EQ(dock().windowTitle(), "Model");
    EXPECT_TRUE(loadWad(dir.file("in.wad")));
    EXPECT_EQ(dock().shownObject(), -1);
}

TEST_F(Model, TheCurrentTextureIsFollowedByTheMarkAndTheObjectsDock) {
    form.VWOBJECTS->trigger();
    // Nothing is marked before the editor has shown a texture of this map.
    EXPECT_EQ(form.Frame3->markedTexture(), -1);
    EXPECT_EQ(boldObjects(), (QStringList{}));  // record 0: no object
    open(4);
    EXPECT_EQ(form.Frame3->markedTexture(), 4);
    EXPECT_EQ(boldObjects(), (QStringList{"movable 0", "static 12"}));
    state.editor.selectTexture(5);
    EXPECT_EQ(form.Frame3->markedTexture(), 5);
    EXPECT_EQ(boldObjects(), QStringList{"movable 7"});
    EXPECT_EQ(state.editor.current().index(), 5);
    // A new map forgets the mark; the editor keeps its texture.
    EXPECT_TRUE(loadWad(dir.file("in.wad")));
    EXPECT_EQ(form.Frame3->markedTexture(), -1);
    EXPECT_EQ(state.editor.current().index(), 5);
}

TEST_F(Model, TheObjectsFilterTakesATextureAndTheUsedByLineOpensIt) {
    form.VWOBJECTS->trigger();
    objects().filter()->setText("texture 3");
    EXPECT_EQ(visibleObjects(), (QStringList{"movable 0", "movable 7", "static 12"}));
    objects().filter()->setText("Texture  5");
    EXPECT_EQ(visibleObjects(), QStringList{"movable 7"});
    objects().filter()->setText("texture 0");
    EXPECT_EQ(visibleObjects(), QStringList{});
    objects().filter()->setText("texture 99999999999");
    EXPECT_EQ(visibleObjects(), QStringList{});
    objects().filter()->clear();
    form.VWOBJECTS->trigger();
    ASSERT_TRUE(objects().isHidden());

    // Record 0 is used by nothing: its line is no link.
    open(0);
    auto* usedBy = form.findChild<QLabel*>("UsedByLabel");
    QTest::mouseClick(usedBy, Qt::LeftButton);
    EXPECT_TRUE(objects().isHidden());
    EXPECT_FALSE(usedBy->font().underline());

    form.Frame4->openTexture(7);
    EXPECT_EQ(usedBy->text(), "used once in 1 object");
    EXPECT_TRUE(usedBy->font().underline());
    QTest::mouseClick(usedBy, Qt::LeftButton);
    EXPECT_FALSE(objects().isHidden());
    EXPECT_EQ(objects().filter()->text(), "texture 7");
    EXPECT_EQ(visibleObjects(), QStringList{"movable 7"});
}

TEST_F(Model, TheDockIsRememberedAcrossRuns) {
    testing::TempDir settingsDir;
    const QString file = QString::fromStdString(settingsDir.file("settings.ini"));
    form.VWMODEL->trigger();
    {
        QSettings settings(file, QSettings::IniFormat);
        form.saveSize(settings);
    }
    testing::Program next(false);
    EXPECT_TRUE(next.form.modelDock()->isHidden());
    next.form.restoreSize(QSettings(file, QSettings::IniFormat));
    EXPECT_FALSE(next.form.modelDock()->isHidden());
    EXPECT_TRUE(next.form.VWMODEL->isChecked());
    EXPECT_TRUE(next.form.objectsDock()->isHidden());
}

// The pointer's ray starts at the camera and passes through the framed model's centre at the
// view's centre, whatever the turn; a turn moves the eye, not the target.
TEST(ModelCamera, TheRayThroughTheCentreMeetsTheTarget) {
    ModelCamera camera;
    camera.frame({{-100, 0, -50}, {100, 400, 50}});
    for (int turn = 0; turn < 3; ++turn) {
        const auto [origin, direction] = camera.ray({400, 300}, {800, 600});
        // The closest point of the ray to the target.
        const QVector3D o(float(origin.x), float(origin.y), float(origin.z));
        const QVector3D d =
            QVector3D(float(direction.x), float(direction.y), float(direction.z)).normalized();
        const QVector3D target = camera.target();
        const QVector3D closest = o + QVector3D::dotProduct(target - o, d) * d;
        EXPECT_LT((closest - target).length(), 0.01f) << turn;
        EXPECT_EQ(target, QVector3D(0, 200, 0));
        camera.turn(120, 40);
    }
    // A point right of the centre gives a ray that leans right of the one through the centre.
    const auto centre = camera.ray({400, 300}, {800, 600}).second;
    const auto right = camera.ray({700, 300}, {800, 600}).second;
    EXPECT_NE(centre, right);
    const double before = camera.distance();
    camera.zoom(1);
    EXPECT_LT(camera.distance(), before);
}

}  // namespace
}  // namespace vellumor
