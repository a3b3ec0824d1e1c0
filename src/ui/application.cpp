#include "ui/application.h"

namespace vellumor {

Application::Application() : m_window(std::make_unique<Form1>(m_state, m_dialogs)) {
    m_dialogs.setParent(m_window.get());
}

Application::~Application() = default;

void Application::start() {
    m_window->Form_Load();
    m_window->show();
}

}  // namespace vellumor
