// The description of one simulated ASCII camera, read from a small text profile.
//
// One directive per line, words separated by blanks, "#" at the start of a line for comments:
//   protocol ascii           optional first directive (profiles of other cameras name theirs)
//   identity TEXT            answer of "!=0" (the rest of the line)
//   info TEXT                answer of "!=1", the user identification
//   software TEXT            answer of "!=2"
//   versions WORD-WORD       answer of "!=8", hexadecimal version words
//   number CODE MIN MAX VALUE   a decimal setting; VALUE is its factory value
//   hex CODE MIN MAX VALUE      the same in hexadecimal (bounds and value in hexadecimal)
//   text CODE MAXLEN [VALUE]    a text setting of at most MAXLEN characters
//   status CODE VALUE        a read-only line of "!=3"
//   baud CODE VALUE N=RATE...   a setting that selects the camera's line rate
//   group NAME CODE...       settings saved and restored together (others form "config")
//   query N ACTION [ARG]     what "!=N" does: identity, info, software, state, versions,
//                            ok, answer TEXT, save GROUP, factory GROUP
//   save CODE GROUP FIRST LAST      "CODE=n" saves GROUP into bank n
//   restore CODE GROUP FIRST LAST   "CODE=n" restores bank n; bank 0 is the factory state
// Settings appear in "!=3" in profile order.
#pragma once

#include "models/profile_text.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

struct AsciiSetting {
    enum class Kind { Number, Hex, Text, Status };
    std::string code;
    Kind kind = Kind::Number;
    int64_t min = 0;
    int64_t max = 0; // Text: the longest value
    std::string value;
    std::map<int64_t, uint32_t> baudRates; // not empty: the setting selects the line rate
    std::string group = "config";
};

struct AsciiQuery {
    enum class Action { Identity, Info, Software, State, Versions, Ok, Answer, Save, Factory };
    std::string number;
    Action action = Action::Ok;
    std::string argument; // Answer: the text; Save, Factory: the group
};

struct AsciiBank {
    std::string code;
    bool save = true;
    std::string group;
    int64_t first = 0;
    int64_t last = 0;
};

struct AsciiProfile {
    std::string identity;
    std::string info;
    std::string software;
    std::string versions;
    std::vector<AsciiSetting> settings;
    std::vector<AsciiQuery> queries;
    std::vector<AsciiBank> banks;

    const AsciiSetting *FindSetting(std::string_view code) const;
    const AsciiQuery *FindQuery(std::string_view number) const;
    const AsciiBank *FindBank(std::string_view code) const;
};

// nullopt with `error` filled for a malformed profile.
std::optional<AsciiProfile> ParseAsciiProfile(std::string_view text, ProfileError *error);

} // namespace camsim
