// SPDX-License-Identifier: MIT
#include "ui/record_form.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRect>

#include "editor/free_texels.h"
#include "editor/leading_number.h"
#include "editor/object_use.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

namespace {

// Calls `clicked` on a left click of `label`: a plain-text line that acts as a link.
void linkClicks(QLabel* label, std::function<void()> clicked) {
    // A local event filter, so that a plain label can take clicks without being made into a
    // button.
    class Filter final : public QObject {
    public:
        Filter(QObject* parent, std::function<void()> clicked)
            : QObject(parent), m_clicked(std::move(clicked)) {}
        // The callback runs on a left button's release, and the event is then handed on to the
        // base filter, which does not consume it: the label still gets every event as usual.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_clicked();
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> m_clicked;
    };
    // The filter is the label's child, so it is destroyed with the label and the callback it holds
    // never outlives it.
    label->installEventFilter(new Filter(label, std::move(clicked)));
}

// The texture bar at the opening size, on the editor's container.
constexpr QRect kTextureBar(48, 208, 17, 65);

}  // namespace

RecordForm::RecordForm(QWidget* container, const EditorContext& context,
                       std::function<void(std::int16_t)> select)
    : m_context(context), m_editor(context.editor), m_select(std::move(select)) {
    // The controls are made before any handler is connected to them, and the listener is added
    // last, so a model change can never reach a form whose widgets do not yet exist.
    build(container);
    connectHandlers();
    m_context.map.addListener(this);
}

RecordForm::~RecordForm() {
    // Without this the model would go on calling a destroyed form on its next change.
    m_context.map.removeListener(this);
}

