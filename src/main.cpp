#include <QApplication>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vellumor::Application vellumorApp;
    vellumorApp.start();
    return app.exec();
}
