// What a simulated camera puts on the line for one reply, in order.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace camsim {

struct ReplyChunk {
    std::chrono::microseconds pause {0}; // idle line before the chunk
    std::string bytes; // as the host's receiver decodes them
    std::chrono::microseconds wireTime {0}; // time the chunk takes on the line; 0 = at once
};

using ReplyPlan = std::vector<ReplyChunk>;

} // namespace camsim
