// SPDX-License-Identifier: MIT
#include "ui/raw_panels.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "ui/panel_place.h"
#include "ui/toolkit/controls.h"

namespace vellumor {

using toolkit::makeButton;
using toolkit::makeLabel;

namespace {

// The export steps shown in Label1 of ExportPanel, beneath its heading.
const char* const kExportHelp =
    "Using a paint package you should select File Load and change the image type to RAW.  On "
    "selecting the file to load (which you will find at the path above) you will be "
    "given a dialog box on which you should enter the information relating to the number of "
    "columns and rows as laid out above.  The byte order will always be RGB for this type of "
    "operation.  There is no offset to worry about for this RAW file.  You should note that the "
    "DAT file is important and should not be removed until after you have reimported the RAW "
    "data to the WAD file as it contains a note of where the data should be input to the file.  "
    "RAW data extractions \\ imports can only take place on the same file.  For more flexibility "
    "try using the other options available with this utility.";

// The import steps shown in Label12 of ImportPanel, above its Continue button.
const char* const kImportHelp =
    "To import the RAW data that you have edited in a paint package you should select the wad file "
    "that you wish to import the data into from the following dialog "
    "box.  You should note that this type of import requires that a .dat file exists in the wads "
    "directory.  This file will exist so long as you originally exported the data using this "
    "program.  Using this method it is not possible to import a RAW file exported from a WAD "
    "file into a different wad file.  This is because the RAW import expects the data you import "
    "to be the same size as the exported data.  If you would like to switch wad image data "
    "between different files, use one of the more advanced features of this utility.";

// Qt has no colour for an active title bar; the selection highlight is its nearest kin.
void setHeadingColour(QWidget* widget) {
    // Only the text colour of a copy of the widget's palette changes, to the application's
    // highlight colour; every other role stays the widget's own.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Highlight));
    widget->setPalette(palette);
}

}  // namespace

// Lays out the export report at fixed positions inside a panel placed by placePanel. The column
// count and byte order are fixed texts, while the file and row count stay empty until showExport
// fills them.
ExportPanel::ExportPanel(QWidget* parent) : QGroupBox(parent) {
    placePanel(this, "PSP Raw Import Info");
    Label11 = makeLabel(this, "EXPORT OPERATION COMPLETED SUCCESSFULY", 176, 56, 377, 25);
    // A bold heading, coloured by setHeadingColour.
    Label11->setFont(toolkit::classicFont("MS Sans Serif", 9.75, true));
    setHeadingColour(Label11);
    Label10 = makeLabel(this, "File to Load : ", 176, 120, 65, 17);
    // The file value gets two lines of room, 489 by 41, for a long path.
    Label9 = toolkit::makeValueLabel(this, "File to Load", "", 240, 120, 489, 41);
    Label5 = makeLabel(this, "No of Columns :", 176, 176, 81, 17);
    Label6 = toolkit::makeValueLabel(this, "No of Columns", "256", 256, 176, 65, 17);
    Label4 = makeLabel(this, "No of Rows :", 176, 200, 73, 17);
    Label3 = toolkit::makeValueLabel(this, "No of Rows", "", 256, 200, 65, 17);
    Label7 = makeLabel(this, "Byte Ordering :", 176, 224, 73, 17);
    Label8 = toolkit::makeValueLabel(this, "Byte Ordering", "RGB", 256, 224, 65, 17);
    Label2 = makeLabel(this, "HOW to use the RAW Data Extract", 176, 264, 289, 17);
    Label2->setFont(toolkit::classicFont("MS Sans Serif", 8.25, true, true));
    Label1 = makeLabel(this, kExportHelp, 176, 288, 425, 129);
}

// Shows the panel, then fills in the file to load and the row count; 128 rows read "128".
void ExportPanel::showExport(const std::string& path, int rows) {
    show();
    Label9->setText(QString::fromStdString(path));
    Label3->setText(QString::number(rows));
}

// Lays out the import notice in the same panel place as the export report: a heading, the help
// text and a Continue button.
ImportPanel::ImportPanel(QWidget* parent) : QGroupBox(parent) {
    placePanel(this, "RAW Import Information");
    Label13 = makeLabel(this, "Import RAW Data", 168, 56, 185, 25);
    Label13->setFont(toolkit::classicFont("MS Sans Serif", 12, true));
    setHeadingColour(Label13);
    Label12 = makeLabel(this, kImportHelp, 168, 112, 409, 201);
    // No handler is connected here; the button does nothing until its owner connects one.
    Command1 = makeButton(this, "Continue", 336, 312, 89, 33);
}

}  // namespace vellumor
