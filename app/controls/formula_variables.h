// A list of named values: the caller's variables of an evaluator, or a script's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace camvoy::controls {

class FormulaVariables {
public:
    // Appends an entry; an earlier entry of the same name stays first and wins look-ups.
    void Add(std::string_view name, double value);
    // Overwrites the first entry of that name, or appends one.
    void Set(std::string_view name, double value);
    // Exact comparison of length and characters; nullptr when absent.
    const double *Find(std::string_view name) const;
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        double value;
    };

    std::vector<Entry> entries_;
};

} // namespace camvoy::controls
