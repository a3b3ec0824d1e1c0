// The RAW commands: export a WAD's map beside it for a paint package, and import it back.
#include <QGroupBox>
#include <QLabel>

#include "document/raw_file.h"
#include "ui/form1.h"

namespace vellumor {

void Form1::XTIMAGE_Click() {
    ResetViews();
    const RawExportResult result = RawExport(m_state.document, m_dialogs);
    if (!reportOutcome(m_dialogs, result.file, "Error - File not exported")) return;
    Frame1->show();
    Label9->setText(QString::fromStdString(result.file.path));
    Label3->setText(QString::number(result.rows));
}

void Form1::IMIMAGE_Click() {
    ResetViews();
    Frame2->show();
}

void Form1::Command1_Click() {
    ResetViews();
    reportOutcome(m_dialogs, RawImport(m_state.document, m_dialogs), "Error - File not Imported");
}

}  // namespace vellumor
