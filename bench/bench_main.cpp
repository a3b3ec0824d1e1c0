// SPDX-License-Identifier: MIT
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace vellumor::bench {
int memoryProbe(int pages);
int editorMemoryProbe(int pages);
}  // namespace vellumor::bench

// The window benchmarks run on Qt's offscreen platform.
int main(int argc, char** argv) {
    // Set before QApplication is built, because Qt picks its platform plugin during construction;
    // a QT_QPA_PLATFORM already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A probe runs only when the whole command line is the flag and a page count, and its return
    // value becomes the exit code; no benchmark runs in that process.
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0) {
        return vellumor::bench::memoryProbe(std::stoi(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--editor-memory-probe") == 0) {
        return vellumor::bench::editorMemoryProbe(std::stoi(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
