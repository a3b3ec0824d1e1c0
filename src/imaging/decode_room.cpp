// SPDX-License-Identifier: MIT
#include "imaging/decode_room.h"

#include <QImageReader>

#include <algorithm>
#include <limits>

namespace vellumor {

DecodeRoom::DecodeRoom(std::int64_t bytes) {
    const int limit = QImageReader::allocationLimit();  // in MiB; 0: none
    // Rounds down to whole MiB and adds one, so 3 MiB exactly asks for 4 and a negative size asks
    // for 1.
    const std::int64_t needed = (std::max<std::int64_t>(bytes, 0) >> 20) + 1;
    // With no limit, or one already large enough, nothing is recorded and the destructor leaves
    // the limit alone.
    if (limit == 0 || needed <= limit) return;
    m_previous = limit;
    m_raised = true;
    QImageReader::setAllocationLimit(
        int(std::min<std::int64_t>(needed, std::numeric_limits<int>::max())));
}

DecodeRoom::~DecodeRoom() {
    if (m_raised) QImageReader::setAllocationLimit(m_previous);
}

}  // namespace vellumor
