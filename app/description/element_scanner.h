// The element scanner of the description files' own tag language. It works on views of the
// mapped file and never looks outside the view it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace camvoy::description {

struct Element {
    std::string_view tag;
    std::optional<std::string_view> attributes; // absent when empty
    std::optional<std::string_view> content; // absent when empty or an empty element
    const char *start = nullptr; // the element's "<"
};

struct ScanResult {
    uint32_t code = 0; // 0, or 13501, 13503, 13504
    const char *at = nullptr; // where scanning stopped on an error
};

// Scans the next element of `text` and advances `text` past it. 13503 when no element
// starts here (the normal end of a sequence of elements).
ScanResult ScanElement(std::string_view &text, Element &element);

// Tag names compare with the vocabulary without regard to case, and must match in length.
bool TagIs(std::string_view tag, std::string_view name);

bool IsBlank(char c);

} // namespace camvoy::description
