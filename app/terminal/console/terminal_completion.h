// The terminal's pop-up completion list: what it offers for the word under the caret of a
// register command (zones, registers, fields), which item matches the word best, and the
// list's own keys.
#pragma once

#include "terminal/regmap/register_map.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

struct CompletionItem {
    std::string text; // as listed: "0010 : MODE *"
    std::string name; // what goes into the line: "MODE"
};

struct CompletionOffer {
    std::vector<CompletionItem> items; // sorted as the list shows them
    size_t wordBegin = 0; // the word being typed, in bytes of the input line
    size_t wordEnd = 0;
    int best = -1; // the item matching the typed part best
};

// The offer for the input line with the caret at byte `caret`; no items at the command word
// or where no zone, register or field is expected.
CompletionOffer OfferCompletion(CRegisterMap &map, std::string_view input, size_t caret);

class CCompletionList {
public:
    bool IsOpen() const { return open_; }
    const CompletionOffer &Offer() const { return offer_; }
    int Selection() const { return selection_; }

    void Open(CompletionOffer offer);
    void Close();
    void Select(int index);
    // A letter or digit: the next item after the selection starting with it, round the end.
    bool JumpTo(char key);
    // The chosen item's name; empty when nothing is selected.
    std::string ChosenName() const;

private:
    bool open_ = false;
    CompletionOffer offer_;
    int selection_ = -1;
};

} // namespace camvoy::terminal
