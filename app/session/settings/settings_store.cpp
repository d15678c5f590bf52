/*
 * Keeps sections and their entries in vectors, in insertion order, and finds them by linear search
 * on names compared without regard to ASCII case. Set creates the section when it is missing. It
 * replaces an entry found under any casing but keeps the spelling already stored. The typed
 * getters return nullopt when the stored type differs. Equality, unlike lookup, compares names
 * exactly and is sensitive to order.
 */
#include "session/settings/settings_store.h"

#include <algorithm>
#include <utility>

namespace camvoy::session {
namespace {

// Only A–Z are folded, and the locale plays no part; bytes outside ASCII compare as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return LowerAscii(x) == LowerAscii(y);
    });
}

// A template, so one search serves the const and non-const vectors of both sections and entries.
// The return type keeps the element's constness. The first match wins, and the result is nullptr
// when there is none.
template<typename Sections>
auto FindIn(Sections &sections, std::string_view name) -> decltype(&sections.front())
{
    auto found = std::find_if(
        sections.begin(), sections.end(), [&](const auto &s) { return SameName(s.name, name); });
    return found == sections.end() ? nullptr : &*found;
}

} // namespace

bool IsValidSettingName(std::string_view name)
{
    // These rules mirror the parser. A leading '[' would read as a header, and a leading ';' or
    // '#' as a comment. Blanks at either end would be trimmed away. Tabs are control bytes and
    // fail the check below.
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '['
        || name.front() == ';' || name.front() == '#') {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
        [](char c) { return c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

SettingsStore::Section *SettingsStore::FindSection(std::string_view section)
{
    return FindIn(m_sections, section);
}

const SettingsStore::Section *SettingsStore::FindSection(std::string_view section) const
{
    return FindIn(m_sections, section);
}

bool SettingsStore::HasSection(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

const SettingValue *SettingsStore::Find(std::string_view section, std::string_view name) const
{
    const Section *found = FindSection(section);
    if (found == nullptr) {
        return nullptr;
    }
    const Entry *entry = FindIn(found->entries, name);
    return entry == nullptr ? nullptr : &entry->value;
}

std::optional<uint32_t> SettingsStore::GetDword(
    std::string_view section, std::string_view name) const
{
    const SettingValue *value = Find(section, name);
    if (value == nullptr || !std::holds_alternative<uint32_t>(*value)) {
        return std::nullopt;
    }
    return std::get<uint32_t>(*value);
}

std::optional<std::string> SettingsStore::GetText(
    std::string_view section, std::string_view name) const
{
    const SettingValue *value = Find(section, name);
    if (value == nullptr || !std::holds_alternative<std::string>(*value)) {
        return std::nullopt;
    }
    return std::get<std::string>(*value);
}

void SettingsStore::CreateSection(std::string_view section)
{
    // Re-creating a section under another casing does nothing, so a store never holds two sections
    // that differ only in case.
    if (FindSection(section) == nullptr) {
        m_sections.push_back(Section {std::string(section), {}});
    }
}

void SettingsStore::Set(std::string_view section, std::string_view name, SettingValue value)
{
    CreateSection(section);
    // This is never null, because CreateSection has just made sure the section exists.
    Section *target = FindSection(section);
    if (Entry *entry = FindIn(target->entries, name)) {
        // The stored spelling is kept. Setting "baudrate" over an existing "BaudRate" still writes
        // "BaudRate".
        entry->value = std::move(value);
        return;
    }
    target->entries.push_back(Entry {std::string(name), std::move(value)});
}

void SettingsStore::Delete(std::string_view section, std::string_view name)
{
    Section *target = FindSection(section);
    if (target == nullptr) {
        return;
    }
    // This removes every entry of that name in any casing. A missing section or name does nothing,
    // and the section stays even when it becomes empty.
    std::erase_if(target->entries, [&](const Entry &e) { return SameName(e.name, name); });
}

bool SettingsStore::operator==(const SettingsStore &other) const
{
    // Names compare case-sensitively here, and sections and entries must appear in the same order.
    // Stores with equal lookups can therefore compare unequal.
    auto sameEntries = [](const std::vector<Entry> &a, const std::vector<Entry> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](const Entry &x, const Entry &y) { return x.name == y.name && x.value == y.value; });
    };
    return std::equal(m_sections.begin(), m_sections.end(), other.m_sections.begin(),
        other.m_sections.end(), [&](const Section &x, const Section &y) {
            return x.name == y.name && sameEntries(x.entries, y.entries);
        });
}

} // namespace camvoy::session
