// The help command: picks the help file of the interface language and opens it.
#pragma once

#include "camvoy/ui/host.h"
#include "session/settings/app_settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::shell {

// The system's default language, used until a language preference is stored.
inline constexpr uint32_t kSystemDefaultLanguage = session::kDefaultLanguage;

// The language identifier of a locale name such as "fr_FR.UTF-8"; 1033 for "C", "POSIX"
// and names we do not know.
uint32_t LanguageOfLocaleName(std::string_view localeName);

// The three-letter abbreviation of a language ("FRA" for 1036); 2048 and 1024 stand for
// the language of the process locale. Empty for an unknown identifier.
std::string LanguageAbbreviation(uint32_t languageId);

struct HelpChoice {
    enum class Kind { Language, Default, None } kind = Kind::None;
    std::string fileName; // as the directory lists it
};

// Looks through the entries of `directory` that match "CamvoyHlp*.pdf" (without regard to
// case) for the file of language `abbreviation`, or else the default English file.
HelpChoice ChooseHelpFile(const std::string &directory, std::string_view abbreviation);

// Opens the chosen help file through the desktop, or shows 13011 when there is none.
void ShowHelp(ui::Host &host, const std::string &workingDirectory, uint32_t languageId);

} // namespace camvoy::shell
