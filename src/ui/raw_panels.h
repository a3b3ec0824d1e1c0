// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <QGroupBox>

#include "ui/toolkit/value_label.h"

class QLabel;
class QPushButton;

namespace vellumor {

// Frame1, "PSP Raw Import Info": what an export wrote and how to open it in a paint package.
class ExportPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit ExportPanel(QWidget* parent);
    // Shows the panel with the exported WAD's path and its map's rows.
    void showExport(const std::string& path, int rows);

    QLabel* Label11;              // "EXPORT OPERATION COMPLETED SUCCESSFULY" heading
    QLabel* Label10;              // "File to Load : "
    toolkit::ValueLabel* Label9;  // the exported WAD's path
    QLabel* Label5;               // "No of Columns :"
    toolkit::ValueLabel* Label6;  // "256"
    QLabel* Label4;               // "No of Rows :"
    toolkit::ValueLabel* Label3;  // the exported map's rows
    QLabel* Label7;               // "Byte Ordering :"
    toolkit::ValueLabel* Label8;  // "RGB"
    QLabel* Label2;               // "HOW to use the RAW Data Extract" heading
    QLabel* Label1;               // export help text
};

// Frame2, "RAW Import Information": how the import works, and "Continue" to run it.
class ImportPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit ImportPanel(QWidget* parent);

    QLabel* Label13;        // "Import RAW Data" heading
    QLabel* Label12;        // import help text
    QPushButton* Command1;  // "Continue": RawImport
};

}  // namespace vellumor
