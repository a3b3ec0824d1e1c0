#include "ui/form1.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "document/wad_file.h"
#include "ui/artwork.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::BorderStyle;
using toolkit::makeButton;
using toolkit::makeFrame;
using toolkit::makeLabel;
using toolkit::PictureSurface;
using toolkit::ScrollBar;
using toolkit::TextField;

namespace {

// The client area: the panels sit on it at fixed places; its size hint gives the window its
// opening size below the menu bar.
class ClientArea final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {Form1::kClientWidth, Form1::kClientHeight}; }
};

const char* const kExportHelp =
    "Using a Package such as PaintShopPro you should select File Load and change the image type "
    "to RAW.  On selecting the file to load (which you will find at the path above) you will be "
    "given a dialog box on which you should enter the information relating to the number of "
    "columns and rows as laid out above.  The byte order will always be RGB for this type of "
    "operation.  There is no offset to worry about for this RAW file.  You should note that the "
    "DAT file is important and should not be removed until after you have reimported the RAW "
    "data to the WAD file as it contains a note of where the data should be input to the file.  "
    "RAW data extractions \\ imports can only take place on the same file.  For more flexibility "
    "try using the other options available with this utility.";

const char* const kImportHelp =
    "To import the RAW data that you have edited in a paint package such as PaintShopPro you "
    "should select the wad file that you wish to import the data into from the following dialog "
    "box.  You should note that this type of import requires that a .dat file exists in the wads "
    "directory.  This file will exist so long as you originally exported the data using this "
    "program.  Using this method it is not possible to import a RAW file exported from a WAD "
    "file into a different wad file.  This is because the RAW import expects the data you import "
    "to be the same size as the exported data.  If you would like to switch wad image data "
    "between different files, use one of the more advanced features of this utility.";

void setTextColour(QWidget* widget, QPalette::ColorRole systemRole) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(systemRole));
    widget->setPalette(palette);
}

PictureSurface* makeSurface(QWidget* parent, const QString& role, int left, int top, int width,
                            int height, BorderStyle border, Color background) {
    auto* surface = new PictureSurface(parent, border, background);
    surface->setOuterGeometry(left, top, width, height);
    surface->setAccessibleName(role);
    return surface;
}

ScrollBar* makeScrollBar(QWidget* parent, Qt::Orientation orientation, const QString& role,
                         int left, int top, int width, int height, std::int16_t min,
                         std::int16_t max, std::int16_t largeChange) {
    auto* bar = new ScrollBar(orientation, parent);
    bar->setGeometry(left, top, width, height);
    bar->setMin(min);
    bar->setMax(max);
    bar->setLargeChange(largeChange);
    bar->setValue(0);  // the first value; no handler is connected yet
    bar->setAccessibleName(role);
    return bar;
}

TextField* makeTextField(QWidget* parent, const QString& role, const QString& text, int left,
                         int top, int width, int height) {
    auto* field = new TextField(parent);
    field->setGeometry(left, top, width, height);
    field->setText(text);
    field->setAccessibleName(role);
    return field;
}

}  // namespace

Form1::Form1(ProgramState& state, Dialogs& dialogs) : m_state(state), m_dialogs(dialogs) {
    endProgram = [] { QCoreApplication::exit(0); };
    setWindowTitle("Vellumor");
    setWindowIcon(makeWindowIcon());
    // The layout was drawn for the 8-point "MS Sans Serif"; classicFont finds its stand-in.
    setFont(toolkit::classicFont("MS Sans Serif", 8.25, false));

    buildMenus();
    auto* client = new ClientArea(this);
    setCentralWidget(client);
    buildFrame3(client);
    buildFrame4(client);
    buildFrame1(client);
    buildFrame2(client);
    connectHandlers();
    resize(sizeHint());
}

Form1::~Form1() = default;

