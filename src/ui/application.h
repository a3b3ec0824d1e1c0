#pragma once

#include <memory>

#include <QMainWindow>

#include "document/wad_document.h"

namespace vellumor {

// The whole program's state for one run: the document and the window.
class Application {
public:
    Application();
    ~Application();
    void start();

    WadDocument& document() { return m_document; }
    QMainWindow& window() { return *m_window; }

private:
    WadDocument m_document;
    std::unique_ptr<QMainWindow> m_window;
};

}  // namespace vellumor
