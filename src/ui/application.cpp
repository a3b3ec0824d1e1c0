#include "ui/application.h"

namespace vellumor {

Application::Application() : m_window(std::make_unique<QMainWindow>()) {
    m_window->setWindowTitle("Vellumor");
    m_window->resize(760, 554);
}

Application::~Application() = default;

void Application::start() { m_window->show(); }

}  // namespace vellumor