void Form1::buildMenus() {
    // Captions carry no '&', so no mnemonic; no action has a shortcut; NoRole keeps every item
    // where it is (platforms with an application menu would otherwise move "Exit").
    auto item = [](QMenu* menu, const char* caption) {
        QAction* action = menu->addAction(caption);
        action->setMenuRole(QAction::NoRole);
        return action;
    };
    FILEMENU = menuBar()->addMenu("File");
    XTIMAGE = item(FILEMENU, "Extract Image Data");
    IMIMAGE = item(FILEMENU, "Import Image Data");
    FILEMENU->addSeparator();  // SEP1
    LDWAD = item(FILEMENU, "Load Wad File");
    SVWAD = item(FILEMENU, "Save Wad File");
    FILEMENU->addSeparator();  // SEP3
    SVBITMAP = item(FILEMENU, "Save As Bitmap");
    LDBITMAP = item(FILEMENU, "Load Bitmap");
    FILEMENU->addSeparator();  // SEP2
    EXIT = item(FILEMENU, "Exit");
    EDITMENU = menuBar()->addMenu("Edit");
    ED_TEXTURE = item(EDITMENU, "Edit Textures");
    VWbitmap = item(EDITMENU, "View Bitmap");
    FILEMENU->menuAction()->setMenuRole(QAction::NoRole);
    EDITMENU->menuAction()->setMenuRole(QAction::NoRole);
}

void Form1::buildFrame1(QWidget* client) {
    Frame1 = makeFrame(client, "PSP Raw Import Info", 8, 8, 777, 537);
    Label11 = makeLabel(Frame1, "EXPORT OPERATION COMPLETED SUCCESSFULY", 176, 56, 377, 25);
    Label11->setFont(toolkit::classicFont("MS Sans Serif", 9.75, true));
    // Qt has no colour for an active title bar; the selection highlight is its nearest kin.
    setTextColour(Label11, QPalette::Highlight);
    Label10 = makeLabel(Frame1, "File to Load : ", 176, 120, 65, 17);
    Label9 = makeLabel(Frame1, "", 240, 120, 489, 41);
    // A value label is read by its text; the description says what the value is.
    Label9->setAccessibleDescription("Exported file");
    Label5 = makeLabel(Frame1, "No of Columns :", 176, 176, 81, 17);
    Label6 = makeLabel(Frame1, "256", 256, 176, 65, 17);
    Label4 = makeLabel(Frame1, "No of Rows :", 176, 200, 73, 17);
    Label3 = makeLabel(Frame1, "", 256, 200, 65, 17);
    Label3->setAccessibleDescription("Number of rows");
    Label7 = makeLabel(Frame1, "Byte Ordering :", 176, 224, 73, 17);
    Label8 = makeLabel(Frame1, "RGB", 256, 224, 65, 17);
    Label2 = makeLabel(Frame1, "HOW to use the RAW Data Extract", 176, 264, 289, 17);
    Label2->setFont(toolkit::classicFont("MS Sans Serif", 8.25, true, true));
    Label1 = makeLabel(Frame1, kExportHelp, 176, 288, 425, 129);
}

void Form1::buildFrame2(QWidget* client) {
    Frame2 = makeFrame(client, "RAW Import Information", 8, 8, 777, 537);
    Label13 = makeLabel(Frame2, "Import RAW Data", 168, 56, 185, 25);
    Label13->setFont(toolkit::classicFont("MS Sans Serif", 12, true));
    setTextColour(Label13, QPalette::Highlight);
    Label12 = makeLabel(Frame2, kImportHelp, 168, 112, 409, 201);
    Command1 = makeButton(Frame2, "Continue", 336, 312, 89, 33);
}

