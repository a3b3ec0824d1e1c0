// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vellumor {

// Qt's limit on what an image decoder may allocate is one value for the whole program (it is
// static), and Qt's own clipboard decoding obeys it too: a read never lowers it. A read that
// needs more than it allows raises it for as long as this object lives, and puts it back after,
// whatever happens in between.
class DecodeRoom {
public:
    // Room for `bytes` of decoded pixels.
    explicit DecodeRoom(std::int64_t bytes);
    ~DecodeRoom();
    DecodeRoom(const DecodeRoom&) = delete;
    DecodeRoom& operator=(const DecodeRoom&) = delete;

private:
    int m_previous = 0;
    bool m_raised = false;
};

}  // namespace vellumor
