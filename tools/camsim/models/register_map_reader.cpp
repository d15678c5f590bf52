#include "models/register_map_reader.h"

#include "camvoy/text.h"
#include "models/profile_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace camsim {
namespace {

// Blocks larger than this are no register of a camera the simulator stands in for.
constexpr uint32_t kLargestRegister = 1 << 20;

// Element names compare without regard to case.
bool Named(const pugi::xml_node &node, std::string_view name)
{
    const std::string_view tag = node.name();
    return node.type() == pugi::node_element
        && std::equal(tag.begin(), tag.end(), name.begin(), name.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a))
                   == std::tolower(static_cast<unsigned char>(b));
           });
}

pugi::xml_node FirstChild(const pugi::xml_node &parent, std::string_view name)
{
    for (const auto &child : parent.children()) {
        if (Named(child, name)) {
            return child;
        }
    }
    return {};
}

// Hexadecimal digits in either case; every other character is skipped, so "1000h" and
// "0x1000" both mean 0x1000. More than eight digits keep the last eight.
uint32_t Hexadecimal(std::string_view text)
{
    uint32_t value = 0;
    for (char c : text) {
        const int digit = camvoy::support::HexDigit(c);
        if (digit >= 0) {
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
    }
    return value;
}

uint8_t Access(std::string_view text)
{
    std::string upper;
    for (char c : text) {
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return upper == "RO" ? kAccessRead
        : upper == "WO"  ? kAccessWrite
        : upper == "RW"  ? kAccessRead | kAccessWrite
                         : 0;
}

class Reader {
public:
    explicit Reader(std::string *error)
        : error_(error)
    {
    }

    bool Register(const pugi::xml_node &node)
    {
        MapRegister reg;
        const auto name = node.attribute("Name");
        reg.name = name ? name.value() : "?";
        const auto address = node.attribute("Address");
        const auto access = node.attribute("AccessRight");
        const auto size = ParseDecimal(node.attribute("DataSize").value());
        const auto length = ParseDecimal(node.attribute("Length").value());
        if (!address || !access) {
            return Fail(reg, "has no Address or AccessRight");
        }
        if (!size || (*size != 8 && *size != 16 && *size != 32)) {
            return Fail(reg, "has a DataSize other than 8, 16 or 32");
        }
        if (!length || *length < 1 || *length > kLargestRegister
            || *length * *size / 8 > kLargestRegister) {
            return Fail(reg, "has a Length the simulator cannot keep");
        }
        reg.address = Hexadecimal(address.value());
        reg.access = Access(access.value());
        reg.wordBytes = static_cast<uint32_t>(*size / 8);
        reg.length = static_cast<uint32_t>(*length);
        registers_.push_back(std::move(reg));
        return true;
    }

    std::optional<std::vector<MapRegister>> Finish()
    {
        std::sort(registers_.begin(), registers_.end(),
            [](const MapRegister &a, const MapRegister &b) { return a.address < b.address; });
        for (size_t i = 1; i < registers_.size(); ++i) {
            if (registers_[i].address < registers_[i - 1].End()) {
                Fail(registers_[i], "overlaps register " + registers_[i - 1].name);
                return std::nullopt;
            }
        }
        return std::move(registers_);
    }

    bool Fail(const MapRegister &reg, const std::string &message)
    {
        if (error_ != nullptr) {
            *error_ = "register " + reg.name + " " + message;
        }
        return false;
    }

private:
    std::string *error_;
    std::vector<MapRegister> registers_;
};

} // namespace

std::optional<std::vector<MapRegister>> ReadRegisterMap(std::string_view text, std::string *error)
{
    pugi::xml_document document;
    const auto parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        if (error != nullptr) {
            *error = "not well-formed XML at offset " + std::to_string(parsed.offset) + ": "
                + parsed.description();
        }
        return std::nullopt;
    }
    const auto root = document.document_element();
    if (!Named(root, "CameraType")) {
        if (error != nullptr) {
            *error = "the root element is not CameraType";
        }
        return std::nullopt;
    }
    Reader reader(error);
    for (const auto &zone : FirstChild(root, "Registers").children()) {
        if (!Named(zone, "Zone")) {
            continue;
        }
        for (const auto &reg : zone.children()) {
            if (Named(reg, "Register") && !reader.Register(reg)) {
                return std::nullopt;
            }
        }
    }
    return reader.Finish();
}

} // namespace camsim
