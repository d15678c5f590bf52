/*
 * Stores named values in an insertion-ordered vector that is searched linearly by exact name. Set
 * updates the first match or falls back to Add.
 */
#include "controls/formula_variables.h"

namespace camvoy::controls {

void FormulaVariables::Add(std::string_view name, double value)
{
    // Small lists grow by 16 entries, larger ones by a quarter of their capacity.
    if (entries_.size() == entries_.capacity()) {
        size_t capacity = entries_.capacity();
        // Capacity goes 0 → 16 → 32 → 48 → 64 → 80, then 100 and 125.
        entries_.reserve(capacity < 65 ? capacity + 16 : capacity + capacity / 4);
    }
    entries_.push_back(Entry {std::string(name), value});
}

void FormulaVariables::Set(std::string_view name, double value)
{
    for (Entry &entry : entries_) {
        if (entry.name == name) {
            entry.value = value;
            return;
        }
    }
    Add(name, value);
}

// The returned pointer no longer refers to the entry after an Add or Set that reallocates, or
// after Clear.
const double *FormulaVariables::Find(std::string_view name) const
{
    for (const Entry &entry : entries_) {
        if (entry.name == name)
            return &entry.value;
    }
    return nullptr;
}

} // namespace camvoy::controls
