/*
 * Builds the completion offer for the word under the caret of a register command line, and holds
 * the pop-up list's selection. OfferCompletion finds the word around the caret and reads the
 * command word. From the command code and the text before the word it decides whether a zone,
 * register or field is expected. It then fills the items from the register map, sorts them by
 * displayed text ignoring case, and marks the item whose name shares the longest prefix with the
 * typed part. CCompletionList keeps one offer and a selection starting at that best item.
 */
#include "terminal/console/terminal_completion.h"

#include "terminal/reglang/reg_command_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace camvoy::terminal {
namespace {

// None means nothing is offered; Field is only chosen for a word that follows a dot after the
// first argument.
enum class WordKind { None, Zone, Register, Field };

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char Upper(char c)
{
    return char(std::toupper(static_cast<unsigned char>(c)));
}

// Compares displayed texts ignoring case; the stable sort keeps items that differ only in case in
// map order.
bool LessNoCase(const CompletionItem &a, const CompletionItem &b)
{
    return std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
        [](char x, char y) { return Upper(x) < Upper(y); });
}

// Counts leading characters that are equal ignoring case, e.g. "mo" against "MODE" gives 2.
size_t CommonPrefixNoCase(std::string_view a, std::string_view b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && Upper(a[n]) == Upper(b[n]))
        ++n;
    return n;
}

// At least four uppercase hex digits and " : ", e.g. 0x10 gives "0010 : "; the largest 32-bit
// value needs 12 bytes with the terminator.
std::string Hex4(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X : ", unsigned(value));
    return text;
}

void AddZones(const CRegisterMap &map, std::vector<CompletionItem> &items)
{
    for (size_t z = 0; z < map.GetZoneCount(); ++z) {
        const CRegisterZone *zone = map.GetZoneAt(z);
        // The address prefix is only for display; the name alone is what gets inserted.
        items.push_back({Hex4(zone->GetBeginAddress()) + zone->GetName(), zone->GetName()});
    }
}

void AddRegisters(const CRegisterMap &map, std::vector<CompletionItem> &items)
{
    for (size_t z = 0; z < map.GetZoneCount(); ++z) {
        const CRegisterZone *zone = map.GetZoneAt(z);
        for (size_t r = 0; r < zone->GetRegisterCount(); ++r) {
            const CRegister *reg = zone->GetRegisterAt(r);
            std::string text = Hex4(reg->GetAddress()) + reg->GetName();
            // The " *" marks a register that has bit fields, which can be completed after a dot.
            if (reg->GetFieldCount() > 0)
                text += " *";
            items.push_back({std::move(text), reg->GetName()});
        }
    }
}

void AddFields(const CRegister &reg, std::vector<CompletionItem> &items)
{
    for (size_t f = 0; f < reg.GetFieldCount(); ++f) {
        const CBitField *field = reg.GetFieldAt(f);
        uint32_t first = field->FirstBit();
        uint32_t size = field->GetBitSize();
        char bits[40];
        // A one-bit field shows as "b5 : "; a wider one shows its bit range, e.g. first bit 4 and
        // size 3 give "b4-6 : ". A size of 0 is shown like one bit.
        if (size <= 1)
            std::snprintf(bits, sizeof bits, "b%u : ", unsigned(first));
        else
            std::snprintf(
                bits, sizeof bits, "b%u-%u : ", unsigned(first), unsigned(first + size - 1));
        items.push_back({bits + field->GetName(), field->GetName()});
    }
}

// What the command expects at its first argument.
WordKind ArgumentKind(uint32_t code)
{
    // The dump commands take a zone, help and map take nothing, and every other command code is
    // treated as taking a register.
    switch (code) {
    case kCmdDump:
    case kCmdDumpWrite:
        return WordKind::Zone;
    case kCmdHelp:
    case kCmdMap:
        return WordKind::None;
    default:
        return WordKind::Register;
    }
}

} // namespace

