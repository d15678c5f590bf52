// How a family's pages take the keywords of a description file. Description checks ask it
// without a camera, so it belongs to the family, not to an open driver.
#pragma once

#include "description/desc_id.h"

#include <cstddef>
#include <span>

namespace camvoy::families {

enum class KeywordUse {
    Ignored, // no page of the family reads it
    PlainRange, // read with Min and Max as they stand; conversion formulas play no part
    Formula, // read with its conversion formulas and unit
};

// A keyword and the tab position of the page that reads it.
struct KeywordSlot {
    description::DescId id;
    size_t slot;
};

// The use of id by a family whose pages, listed in table, all take keywords as pagesUse.
constexpr KeywordUse UseIn(
    std::span<const KeywordSlot> table, description::DescId id, KeywordUse pagesUse)
{
    for (const KeywordSlot &row : table) {
        if (row.id == id)
            return pagesUse;
    }
    return KeywordUse::Ignored;
}

} // namespace camvoy::families
