// SPDX-License-Identifier: MIT
// Stands in for an image editor saving its file, the ways real ones do:
//   stand-in-editor MODE SOURCE FILE
// writes the bytes of SOURCE to FILE. MODE: "in-place" truncates FILE and writes it; "rename"
// writes a temporary file beside it and renames that over it; "two-writes" writes all but the
// closing 12 bytes (a PNG's end chunk), waits, then the rest; "half" writes the first half only
// and stops. Exactly three arguments, so
// a FILE split into several arguments fails.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stand-in-editor MODE SOURCE FILE\n");
        return 2;
    }
    const std::string mode = argv[1], file = argv[3];
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || bytes.empty()) return 2;
    const std::size_t half = bytes.size() / 2;
    const std::size_t first = mode == "two-writes" ? bytes.size() - 12 : half;
    // Let the program see the file as it was first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    if (mode == "rename") {
        const std::string temporary = file + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        return std::rename(temporary.c_str(), file.c_str()) == 0 ? 0 : 1;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (mode == "in-place") {
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return out ? 0 : 1;
    }
    out.write(bytes.data(), std::streamsize(first));
    out.flush();
    if (mode == "half") return 0;
    if (mode != "two-writes") return 2;
    // Longer than the program waits for a file to settle: the half must not be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    out.write(bytes.data() + first, std::streamsize(bytes.size() - first));
    return out ? 0 : 1;
}
