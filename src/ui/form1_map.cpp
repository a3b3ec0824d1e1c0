// The texture-map image commands: load a WAD and show its map, and move the map to and from
// bitmap files.
#include <cstdio>

#include <QGroupBox>

#include "document/wad_file.h"
#include "ui/form1.h"

namespace vellumor {

namespace {

constexpr const char* kNotLoaded = "Error - File not Loaded";
constexpr const char* kNotSaved = "Error - File not saved";

std::string surfaceFailureMessage(const char* headline, const SurfaceException& error) {
    char code[32];
    std::snprintf(code, sizeof code, "%08X", unsigned(error.code()));
    return std::string(headline) + "\n\n" + error.what() + " (error 0x" + code + ").";
}

}  // namespace

// The view's device context, made the first time the map is drawn into it.
Handle Form1::mapViewDc() {
    if (Picture1->deviceContext() == 0) {
        Picture1->setDeviceContext(m_state.gdi.attachWindowSurface(*Picture1));
    }
    return Picture1->deviceContext();
}

// Sizes the view to the map and sets the scroll range; a new maximum may move the value, which
// moves the view through VScroll1_Change.
void Form1::applyMapGeometry() {
    const MapViewGeometry geometry = m_state.mapImage.geometry();
    Picture1->setOuterHeight(geometry.viewHeight);
    VScroll1->setMax(geometry.scroll.maximum);
    Picture1->moveTo(Picture1->left(), geometry.scroll.topFor(VScroll1->Value()));
}

void Form1::ShowMapImage() {
    m_state.mapImage.ShowMapImage(m_state.gdi, mapViewDc());
    Picture1->Refresh();
}

void Form1::LDWAD_Click() {
    ResetViews();
    repaint();  // the hidden panel leaves the screen before the dialog opens
    const FileResult result = LoadWad(m_state.document, m_dialogs);
    if (!reportOutcome(m_dialogs, result, kNotLoaded)) return;
    try {
        m_state.mapImage.BuildMapImage(m_state.document, m_state.gdi);
    } catch (const SurfaceException& error) {
        // No map image: stay in the empty state, with nothing that would use it enabled.
        m_dialogs.showMessage(surfaceFailureMessage(kNotLoaded, error));
        return;
    }
    applyMapGeometry();
    ShowWadInfo();
    Frame3->show();
    ShowMapImage();
    EnableDocumentCommands();
}

void Form1::VWbitmap_Click() {
    ResetViews();
    ShowWadInfo();
    Frame3->show();
    ShowMapImage();
    EnableDocumentCommands();
}

void Form1::SVBITMAP_Click() {
    const FileResult result = SaveAsBitmap(m_state.gdi, m_state.mapImage, mapViewDc(), m_dialogs);
    Picture1->Refresh();
    reportOutcome(m_dialogs, result, kNotSaved);
}

void Form1::LDBITMAP_Click() {
    FileResult result;
    try {
        result = LoadBitmapIntoMap(m_state.document, m_state.gdi, m_state.mapImage, m_dialogs);
    } catch (const SurfaceException& error) {
        // Nothing was changed: the loaded map and its view stay usable.
        m_dialogs.showMessage(surfaceFailureMessage(kNotLoaded, error));
        return;
    }
    if (result.nothingWasChosen()) return;  // a cancelled dialog is no error here
    if (!reportOutcome(m_dialogs, result, kNotLoaded)) return;
    applyMapGeometry();
    ShowMapImage();
}

void Form1::VScroll1_Change() {
    Picture1->moveTo(Picture1->left(),
                     m_state.mapImage.geometry().scroll.topFor(VScroll1->Value()));
}

void Form1::VScroll1_Scroll() {
    VScroll1_Change();
}

}  // namespace vellumor
