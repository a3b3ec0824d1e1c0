// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellumor {

// What a file operation came to: the user chose nothing, it was done, or it failed and why.
struct FileResult {
    enum class Status { NothingChosen, Done, Failed };

    Status status = Status::NothingChosen;
    std::string path;    // the file chosen, when one was
    std::string reason;  // one sentence, set when failed

    static FileResult nothingChosen() { return {}; }
    static FileResult done(std::string path) { return {Status::Done, std::move(path), {}}; }
    static FileResult failed(std::string path, std::string reason) {
        return {Status::Failed, std::move(path), std::move(reason)};
    }

    bool isDone() const { return status == Status::Done; }
    bool isFailed() const { return status == Status::Failed; }
    bool nothingWasChosen() const { return status == Status::NothingChosen; }
};

}  // namespace vellumor