void Form1::buildFrame3(QWidget* client) {
    Frame3 = makeFrame(client, "Loaded Wad Images", 8, 8, 777, 537);

    Frame5 = makeFrame(Frame3, "Wad File Information", 376, 32, 353, 489);
    Label19 = makeLabel(Frame5, "File Version:", 16, 40, 65, 17);
    Label21 = makeLabel(Frame5, "Label21", 80, 40, 57, 17);
    Label14 = makeLabel(Frame5, "Number of Textures :", 16, 72, 113, 17);
    Label22 = makeLabel(Frame5, "Label22", 120, 72, 65, 17);
    Label16 = makeLabel(Frame5, "Size of Texture Map :", 16, 120, 121, 17);
    Label17 = makeLabel(Frame5, "X:", 16, 136, 25, 17);
    Label23 = makeLabel(Frame5, "Label23", 32, 136, 49, 17);
    Label18 = makeLabel(Frame5, "Y:", 16, 152, 17, 17);
    Label24 = makeLabel(Frame5, "Label24", 32, 152, 49, 17);
    Label20 = makeLabel(Frame5, "Bytes:", 16, 168, 33, 17);
    Label25 = makeLabel(Frame5, "Label25", 48, 168, 65, 17);

    Picture2 = makeSurface(Frame3, "Map viewport", 48, 24, 260, 495, BorderStyle::Sunken,
                           toolkit::systemColor(QPalette::Window));
    Picture1 = makeSurface(Picture2->client(), "Map view", 0, 0, 258, 212, BorderStyle::Flat,
                           rgb(255, 255, 255));
    VScroll1 = makeScrollBar(Frame3, Qt::Vertical, "Map scroll bar", 312, 24, 17, 500, 0, 200, 256);
}

void Form1::buildFrame4(QWidget* client) {
    Frame4 = makeFrame(client, "Texture Editor", 8, 8, 777, 537);
    // "Window background" is the classic system colour of text and document areas: Qt's Base.
    const Color windowBackground = toolkit::systemColor(QPalette::Base);

    Picture7 = makeSurface(Frame4, "Texture editor", 8, 16, 761, 513, BorderStyle::None,
                           toolkit::systemColor(QPalette::Window));
    QWidget* editor = Picture7->client();
    Command2 = makeButton(editor, "Texture :", 32, 8, 57, 25);
    Text1 = makeTextField(editor, "Texture number", "", 96, 8, 41, 27);
    Label39 = makeLabel(editor, "Texture Group and Name:", 192, 0, 129, 17);
    Text9 = makeTextField(editor, "Texture group", "Text9", 320, 0, 145, 19);
    Text10 = makeTextField(editor, "Texture name", "Text10", 472, 0, 153, 19);

    Frame7 = makeFrame(editor, "", 0, 48, 185, 145);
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

    VScroll3 =
        makeScrollBar(editor, Qt::Vertical, "Texture scroll bar", 48, 208, 17, 65, -1, 32767, 1);
    Picture6 = makeSurface(editor, "Texture preview", 72, 208, 60, 60, BorderStyle::Flat,
                           windowBackground);
    Picture6->setCursor(magnifierCursor());
    Picture4 = makeSurface(editor, "Brush size preview", 72, 344, 49, 49, BorderStyle::Flat,
                           windowBackground);
    HScroll2 = makeScrollBar(editor, Qt::Horizontal, "Brush size", 72, 392, 49, 17, 1, 20, 1);
    HScroll2->setValue(1);
    Picture3 = makeSurface(editor, "Canvas viewport", 192, 24, 545, 385, BorderStyle::Sunken,
                           toolkit::systemColor(QPalette::Window));
    Picture5 = makeSurface(Picture3->client(), "Zoomed canvas", 0, 0, 320, 320, BorderStyle::None,
                           rgb(255, 255, 255));
    Picture5->setCursor(pencilCursor());
    HScroll1 = makeScrollBar(editor, Qt::Horizontal, "Canvas horizontal scroll bar", 192, 408, 545,
                             17, 0, 32767, 64);
    VScroll2 = makeScrollBar(editor, Qt::Vertical, "Canvas vertical scroll bar", 736, 24, 17, 385,
                             0, 32767, 64);

    Frame6 = makeFrame(editor, "Working Palette", 0, 424, 761, 89);
    Picture8 = makeSurface(Frame6, "Working palette", 8, 16, 473, 65, BorderStyle::Sunken,
                           windowBackground);
    Picture8->setCursor(dropperCursor());
    HScroll3 = makeScrollBar(Frame6, Qt::Horizontal, "Red slider", 488, 16, 217, 17, 0, 255, 5);
    HScroll4 = makeScrollBar(Frame6, Qt::Horizontal, "Green slider", 488, 40, 217, 17, 0, 255, 5);
    HScroll5 = makeScrollBar(Frame6, Qt::Horizontal, "Blue slider", 488, 64, 217, 17, 0, 255, 5);
    Label26 = makeLabel(Frame6, "R", 712, 16, 9, 17);
    Label27 = makeLabel(Frame6, "G", 712, 40, 9, 17);
    Label28 = makeLabel(Frame6, "B", 712, 64, 9, 17);
    Label29 = makeLabel(Frame6, "Label29", 728, 16, 25, 17);
    Label30 = makeLabel(Frame6, "Label30", 728, 40, 25, 17);
    Label31 = makeLabel(Frame6, "Label31", 728, 64, 25, 17);
    Label29->setAccessibleDescription("Red value");
    Label30->setAccessibleDescription("Green value");
    Label31->setAccessibleDescription("Blue value");
}

