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
//                            ok, answer TEXT, save GROUP, factory GROUP, restore GROUP
//                            (what the last save stored), calibrate KIND (starts a
//                            calibration run: wb, fpn or prnu), calibration (the status
//                            word: 0 while a run goes on), abort (stops the run), refuse N
//                            (answers the error status N)
//   save CODE GROUP FIRST LAST      "CODE=n" saves GROUP into bank n
//   restore CODE GROUP FIRST LAST   "CODE=n" restores bank n; bank 0 is the factory state
//   strips COUNT TEXT        TEXT holds "start/stop/" pairs, ascending, within its setting's
//                            range; COUNT may never exceed the pairs TEXT holds
//   fifo N                   a slow serial input that holds N characters: of the characters
//                            arriving together (back to back), those past the first N are
//                            lost; the closing carriage return still ends the command
//   coefficients GROUP WRITE READ PIXELS
//                            one correction coefficient (0..65535) per pixel, kept with
//                            GROUP's banks: "WRITE=p n v1 .. vn check" stores n (1 to 10)
//                            values from 1-based pixel p, "READ=p n 1" answers
//                            "v1 .. vn check" ("READ=p n 0" leaves the check out); the check
//                            is the 16-bit exclusive-or of the values
//   coefficients GROUP WRITE READ PIXELS bases
//                            the same, with a base pair after the last pixel: a block of
//                            two at PIXELS + 1 ("READ=p 2 " answers with the check)
//   calibration MS STATUS    a calibration run lasts MS; the status word then reads STATUS
//   whitebalance CODE=VALUE...   settings a white balance run leaves behind
//   identify CODE MAXLEN     "CODE=TEXT" replaces the identity; TEXT is a part number and
//                            three serial groups of 10, 9 and 2 characters joined by "-"
//   lock CODE STATUS GUARDED...   "CODE=0" locks the camera for good: the status line
//                            STATUS leaves "!=3" and the GUARDED commands are refused
//   locked                   the camera starts locked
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
    enum class Action {
        Identity,
        Info,
        Software,
        State,
        Versions,
        Ok,
        Answer,
        Save,
        Factory,
        Restore,
        Calibrate,
        CalibrationStatus,
        Abort,
        Refuse
    };
    std::string number;
    Action action = Action::Ok;
    std::string argument; // Answer: the text; Save, Factory, Restore: the group
};

struct AsciiBank {
    std::string code;
    bool save = true;
    std::string group;
    int64_t first = 0;
    int64_t last = 0;
};

// A count setting and the text setting whose strips it counts.
struct AsciiStrips {
    std::string count;
    std::string text;
    int64_t lastLine = 0; // strips lie in 0..lastLine
};

// Correction coefficients kept with a bank group.
struct AsciiCoefficients {
    std::string group;
    std::string write;
    std::string read;
    int64_t pixels = 0;
    bool bases = false; // two more values after the last pixel
};

// How the camera's own calibration runs go.
struct AsciiCalibration {
    int64_t runMs = 0;
    int64_t status = 0x0800;
    std::vector<std::pair<std::string, std::string>> whiteBalance;
};

// The factory lock: once locked, the camera hides a status line and refuses some commands.
struct AsciiLock {
    std::string code;
    std::string status;
    std::vector<std::string> guarded;
};

struct AsciiProfile {
    std::string identity;
    std::string info;
    std::string software;
    std::string versions;
    std::vector<AsciiSetting> settings;
    std::vector<AsciiQuery> queries;
    std::vector<AsciiBank> banks;
    std::optional<AsciiStrips> strips;
    size_t fifo = 0; // 0: the input keeps up with the line
    std::vector<AsciiCoefficients> coefficients;
    std::string identifyCode; // empty: the identity is fixed
    int64_t identityLength = 0;
    std::optional<AsciiLock> lock;
    bool locked = false;
    AsciiCalibration calibration;

    const AsciiSetting *FindSetting(std::string_view code) const;
    const AsciiQuery *FindQuery(std::string_view number) const;
    const AsciiBank *FindBank(std::string_view code) const;
    const AsciiCoefficients *FindCoefficients(std::string_view code) const;
};

// nullopt with `error` filled for a malformed profile.
std::optional<AsciiProfile> ParseAsciiProfile(std::string_view text, ProfileError *error);

} // namespace camsim
