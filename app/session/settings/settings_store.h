// The per-user settings: sections ("keys") of named values, each a DWORD or a text. Section
// and value names match without regard to ASCII case, as the names of the system's own
// settings database do, and keep the spelling they were first stored with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace camvoy::session {

using SettingValue = std::variant<uint32_t, std::string>;

class SettingsStore {
public:
    struct Entry {
        std::string name;
        SettingValue value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    bool HasSection(std::string_view section) const;
    const SettingValue *Find(std::string_view section, std::string_view name) const;
    // nullopt when the value is missing or of the other type.
    std::optional<uint32_t> GetDword(std::string_view section, std::string_view name) const;
    std::optional<std::string> GetText(std::string_view section, std::string_view name) const;

    // Sections are created on first use; a value replaces one of the same name.
    void CreateSection(std::string_view section);
    void Set(std::string_view section, std::string_view name, SettingValue value);
    void Delete(std::string_view section, std::string_view name);

    const std::vector<Section> &Sections() const { return m_sections; }
    bool operator==(const SettingsStore &other) const;

private:
    Section *FindSection(std::string_view section);
    const Section *FindSection(std::string_view section) const;

    std::vector<Section> m_sections;
};

// Names a settings file can hold: not empty, no "=", no control characters, no blanks at
// either end, and not starting like a section header or a comment.
bool IsValidSettingName(std::string_view name);

} // namespace camvoy::session