void RecordForm::build(QWidget* container) {
    using namespace toolkit;
    Command2 = makeButton(container, "Texture :", 32, 8, 57, 25);
    Text1 = makeTextField(container, "Texture number", "", 96, 8, 41, 27);
    // Below the number and above the record fields, where no other control lies: who uses the
    // texture. Whether it shares its pixels goes at the top right, above the canvas.
    m_usedByLabel = makeValueLabel(container, "Used by", "", 0, 35, 185, 13);
    m_usedByLabel->setToolTip(
        "The polygons of the WAD's objects that show this texture; click to list the objects");
    // The click does something only while some object uses the current texture; this is the same
    // test showUsers uses to underline the line, so a line that does not look like a link does
    // nothing.
    linkClicks(m_usedByLabel, [this] {
        if (onShowUsers && !m_context.map.objects().usersOf(m_editor.CurrentTexture()).empty())
            onShowUsers(m_editor.CurrentTexture());
    });
    m_sharedLabel = makeValueLabel(container, "Shared pixels", "", 632, 0, 129, 24);
    m_sharedLabel->setToolTip(
        "Painting this texture changes the records that share its pixels too; Edit > \"Give "
        "Texture Own Pixels\" gives it a copy of its own");
    Label39 = makeLabel(container, "Texture Group and Name:", 192, 0, 129, 17);
    Text9 = makeTextField(container, "Texture group", "Text9", 320, 0, 145, 19);
    Text10 = makeTextField(container, "Texture name", "Text10", 472, 0, 153, 19);

    // The seven record fields sit in this frame, and their positions below are measured from the
    // frame, not from the container.
    Frame7 = makeFrame(container, "", 0, 48, 185, 145);
    Frame7->setAccessibleName("Texture record");
    Label32 = makeLabel(Frame7, "XCoord:", 8, 16, 41, 17);
    Text2 = makeTextField(Frame7, "XCoord", "Text2", 48, 16, 41, 19);
    Label33 = makeLabel(Frame7, "YCoord:", 96, 16, 41, 17);
    Text3 = makeTextField(Frame7, "YCoord", "Text3", 136, 16, 41, 19);
    Label34 = makeLabel(Frame7, "Tile Ref:", 8, 40, 41, 17);
    Text4 = makeTextField(Frame7, "Tile Ref", "Text4", 48, 40, 25, 19);
    Label35 = makeLabel(Frame7, "FlipX:", 8, 64, 33, 17);
    Text5 = makeTextField(Frame7, "FlipX", "Text5", 48, 64, 33, 19);
    Label36 = makeLabel(Frame7, "Width:", 96, 64, 33, 17);
    Text6 = makeTextField(Frame7, "Width", "Text6", 136, 64, 41, 19);
    Label37 = makeLabel(Frame7, "FlipY:", 8, 88, 33, 17);
    Text7 = makeTextField(Frame7, "FlipY", "Text7", 48, 88, 33, 19);
    Label38 = makeLabel(Frame7, "Height:", 96, 88, 33, 17);
    Text8 = makeTextField(Frame7, "Height", "Text8", 136, 88, 41, 19);
    Command3 = makeButton(Frame7, "Update", 56, 112, 65, 25);

    // Bar value v shows texture v + 1, so the minimum of -1 is texture 0. The size comes from
    // kTextureBar so that keepPlace can grow the bar from its opening height.
    VScroll3 =
        makeScrollBar(container, Qt::Vertical, "Texture scroll bar", kTextureBar.x(),
                      kTextureBar.y(), kTextureBar.width(), kTextureBar.height(), -1, 32767, 1);
    nameControls({{m_usedByLabel, "UsedByLabel"}});
    nameControls({{Command2, "Command2"}, {Text1, "Text1"},      {m_sharedLabel, "SharedLabel"},
                  {Label39, "Label39"},   {Text9, "Text9"},      {Text10, "Text10"},
                  {Frame7, "Frame7"},     {Label32, "Label32"},  {Text2, "Text2"},
                  {Label33, "Label33"},   {Text3, "Text3"},      {Label34, "Label34"},
                  {Text4, "Text4"},       {Label35, "Label35"},  {Text5, "Text5"},
                  {Label36, "Label36"},   {Text6, "Text6"},      {Label37, "Label37"},
                  {Text7, "Text7"},       {Label38, "Label38"},  {Text8, "Text8"},
                  {Command3, "Command3"}, {VScroll3, "VScroll3"}});
    Command2->setToolTip("Show the texture whose number is typed beside (Enter does the same)");
    Text1->setToolTip("Texture number");
    Text9->setToolTip("The texture's group, saved beside the WAD in NAME.wad.names");
    Text10->setToolTip("The texture's name, saved beside the WAD in NAME.wad.names");
    Text2->setToolTip("XCoord: the corner's column on the page, 0 to 255");
    Text3->setToolTip("YCoord: the corner's row on the page, 0 to 255");
    Text4->setToolTip("Tile Ref: the 256-row page, -32768 to 32767");
    Text5->setToolTip("FlipX: 255 makes XCoord the left column, else the right one");
    Text6->setToolTip("Width: the texture's width less one, 0 to 255");
    Text7->setToolTip("FlipY: 255 makes YCoord the top row, else the bottom one");
    Text8->setToolTip("Height: the texture's height less one, 0 to 255");
    Command3->setToolTip("Store the record fields (Enter in a field does the same)");
    VScroll3->setToolTip("Go through the textures");
    // Text9 and Text10 are left out of this list because they are never marked.
    for (QWidget* field :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3),
          static_cast<QWidget*>(Text4), static_cast<QWidget*>(Text5), static_cast<QWidget*>(Text6),
          static_cast<QWidget*>(Text7), static_cast<QWidget*>(Text8)}) {
        // Each field keeps its first tooltip in a property, so that mark can bring it back after a
        // reason has replaced it.
        field->setProperty("usualToolTip", field->toolTip());
    }
}

void RecordForm::keepPlace(QSize grown) {
    // Width and position stay the same, and the height is the opening 65 plus the growth; for
    // example, growing by 100 gives 165. Working from kTextureBar rather than the current height
    // keeps repeated calls from adding up.
    VScroll3->resize(kTextureBar.width(), kTextureBar.height() + grown.height());
}

void RecordForm::connectHandlers() {
    VScroll3->onChange = [this] { guarded(m_context, [this] { VScroll3_Change(); }); };
    QObject::connect(Command2, &QPushButton::clicked, Command2,
                     [this] { guarded(m_context, [this] { Command2_Click(); }); });
    QObject::connect(Command3, &QPushButton::clicked, Command3,
                     [this] { guarded(m_context, [this] { Command3_Click(); }); });
    Text9->onChange = [this] { guarded(m_context, [this] { Text9_Change(); }); };
    Text10->onChange = [this] { guarded(m_context, [this] { Text10_Change(); }); };
    // Enter does what the button beside does.
    QObject::connect(Text1, &QLineEdit::returnPressed, Text1,
                     [this] { guarded(m_context, [this] { Text1_Enter(); }); });
    // Typing a number only marks the field; the texture changes only on Enter or on "Texture :".
    Text1->onChange = [this] { markNumberField(); };
    // These ranges are the ones the fields' tooltips give: 0 to 255 for each byte field, and a
    // 16-bit signed range for Tile Ref.
    const struct {
        toolkit::TextField* field;
        std::int32_t low, high;
    } fields[] = {{Text2, 0, 255}, {Text3, 0, 255}, {Text4, -32768, 32767}, {Text5, 0, 255},
                  {Text6, 0, 255}, {Text7, 0, 255}, {Text8, 0, 255}};
    for (const auto& f : fields) {
        // Enter in any record field stores all seven fields, just as "Update" does.
        QObject::connect(f.field, &QLineEdit::returnPressed, f.field,
                         [this] { guarded(m_context, [this] { Command3_Click(); }); });
        // `f` is captured by value because the `fields` array ends with this function, and a
        // reference to it would be left dangling in the stored handler.
        f.field->onChange = [this, f] { markRecordField(f.field, f.low, f.high); };
    }
}

