// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include <QSize>

#include "editor/map_model.h"
#include "ui/editor_views.h"
#include "ui/toolkit/scroll_bar.h"
#include "ui/toolkit/text_field.h"
#include "ui/toolkit/value_label.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace vellumor {

// The texture editor's record form: the texture number with its "Texture :" button, the texture
// scroll bar, the seven record fields with "Update", and the texture's group and name. It follows
// the model: a record of the current texture that changes (an undo, a redo) shows at once.
class RecordForm final : private MapModel::Listener {
public:
    // `select` shows a texture in the canvas view.
    RecordForm(QWidget* container, const EditorContext& context,
               std::function<void(std::int16_t)> select);
    ~RecordForm() override;
    RecordForm(const RecordForm&) = delete;
    RecordForm& operator=(const RecordForm&) = delete;

    // The editor opening: the texture bar's range for the table, texture 0 in every field.
    void open();
    // The texture bar takes what the panel grows by in height: a long table gets a longer bar.
    void keepPlace(QSize grown);
    // What "Texture :" does with a texture number it accepts.
    void goToTexture(std::int16_t texture);
    // How many other records overlap the shown texture's pixels; called when that may change.
    int sharingRecords() const { return m_sharing; }
    std::function<void()> onSharingChanged;
    // A click on the "used by" line, which reads as a link while objects use the texture.
    std::function<void(int record)> onShowUsers;
    // Enter in the number field opened the texture typed: the field gives up the keyboard, so
    // that the texture's commands (Copy, Paste, Edit in Image Editor) reach the texture.
    std::function<void()> onNumberEntered;

private:
    void build(QWidget* container);
    void connectHandlers();
    void ShowTextureRecord(std::int16_t index);
    void VScroll3_Change();
    void select(std::int16_t index);  // the texture, through the editor
    void Command2_Click();            // "Texture :"
    void Text1_Enter();
    void Command3_Click();  // "Update"
    void Text9_Change();
    void Text10_Change();
    void recordChanged(int index) override;
    void mapReplaced() override;
    void showSharing();
    void showUsers();
    // Marks a field whose text cannot be used (a red frame, the reason in its tooltip) until it
    // holds a usable value; an empty field is left alone.
    void markNumberField();
    void markRecordField(toolkit::TextField* field, std::int32_t low, std::int32_t high);

    EditorContext m_context;
    TextureEditor& m_editor;
    std::function<void(std::int16_t)> m_select;
    // "Update" keeps the typed texts as they stand, even where the stored value differs.
    bool m_updating = false;
    int m_sharing = 0;

    toolkit::ValueLabel* m_usedByLabel;  // "used by 40 polygons in 2 objects", below the number
    toolkit::ValueLabel* m_sharedLabel;  // "shared with N other records", at the top right

    QPushButton* Command2;         // "Texture :": go to the typed texture number
    toolkit::TextField* Text1;     // texture number
    QLabel* Label39;               // "Texture Group and Name:"
    toolkit::TextField* Text9;     // texture group
    toolkit::TextField* Text10;    // texture name
    QGroupBox* Frame7;             // the record fields
    QLabel* Label32;               // "XCoord:"
    toolkit::TextField* Text2;     // XCoord
    QLabel* Label33;               // "YCoord:"
    toolkit::TextField* Text3;     // YCoord
    QLabel* Label34;               // "Tile Ref:"
    toolkit::TextField* Text4;     // TileRef
    QLabel* Label35;               // "FlipX:"
    toolkit::TextField* Text5;     // FlipX
    QLabel* Label36;               // "Width:"
    toolkit::TextField* Text6;     // Width
    QLabel* Label37;               // "FlipY:"
    toolkit::TextField* Text7;     // FlipY
    QLabel* Label38;               // "Height:"
    toolkit::TextField* Text8;     // Height
    QPushButton* Command3;         // "Update": store the record fields
    toolkit::ScrollBar* VScroll3;  // texture scroll
};

}  // namespace vellumor
