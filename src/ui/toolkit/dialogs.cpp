// SPDX-License-Identifier: MIT
#include "ui/toolkit/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

namespace vellumor {

namespace {

// Every chooseFile call shares this settings key: it is read for the starting folder and written
// after each accepted choice.
const char* const kLastFolder = "dialogs/lastFolder";

// "Level WAD|*.wad" becomes "Level WAD (*.wad)"; further description and pattern pairs become
// further filters.
QStringList qtFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Parts are taken in pairs, and an odd last part without a pattern is dropped: "A|*.a|B" gives
    // only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + " (" + parts[i + 1] + ")";
    }
    // A string with no '|' becomes the only filter, as it stands.
    if (filters.isEmpty()) filters << QString::fromStdString(filter);
    return filters;
}

// The extension of the one kind a Qt filter names ("PNG image (*.png)" gives "png"), or
// `fallback` where it names several or none.
QString suffixFor(const QString& filter, const QString& fallback) {
    const qsizetype star = filter.indexOf("*.");
    // A second "*." means several kinds, so "Images (*.png *.jpg)" keeps the fallback.
    if (star < 0 || filter.indexOf("*.", star + 2) >= 0) return fallback;
    const QString rest = filter.mid(star + 2);
    // The suffix ends at the first space or ')'; with neither, the rest of the string is taken.
    const qsizetype end = rest.indexOf(QRegularExpression("[ )]"));
    return end < 0 ? rest : rest.left(end);
}

}  // namespace

std::string QtDialogs::chooseFile(const FileRequest& request) {
    // A new dialog every time, so the name field always starts empty.
    QFileDialog dialog(m_parent, QString::fromStdString(request.title));
    dialog.setNameFilters(qtFilters(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // A name typed without an extension takes the one of the filter shown.
    const QString ownSuffix = QString::fromStdString(request.defaultExtension);
    // The default suffix is worked out again each time another filter is chosen; a filter naming
    // several kinds restores the request's own extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, ownSuffix](const QString& filter) {
                         dialog.setDefaultSuffix(suffixFor(filter, ownSuffix));
                     });
    // Folder picks a directory, Save accepts a name that need not exist, and any other mode opens
    // an existing file.
    if (request.mode == DialogMode::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (request.mode == DialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // The place the command names, else the folder last used (in any run), else home: never the
    // program's own folder.
    QSettings settings("Vellumor", "Vellumor");
    const QFileInfo suggested(QString::fromStdString(request.suggestedPath));
    QString folder = settings.value(kLastFolder).toString();
    QString name;
    if (!request.suggestedPath.empty()) {
        // A suggested folder is used as it is; a suggested file gives its folder, and only in Save
        // mode its name as well.
        folder = suggested.isDir() ? suggested.absoluteFilePath() : suggested.absolutePath();
        if (!suggested.isDir() && request.mode == DialogMode::Save) name = suggested.fileName();
    }
    // A remembered folder that no longer exists falls back to home.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    dialog.setDirectory(folder);
    // An empty name leaves the name field blank; only a Save suggestion fills it.
    dialog.selectFile(name);
    // Cancelling, or accepting with nothing selected, returns an empty string.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    // The folder holding the first choice is stored; for a folder choice that is its parent.
    settings.setValue(kLastFolder, QFileInfo(files.first()).absolutePath());
    return files.first().toStdString();
}

void QtDialogs::showMessage(const std::string& text) {
    // A modal notice with no icon and only OK; its result is not read.
    QMessageBox box(QMessageBox::NoIcon, "Vellumor", QString::fromStdString(text), QMessageBox::Ok,
                    m_parent);
    box.exec();
}

Answer QtDialogs::ask(QuestionKind kind, const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Vellumor", QString::fromStdString(text),
                    QMessageBox::NoButton, m_parent);
    // Save/Discard/Cancel and Yes/No use standard buttons and are answered by the switch below.
    // Each other kind adds its own buttons, runs the box and returns inside its branch.
    if (kind == QuestionKind::SaveDiscardCancel) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (kind == QuestionKind::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No is both default and escape, so Enter or Escape alone never answers Yes.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else if (kind == QuestionKind::LoadAgainKeep) {
        QPushButton* loadAgain = box.addButton("Load again", QMessageBox::AcceptRole);
        QPushButton* keep = box.addButton("Keep mine", QMessageBox::RejectRole);
        // Keep mine is default and escape, so any close other than a click on Load again gives
        // KeepMine.
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        return box.clickedButton() == loadAgain ? Answer::LoadAgain : Answer::KeepMine;
    } else if (kind == QuestionKind::ScaleCropCancel) {
        QPushButton* scale = box.addButton("Scale it to fit", QMessageBox::AcceptRole);
        QPushButton* crop =
            box.addButton("Paste at the top left (cropped)", QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(scale);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == scale  ? Answer::Scale
               : box.clickedButton() == crop ? Answer::Crop
                                             : Answer::Cancel;
    } else if (kind == QuestionKind::ScaleSkipCancel) {
        QPushButton* scale = box.addButton("Scale to fit", QMessageBox::AcceptRole);
        QPushButton* skip = box.addButton("Skip them", QMessageBox::RejectRole);
        box.addButton(QMessageBox::Cancel);
        // Skip is the default here, unlike the scale question above, while Escape cancels.
        box.setDefaultButton(skip);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == scale  ? Answer::Scale
               : box.clickedButton() == skip ? Answer::Skip
                                             : Answer::Cancel;
    } else {
        // Any other kind gets Recover and Discard buttons; a close without clicking either answers
        // Cancel.
        QPushButton* recover = box.addButton("Recover", QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QMessageBox::Discard);
        box.setDefaultButton(recover);
        box.exec();
        return box.clickedButton() == recover   ? Answer::Recover
               : box.clickedButton() == discard ? Answer::Discard
                                                : Answer::Cancel;
    }
    switch (box.exec()) {
        case QMessageBox::Save:
            return Answer::Save;
        case QMessageBox::Discard:
            return Answer::Discard;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Closing or escaping the box gives Cancel for the save question and No for the yes/no
            // one.
            return kind == QuestionKind::SaveDiscardCancel ? Answer::Cancel : Answer::No;
    }
}

}  // namespace vellumor
