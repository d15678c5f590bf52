/*
 * Finds and opens the help document for a language. A language id becomes a three-letter code
 * through the table, with the process's message locale standing in for the system default, and the
 * directory is then scanned for names matching the help pattern. A name holding the code followed
 * by a dot wins at once; otherwise the default help name is used if present. The host opens the
 * choice, and a missing file or a failed open is reported in a message.
 */
#include "camvoy/shell/help.h"

#include "core/error_display.h"
#include "core/string_table.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <filesystem>
#include <system_error>

namespace camvoy::shell {

using core::LoadString;
using core::ShowError;
using core::ShowStringMessage;
namespace str = core::str;
namespace {

struct Language {
    uint32_t id;
    const char *abbreviation;
    const char *locale; // "ll" or "ll_TT"
};

constexpr Language kLanguages[] = {
    {1025, "ARA", "ar"},
    {1026, "BGR", "bg"},
    {1027, "CAT", "ca"},
    {1028, "CHT", "zh_TW"},
    {1029, "CSY", "cs"},
    {1030, "DAN", "da"},
    {1031, "DEU", "de"},
    {1032, "ELL", "el"},
    {1033, "ENU", "en"},
    {1035, "FIN", "fi"},
    {1036, "FRA", "fr"},
    {1037, "HEB", "he"},
    {1038, "HUN", "hu"},
    {1039, "ISL", "is"},
    {1040, "ITA", "it"},
    {1041, "JPN", "ja"},
    {1042, "KOR", "ko"},
    {1043, "NLD", "nl"},
    {1044, "NOR", "nb"},
    {1045, "PLK", "pl"},
    {1046, "PTB", "pt_BR"},
    {1048, "ROM", "ro"},
    {1049, "RUS", "ru"},
    {1050, "HRV", "hr"},
    {1051, "SKY", "sk"},
    {1053, "SVE", "sv"},
    {1054, "THA", "th"},
    {1055, "TRK", "tr"},
    {1057, "IND", "id"},
    {1058, "UKR", "uk"},
    {1060, "SLV", "sl"},
    {1061, "ETI", "et"},
    {1062, "LVI", "lv"},
    {1063, "LTH", "lt"},
    {1066, "VIT", "vi"},
    {2052, "CHS", "zh"},
    {2055, "DES", "de_CH"},
    {2057, "ENG", "en_GB"},
    {2058, "ESM", "es_MX"},
    {2060, "FRB", "fr_BE"},
    {2067, "NLB", "nl_BE"},
    {2070, "PTG", "pt"},
    {3079, "DEA", "de_AT"},
    {3081, "ENA", "en_AU"},
    {3082, "ESN", "es"},
    {3084, "FRC", "fr_CA"},
    {4105, "ENC", "en_CA"},
    {4108, "FRS", "fr_CH"},
};

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "*" and "?" wildcards, compared without regard to case, as the system's file search does.
bool Matches(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return name.empty();
    // A star tries every split of the rest of the name, the empty one included: "a*c" against
    // "abc" fails at skip 0 ("c" vs "bc") and succeeds at skip 1.
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip)))
                return true;
        return false;
    }
    if (name.empty())
        return false;
    bool same = pattern[0] == '?'
        || std::toupper(static_cast<unsigned char>(pattern[0]))
            == std::toupper(static_cast<unsigned char>(name[0]));
    return same && Matches(pattern.substr(1), name.substr(1));
}

} // namespace

uint32_t LanguageOfLocaleName(std::string_view name)
{
    // Drops codeset and modifier, so "de_DE@euro" is looked up as "de_DE" and then as "de" below,
    // giving 1031.
    name = name.substr(0, name.find_first_of(".@"));
    for (const Language &l : kLanguages)
        if (name == l.locale)
            return l.id;
    // Language part alone: "pt_PT" finds "pt" (2070), while "C", "POSIX" and "" fall through to
    // 1033, the row for "en".
    std::string_view primary = name.substr(0, name.find('_'));
    for (const Language &l : kLanguages)
        if (primary == l.locale)
            return l.id;
    return 1033;
}

std::string LanguageAbbreviation(uint32_t languageId)
{
    // These two ids have no row and are resolved through the current LC_MESSAGES locale; a null
    // result from setlocale counts as "C".
    if (languageId == 2048 || languageId == 1024) {
        const char *locale = std::setlocale(LC_MESSAGES, nullptr);
        languageId = LanguageOfLocaleName(locale ? locale : "C");
    }
    for (const Language &l : kLanguages)
        if (l.id == languageId)
            return l.abbreviation;
    return {};
}

HelpChoice ChooseHelpFile(const std::string &directory, std::string_view abbreviation)
{
    const std::string pattern = LoadString(str::kHelpPattern);
    const std::string defaultName = Upper(LoadString(str::kDefaultHelp));
    const std::string language = Upper(abbreviation);
    HelpChoice choice;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!Matches(pattern, name))
            continue;
        std::string upper = Upper(name);
        // Remembered, but the scan goes on, since a language file found later still wins.
        if (upper == defaultName)
            choice = {HelpChoice::Kind::Default, name};
        // Only the first occurrence counts, and it must be followed by a dot: with "FRA",
        // "CamvoyHlpFRAX_FRA.pdf" fails because that first hit is followed by X. An empty code
        // never matches a name that does not start with a dot.
        size_t at = upper.find(language);
        if (at != std::string::npos && at + language.size() < upper.size()
            && upper[at + language.size()] == '.')
            return {HelpChoice::Kind::Language, name};
    }
    return choice;
}

void ShowHelp(ui::Host &host, const std::string &workingDirectory, uint32_t languageId)
{
    HelpChoice choice = ChooseHelpFile(workingDirectory, LanguageAbbreviation(languageId));
    if (choice.kind == HelpChoice::Kind::None) {
        ShowStringMessage(host, str::kNoHelpFile, ui::mb::kOk | ui::mb::kIconError);
        return;
    }
    // A nonzero result from ShellOpen is an error code, which ShowError turns into a message.
    if (uint32_t error = host.ShellOpen(workingDirectory + "/" + choice.fileName))
        ShowError(host, error);
}

} // namespace camvoy::shell
