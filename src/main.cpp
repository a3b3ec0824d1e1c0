#include <cstdio>

#include <QApplication>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::optional<vellumor::StartRequest> request =
        vellumor::parseArguments(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fprintf(stderr, "%s\n", vellumor::kUsage);
        return 2;
    }
    vellumor::Application vellumorApp;
    vellumorApp.start(*request);
    return app.exec();
}