CompletionOffer OfferCompletion(CRegisterMap &map, std::string_view input, size_t caret)
{
    CompletionOffer offer;
    // A caret past the end counts as the end of the line.
    caret = std::min(caret, input.size());
    // The word runs across letters, digits and underscores on both sides of the caret, so
    // accepting replaces the whole word and not just the part before the caret.
    size_t begin = caret;
    while (begin > 0 && IsWordChar(input[begin - 1]))
        --begin;
    size_t end = caret;
    while (end < input.size() && IsWordChar(input[end]))
        ++end;
    offer.wordBegin = begin;
    offer.wordEnd = end;

    size_t commandBegin = 0;
    while (commandBegin < input.size() && IsBlank(input[commandBegin]))
        ++commandBegin;
    size_t commandEnd = commandBegin;
    while (commandEnd < input.size() && !IsBlank(input[commandEnd]))
        ++commandEnd;
    // The caret is inside or before the command word: for "dump" with the caret at 2, begin is 0,
    // which is at most commandEnd 4. A word starting right after a blank, as in "dump |", has
    // begin 5 and goes on.
    if (begin <= commandEnd)
        return offer; // the command word
    int code = FindCommandCode(input.substr(commandBegin, commandEnd - commandBegin));
    // An unknown command word gets no offer.
    if (code < 0)
        return offer;

    // Only the first argument is completed: nothing but blanks may lie between it and the
    // command word, apart from the register word and its dot before a field.
    size_t argument = commandEnd;
    while (argument < input.size() && IsBlank(input[argument]))
        ++argument;
    WordKind kind = WordKind::None;
    // The word is the first argument itself.
    if (argument == begin) {
        kind = ArgumentKind(uint32_t(code));
    } else if (begin > 0 && input[begin - 1] == '.'
        && ArgumentKind(uint32_t(code)) != WordKind::Zone) {
        // Field completion needs a non-empty run of word characters from the argument start up to
        // the dot. For "wr MODE.EN", the argument starts at 3 and the dot is at 7; "MODE" passes,
        // so the word at 8 is a field.
        size_t registerEnd = begin - 1;
        bool oneWord = registerEnd > argument;
        for (size_t i = argument; i < registerEnd && oneWord; ++i)
            oneWord = IsWordChar(input[i]);
        if (oneWord)
            kind = WordKind::Field;
    }

    switch (kind) {
    case WordKind::None:
        return offer;
    case WordKind::Zone:
        AddZones(map, offer.items);
        break;
    case WordKind::Register:
        AddRegisters(map, offer.items);
        break;
    case WordKind::Field: {
        tParsedCommand parsed;
        // The whole line is parsed to find the register named before the dot. When none is found,
        // there is nothing to list.
        ParseCommand(input, &map, parsed, true);
        if (parsed.reg == nullptr)
            return offer;
        AddFields(*parsed.reg, offer.items);
        break;
    }
    }
    std::stable_sort(offer.items.begin(), offer.items.end(), LessNoCase);

    // Only the part before the caret is matched, not the rest of the word.
    std::string_view typed = input.substr(begin, caret - begin);
    size_t bestLength = 0;
    for (size_t i = 0; i < offer.items.size(); ++i) {
        size_t length = CommonPrefixNoCase(typed, offer.items[i].name);
        // A name must share strictly more characters to replace the current best, so ties keep the
        // earlier item. With no match at all, item 0 is best. Typed "MO" against "MAP" and then
        // "MODE" gives lengths 1 and 2, so best is 1.
        if (offer.best < 0 || length > bestLength) {
            offer.best = int(i);
            bestLength = length;
        }
    }
    return offer;
}

void CCompletionList::Open(CompletionOffer offer)
{
    offer_ = std::move(offer);
    open_ = !offer_.items.empty();
    // An empty offer leaves the list closed with no selection.
    selection_ = open_ ? std::max(offer_.best, 0) : -1;
}

void CCompletionList::Close()
{
    open_ = false;
    offer_ = {};
    selection_ = -1;
}

void CCompletionList::Select(int index)
{
    // Indexes outside the items are ignored.
    if (index >= 0 && size_t(index) < offer_.items.size())
        selection_ = index;
}

bool CCompletionList::JumpTo(char key)
{
    // The search starts at the item after the selection and wraps, so the selected item itself is
    // checked last. With selection -1 it starts at 0. With no items the loop does not run and the
    // result is false. The match is on the first displayed character, which is an address digit
    // for zones and registers and "b" for fields.
    const int count = int(offer_.items.size());
    for (int step = 1; step <= count; ++step) {
        int index = (selection_ + step) % count;
        const std::string &text = offer_.items[size_t(index)].text;
        if (!text.empty() && Upper(text[0]) == Upper(key)) {
            selection_ = index;
            return true;
        }
    }
    return false;
}

std::string CCompletionList::ChosenName() const
{
    // Returns an empty string when no item is selected or the selection is out of range.
    if (selection_ < 0 || size_t(selection_) >= offer_.items.size())
        return {};
    return offer_.items[size_t(selection_)].name;
}

} // namespace camvoy::terminal
