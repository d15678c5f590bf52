// One control description of a camera description file: the keyword element of a control,
// with its position and either a numeric range or a list of named choices.
#pragma once

#include "description/desc_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace camvoy::description {

// A numeric range, with optional conversion between register values and shown values.
struct CValueRange {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Step = 1;
    float ValMin = 0; // physical bounds; default Min and Max
    float ValMax = 0;
    std::string FromRegister; // register value ("reg") to shown value
    std::string ToRegister; // shown value ("ctrl") to register value
    std::string Unit;
    bool hasFormulas = false; // all three texts were given
};

struct CItem {
    std::string text;
    int32_t value = 0;
};

// Named choices in file order.
struct CItemList {
    std::vector<CItem> items;
};

enum class DescKind : uint32_t { None = 0, Range = 1, ItemList = 2 };

class CControlDescription {
public:
    DescId id = DescId::None;
    std::optional<std::string> attributes; // the keyword element's raw attribute text
    int32_t PosX = -1; // page client coordinates; -1 when not given
    int32_t PosY = -1;
    std::variant<std::monostate, CValueRange, CItemList> detail;

    DescKind Kind() const { return static_cast<DescKind>(detail.index()); }
    const CValueRange *Range() const { return std::get_if<CValueRange>(&detail); }
    const CItemList *Items() const { return std::get_if<CItemList>(&detail); }

    // Attributes of the keyword element, read with the file's attribute rules. Return 0, or
    // the error code of attribute_reader.h.
    uint32_t GetIntAttribute(std::string_view name, int32_t &value) const;
    uint32_t GetTextAttribute(std::string_view name, std::string &value) const;
};

} // namespace camvoy::description