namespace {

// Shows on a field why its text cannot be used, or takes the mark away when `reason` is empty.
void mark(toolkit::TextField* field, const QString& reason) {
    field->setMarked(!reason.isEmpty());
    field->setToolTip(reason.isEmpty() ? field->property("usualToolTip").toString() : reason);
}

}  // namespace

void RecordForm::markNumberField() {
    const std::string text = Text1->text().toStdString();
    // The last number offered is the table's last record, capped at kLastReachableTexture. For
    // example, a table of 500 textures gives 499, unless the cap is lower.
    const std::int32_t last =
        std::min<std::int32_t>(m_context.map.document().NumTextures - 1, kLastReachableTexture);
    QString reason;
    // An empty field is never marked.
    if (!text.empty() && !startsWithNumber(text)) {
        reason = "not a number";
    } else if (!text.empty() && !m_editor.textureNumber(text)) {
        // The reason is worked out from the text's leading number. For example, "-3" gives "no
        // texture -3; the first is 0", and with 500 textures "600" gives "no texture 600; the last
        // is 499".
        const double n = LeadingNumber(text);
        // Below 1e15, 'g' with 15 digits prints a whole number in full rather than in exponent
        // form; larger numbers are not printed at all.
        const QString texture =
            std::abs(n) < 1e15 ? "no texture " + QString::number(n, 'g', 15) : "no such texture";
        reason =
            n < 0 ? texture + "; the first is 0" : texture + QString("; the last is %1").arg(last);
    }
    mark(Text1, reason);
}

void RecordForm::markRecordField(toolkit::TextField* field, std::int32_t low, std::int32_t high) {
    const std::string text = field->text().toStdString();
    QString reason;
    if (!text.empty() && !startsWithNumber(text)) {
        reason = "not a number";
    } else if (!text.empty() && !wholeNumberWithin(LeadingNumber(text), low, high)) {
        reason = QString("%1 to %2").arg(low).arg(high);
    }
    mark(field, reason);
}

void RecordForm::open() {
    // A new Max may move the bar, which selects a texture through VScroll3_Change; texture 0
    // is selected below all the same.
    VScroll3->setMax(textureScrollMax(m_context.map.document().NumTextures));
    // Either branch runs VScroll3_Change once, for texture 0.
    if (VScroll3->Value() == -1) {
        VScroll3_Change();  // the bar already shows texture 0: its steps run here
    } else {
        VScroll3->setValue(-1);
    }
    Text1->setText("0");
}

void RecordForm::ShowTextureRecord(std::int16_t index) {
    const WadDocument& document = m_context.map.document();
    // `index` must be a valid record number, because Textures is indexed here without a check.
    const TextureRecord& record = document.Textures[std::size_t(index)];
    Text1->setText(QString::number(index));
    Text2->setText(QString::number(record.XCoord));
    Text3->setText(QString::number(record.YCoord));
    Text4->setText(QString::number(record.TileRef));
    Text5->setText(QString::number(record.FlipX));
    Text6->setText(QString::number(record.Width));
    Text7->setText(QString::number(record.FlipY));
    Text8->setText(QString::number(record.Height));
    const std::vector<TextureName>& names = document.TextureNames;
    const TextureName name =
        std::size_t(index) < names.size() ? names[std::size_t(index)] : TextureName{};
    Text9->setText(QString::fromStdString(name.Group));
    Text10->setText(QString::fromStdString(name.Name));
    // These two read the editor's CurrentTexture rather than `index`, so the caller must have
    // selected the texture before calling.
    showSharing();
    showUsers();
}