void Form1::connectHandlers() {
    auto onClick = [this](QAction* action, void (Form1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    onClick(XTIMAGE, &Form1::XTIMAGE_Click);
    onClick(IMIMAGE, &Form1::IMIMAGE_Click);
    onClick(LDWAD, &Form1::LDWAD_Click);
    onClick(SVWAD, &Form1::SVWAD_Click);
    onClick(SVBITMAP, &Form1::SVBITMAP_Click);
    onClick(LDBITMAP, &Form1::LDBITMAP_Click);
    onClick(EXIT, &Form1::EXIT_Click);
    onClick(ED_TEXTURE, &Form1::ED_TEXTURE_Click);
    onClick(VWbitmap, &Form1::VWbitmap_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    VScroll1->onChange = [this] { VScroll1_Change(); };
    VScroll1->onScroll = [this] { VScroll1_Scroll(); };
    connectEditorHandlers();
}

void Form1::Form_Load() {
    // Centred in real arithmetic on the outer size, whatever the platform's first placement.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QRect outer = frameGeometry();
    const double left = area.x() + (area.width() - outer.width()) / 2.0;
    const double top = area.y() + (area.height() - outer.height()) / 2.0;
    move(int(std::nearbyint(left)), int(std::nearbyint(top)));
    ResetViews();
}

void Form1::ResetViews() {
    Frame1->hide();
    Frame2->hide();
    Frame3->hide();
    Frame4->hide();
    SVBITMAP->setEnabled(false);
    EDITMENU->menuAction()->setEnabled(false);
    LDBITMAP->setEnabled(false);
    SVWAD->setEnabled(false);
}

void Form1::EnableDocumentCommands() {
    SVBITMAP->setEnabled(true);
    EDITMENU->menuAction()->setEnabled(true);
    LDBITMAP->setEnabled(true);
    SVWAD->setEnabled(true);
}

void Form1::ShowWadInfo() {
    const WadDocument& document = m_state.document;
    Label21->setText(QString::number(document.WadVersion));
    Label22->setText(QString::number(document.NumTextures));
    Label23->setText("256");
    // Rows in real arithmetic: a whole number plainly, else up to 15 significant digits with the
    // user's decimal separator.
    const double rows = document.MapBytes / 768.0;
    QString text = rows == std::floor(rows) ? QString::number(static_cast<qint64>(rows))
                                            : QString::number(rows, 'g', 15);
    text.replace('.', QLocale::system().decimalPoint());
    Label24->setText(text);
    Label25->setText(QString::number(document.MapBytes));
}

void Form1::SVWAD_Click() {
    reportOutcome(m_dialogs, SaveWad(m_state.document, m_dialogs), "Error - File not saved");
}

void Form1::EXIT_Click() {
    endProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    endProgram();
}

}  // namespace vellumor
