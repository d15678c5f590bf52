// The description of one simulated binary-register camera, read from a small text profile
// whose first directive is "protocol registers".
//
// One directive per line, words separated by blanks, "#" at the start of a line for comments;
// addresses, words and ranges of addresses are hexadecimal, bank numbers and rate factors
// decimal:
//   protocol registers           the camera speaks the binary register protocol
//   map FILE                     the description file whose register map gives the register
//                                space (built-in name or a path beside the profile)
//   text ADDRESS TEXT            the bytes of TEXT from ADDRESS on
//   value ADDRESS WORD...        words from ADDRESS on, each of its register's word size
//                                (text and words may run on into the registers that follow)
//   baud ADDRESS FACTOR...       the register holding the line rate / 9600 and the factors
//                                the camera accepts; it powers up at 9600 (factor 1)
//   group NAME FIRST LAST        the registers from FIRST to LAST, saved and restored together
//   save ADDRESS GROUP FIRST LAST     writing n there saves GROUP into bank n
//   restore ADDRESS GROUP FIRST LAST  writing n there restores bank n; bank 0 is the factory
//                                     state
//   sequence TRIGGER STATUS WORD...   writing a nonzero value to TRIGGER starts a run of the
//                                camera's own work: each read of STATUS first loads the next
//                                WORD into it, the last one stays; writing 0 stops the run
//                                and clears STATUS
// Registers the profile gives no value start at zero.
#pragma once

#include "models/profile_text.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

struct RegisterValue {
    int line = 0;
    uint32_t address = 0;
    bool text = false;
    std::string bytes; // text: its bytes
    std::vector<uint32_t> words; // value: its words
};

struct RateRegister {
    int line = 0;
    uint32_t address = 0;
    std::set<uint32_t> factors;
};

struct RegisterGroup {
    std::string name;
    uint32_t first = 0;
    uint32_t last = 0;
};

struct RegisterBank {
    int line = 0;
    uint32_t address = 0;
    bool save = true;
    std::string group;
    uint32_t first = 0;
    uint32_t last = 0;
};

struct RegisterSequence {
    int line = 0;
    uint32_t trigger = 0;
    uint32_t status = 0;
    std::vector<uint32_t> words;
};

struct RegisterProfile {
    std::string map;
    std::vector<RegisterValue> values;
    std::optional<RateRegister> rate;
    std::vector<RegisterGroup> groups;
    std::vector<RegisterBank> banks;
    std::vector<RegisterSequence> sequences;

    const RegisterGroup *FindGroup(std::string_view name) const;
};

// nullopt with `error` filled for a malformed profile. Whether the addresses it names are
// registers is checked against the map when the camera is built.
std::optional<RegisterProfile> ParseRegisterProfile(std::string_view text, ProfileError *error);

} // namespace camsim