void RecordForm::showUsers() {
    m_usedByLabel->setText(QString::fromStdString(
        recordUseSummary(m_context.map.objects(), m_editor.CurrentTexture())));
    // Objects using the texture make the line read as a link: underlined, in link colour, with a
    // pointing cursor.
    const bool link = !m_context.map.objects().usersOf(m_editor.CurrentTexture()).empty();
    QFont font = m_usedByLabel->font();
    font.setUnderline(link);
    m_usedByLabel->setFont(font);
    m_usedByLabel->setForegroundRole(link ? QPalette::Link : QPalette::WindowText);
    m_usedByLabel->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RecordForm::showSharing() {
    const WadDocument& document = m_context.map.document();
    // The count is taken over the texture map's rows, for the editor's current texture.
    const int sharing = countSharingRecords(document.Textures, m_editor.CurrentTexture(),
                                            document.TextureMap.rows());
    // For example, 0 shows nothing, 1 shows "shared with 1 other record", and 3 shows "shared with
    // 3 other records".
    m_sharedLabel->setText(sharing == 0   ? QString()
                           : sharing == 1 ? QString("shared with 1 other record")
                                          : QString("shared with %1 other records").arg(sharing));
    // exchange stores the new count and returns the old one, so onSharingChanged fires only on a
    // real change: going from 2 to 3 calls it, and going from 2 to 2 does not.
    if (std::exchange(m_sharing, sharing) != sharing && onSharingChanged) onSharingChanged();
}

void RecordForm::VScroll3_Change() {
    // Bar value -1 becomes texture 0, and 4 becomes texture 5.
    const auto index = std::int16_t(VScroll3->Value() + 1);
    // The texture is selected before it is shown, because ShowTextureRecord reads CurrentTexture
    // for its sharing and user lines.
    select(index);
    ShowTextureRecord(index);
}

// Where showing the texture runs out of memory part way, the record shown, and what it shares,
// follow the texture the editor stays on.
void RecordForm::select(std::int16_t index) {
    try {
        m_select(index);
    } catch (const std::bad_alloc&) {
        ShowTextureRecord(m_editor.CurrentTexture());
        // After the fields have been brought back in line with the editor, the error is rethrown
        // for the caller's handler.
        throw;
    }
}

void RecordForm::Command2_Click() {
    // textureNumber gives nothing for text that names no texture, and then the button does
    // nothing.
    const std::optional<std::int16_t> texture = m_editor.textureNumber(Text1->text().toStdString());
    if (texture) goToTexture(*texture);
}

// A number that opens no texture keeps the keyboard in the field, to be typed again.
void RecordForm::Text1_Enter() {
    const std::optional<std::int16_t> texture = m_editor.textureNumber(Text1->text().toStdString());
    if (!texture) return;
    goToTexture(*texture);
    // This is called only after a texture has opened; a rejected number never gets here.
    if (onNumberEntered) onNumberEntered();
}

void RecordForm::goToTexture(std::int16_t texture) {
    select(texture);
    // This is the inverse of VScroll3_Change: texture 5 puts the bar at 4.
    VScroll3->setValue(std::int16_t(texture - 1));
    ShowTextureRecord(texture);
}

void RecordForm::Command3_Click() {
    // While this is set, recordChanged refreshes only the sharing line and leaves the typed field
    // texts as they are.
    m_updating = true;
    try {
        m_editor.updateRecord({Text2->text().toStdString(), Text3->text().toStdString(),
                               Text4->text().toStdString(), Text5->text().toStdString(),
                               Text6->text().toStdString(), Text7->text().toStdString(),
                               Text8->text().toStdString()});
    } catch (...) {
        // The flag is cleared on failure too; otherwise every later change to the current texture
        // would be treated as part of an update, and the fields would stop following undo and
        // redo.
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void RecordForm::Text9_Change() {
    // Each change of the text is passed on to the editor as it happens.
    m_editor.setGroup(Text9->text().toStdString());
}

void RecordForm::Text10_Change() {
    m_editor.setName(Text10->text().toStdString());
}

void RecordForm::mapReplaced() {
    // Nothing is redrawn while the context is not shown.
    if (!m_context.shown()) return;
    showSharing();
    showUsers();
}

void RecordForm::recordChanged(int index) {
    if (!m_context.shown()) return;
    // Any record may come to share the current texture's pixels or stop doing so.
    if (m_updating || index != m_editor.CurrentTexture()) {
        showSharing();
        return;
    }
    try {
        ShowTextureRecord(m_editor.CurrentTexture());
    } catch (const std::bad_alloc&) {
        // A listener callback does not let the error out; it posts a notice instead.
        m_context.notices.post(kViewOutOfMemory);
    }
}

}  // namespace vellumor
