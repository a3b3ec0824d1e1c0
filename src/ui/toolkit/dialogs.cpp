#include "ui/toolkit/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vellumor {

namespace {

// "Tombraider Wad|*.wad" becomes "Tombraider Wad (*.wad)".
QString qtFilter(const std::string& filter) {
    QString text = QString::fromStdString(filter);
    int bar = text.indexOf('|');
    if (bar < 0) return text;
    return text.left(bar) + " (" + text.mid(bar + 1) + ")";
}

}  // namespace

std::string QtDialogs::chooseFile(const FileRequest& request) {
    // A new dialog every time, so the name field always starts empty.
    QFileDialog dialog(m_parent, QString::fromStdString(request.title));
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (request.mode == DialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

void QtDialogs::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, "Vellumor", QString::fromStdString(text), QMessageBox::Ok,
                    m_parent);
    box.exec();
}

}  // namespace vellumor
