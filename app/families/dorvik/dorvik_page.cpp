/*
 * Gives the fixed pages two shared mechanisms: rows of paired odd and even values, and controls
 * addressed by name from text. A pair row keeps v, the odd value, and d, the even value minus v as
 * ShowPairValue computes it, and shows them in a value control, a spin and an edit. User changes
 * in any of the three go through Commit, which limits v, redisplays, sends through the driver and
 * calls PairsChanged. Camera reports arrive through ShowPairValue, which rebuilds v and d without
 * sending. Named items are read or changed through the same handlers as user input.
 */
#include "families/dorvik/dorvik_page.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"
#include "families/dorvik/dorvik_codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace camvoy::families::dorvik {

namespace {

using controls::CValueControl;

// Converts through unsigned char so bytes above 127 never reach toupper as negative values.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// A whole decimal number with an optional sign and blanks around it.
std::optional<int> Integer(std::string_view text)
{
    // Blanks and a leading plus are removed first because from_chars accepts neither.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole remaining text must be the number: " +12 " gives 12, while "12x", "", "+" and a
    // value too large for int give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

constexpr const char *kNotAvailable = "not available on the page now";

} // namespace

CDorvikPage::CDorvikPage(ui::Host &host, CFamilyDriver &driver, int templateId, std::string caption,
    int width, int height, std::vector<ui::ControlTemplate> controls)
    : CFamilyPage(host, driver, templateId, std::move(caption), width, height)
{
    // Every template control is added at construction, in the order given.
    for (ui::ControlTemplate &control : controls)
        AddControl(std::move(control));
}

// Returns nullptr when the placeholder yields no value control; otherwise the unit is hidden and
// the range runs from 0 to maximum.
controls::CValueControl *CDorvikPage::CreateValue(int placeholderId, int maximum, int captionWidth)
{
    CValueControl *control = CreateValueControl(placeholderId);
    if (control == nullptr)
        return nullptr;
    control->SetCaptionWidth(captionWidth);
    control->ShowUnit(false);
    control->SetRange(0, maximum);
    return control;
}

void CDorvikPage::PreparePairRows()
{
    for (const PairRow &row : rows_) {
        CreateValue(row.valueId, row.maximum, 20);
        // The spin runs from -maximum to maximum because it edits d, a difference that can be
        // negative.
        SetRange(row.spinId, -row.maximum, row.maximum);
        ShowPair(row);
    }
}

void CDorvikPage::ShowPair(const PairRow &row)
{
    if (CValueControl *control = ValueControl(row.valueId))
        control->SetValue(row.v);
    // The spin and the edit both show d, so they stay in step.
    SetPosition(row.spinId, row.d);
    SetInt(row.editId, row.d);
}

void CDorvikPage::SendPair(const PairRow &row)
{
    CFamilyDriver &driver = Driver();
    // Ten-bit rows send four commands, the high byte and the low bits of the odd value and then of
    // the even one; other rows send odd then even as single bytes.
    if (row.tenBits) {
        driver.SetControl(row.oddCommand, HighByte(row.v));
        driver.SetControl(row.OddLow(), LowBits(row.v));
        driver.SetControl(row.evenCommand, HighByte(row.Even()));
        driver.SetControl(row.EvenLow(), LowBits(row.Even()));
    } else {
        driver.SetControl(row.oddCommand, row.v);
        driver.SetControl(row.evenCommand, row.Even());
    }
}

void CDorvikPage::Commit(PairRow &row)
{
    // Every user path ends here: v passes through LimitOddValue with d and the range 0 to maximum,
    // and the controls are redrawn before sending so they show the limited value.
    row.v = LimitOddValue(row.v, row.d, 0, row.maximum);
    ShowPair(row);
    SendPair(row);
    PairsChanged();
}

bool CDorvikPage::PairNotified(int id, int code)
{
    for (PairRow &row : rows_) {
        if (row.valueId != id)
            continue;
        // Any notification from a row's value control counts as handled, but only a value change
        // while Preparing() is false commits, so PreparePairRows sends nothing.
        if (code == ui::notify::kValueChanged && !Preparing()) {
            row.v = ValueControl(id)->GetValue();
            Commit(row);
        }
        return true;
    }
    return false;
}

bool CDorvikPage::PairScrolled(int id, ui::ScrollCode code, int position)
{
    for (PairRow &row : rows_) {
        if (row.spinId != id)
            continue;
        // EndScroll and a position equal to d are ignored, so releasing the spin or repeating a
        // position sends nothing.
        if (code != ui::ScrollCode::EndScroll && position != row.d) {
            row.d = std::clamp(position, -row.maximum, row.maximum);
            Commit(row);
        }
        return true;
    }
    return false;
}

bool CDorvikPage::PairCommand(int id, int code)
{
    for (PairRow &row : rows_) {
        if (row.editId != id)
            continue;
        if (code == ui::cmd::kKillFocus) {
            // Only leaving the edit commits: with maximum 255 a typed 300 becomes 255, and text
            // that is no number keeps d.
            const std::optional<int> typed = Integer(Text(id));
            const int d = typed ? std::clamp(*typed, -row.maximum, row.maximum) : row.d;
            if (d != row.d) {
                row.d = d;
                Commit(row);
            } else {
                ShowPair(row); // a number beyond the range or no number: shown as it is
            }
        }
        return true;
    }
    return false;
}

bool CDorvikPage::ShowPairValue(uint8_t command, int32_t value)
{
    // Only the low byte of value is used, and only the first row whose commands match is updated.
    const auto byte = static_cast<uint8_t>(value);
    for (PairRow &row : rows_) {
        // An odd report keeps the even value the camera holds, and the other way round, so
        // the page shows both as the camera has them whatever order the reports come in.
        int odd = row.v;
        int even = row.Even();
        // For a ten-bit row a command replaces only the high byte or the low bits of the held
        // value; other rows take the byte whole.
        if (command == row.oddCommand)
            odd = row.tenBits ? WithHighByte(odd, byte) : byte;
        else if (command == row.evenCommand)
            even = row.tenBits ? WithHighByte(even, byte) : byte;
        else if (row.tenBits && command == row.OddLow())
            odd = WithLowBits(odd, byte);
        else if (row.tenBits && command == row.EvenLow())
            even = WithLowBits(even, byte);
        else
            continue;
        // The odd and even values are clamped separately and d is rebuilt from them: with maximum
        // 255, odd 250 and even 300 give v 250 and d 5.
        row.v = std::clamp(odd, 0, row.maximum);
        row.d = std::clamp(even, 0, row.maximum) - row.v;
        ShowPair(row);
        // PairsChanged runs on camera reports as well as on user edits; nothing is sent back here.
        PairsChanged();
        return true;
    }
    return false;
}

// --- named controls -------------------------------------------------------------------------

std::vector<std::string> CDorvikPage::ControlNames() const
{
    std::vector<std::string> names;
    // Names come out in the order of named_.
    for (const NamedItem &item : named_)
        names.push_back(item.name);
    return names;
}

const NamedItem *CDorvikPage::FindNamed(std::string_view name) const
{
    // Only the requested name is upper-cased, so it matches stored names that are themselves upper
    // case.
    const std::string wanted = Upper(name);
    for (const NamedItem &item : named_)
        if (item.name == wanted)
            return &item;
    return nullptr;
}

std::optional<std::string> CDorvikPage::ControlText(std::string_view name) const
{
    const NamedItem *item = FindNamed(name);
    if (item == nullptr)
        return std::nullopt;
    switch (item->kind) {
    case NamedItem::Kind::Value:
        return ValueControl(item->id)->Text(CValueControl::kIdEdit);
    case NamedItem::Kind::Edit:
        return Text(item->id);
    case NamedItem::Kind::Slider: {
        // A slider answers with its label at that position, or with the bare position number when
        // no label exists there.
        const int position = Position(item->id);
        if (position >= 0 && static_cast<size_t>(position) < item->labels.size())
            return item->labels[static_cast<size_t>(position)];
        return std::to_string(position);
    }
    case NamedItem::Kind::Radio:
        // A radio item answers with the value of the first checked button, or an empty string when
        // none is checked.
        for (const auto &[button, value] : item->radios)
            if (Check(button) == 1)
                return std::to_string(value);
        return std::string();
    case NamedItem::Kind::DropDown: {
        const int selected = Selection(item->id);
        // A list with nothing selected gives an empty string.
        return selected < 0 ? std::string() : ItemText(item->id, selected);
    }
    case NamedItem::Kind::PowerOfTwo:
        // A power-of-two item reports the text of its buddy control, not the spin position.
        return Text(item->buddy);
    }
    return std::nullopt;
}

std::string CDorvikPage::ChangeControl(std::string_view name, std::string_view text)
{
    // Returns an empty string on success and an error text otherwise; each change goes through the
    // page's user-input handlers, so it takes the same path as a click or keystroke.
    const NamedItem *item = FindNamed(name);
    if (item == nullptr)
        return "no such control";
    // Radio items are tested for being enabled through their first button.
    const int id = item->kind == NamedItem::Kind::Radio ? item->radios.front().first : item->id;
    if (!IsEnabled(id))
        return kNotAvailable;
    // The number is parsed once and used by whichever kind needs it.
    const std::optional<int> number = Integer(text);
    switch (item->kind) {
    case NamedItem::Kind::Value: {
        CValueControl &control = *ValueControl(item->id);
        control.SetText(CValueControl::kIdEdit, std::string(text));
        control.ConfirmEdit();
        return {};
    }
    case NamedItem::Kind::Edit:
        UserEdited(item->id, std::string(text));
        UserLeftEdit(item->id);
        return {};
    case NamedItem::Kind::Slider: {
        int position = -1;
        // Labels match regardless of case and the last match wins; only when none matches is a
        // number taken as a position, and only within the control's minimum and maximum.
        for (size_t i = 0; i < item->labels.size(); ++i)
            if (Upper(item->labels[i]) == Upper(text))
                position = static_cast<int>(i);
        if (position < 0 && number && *number >= Find(id)->state.minimum
            && *number <= Find(id)->state.maximum)
            position = *number;
        if (position < 0)
            return "no position \"" + std::string(text) + "\"";
        UserSlid(item->id, position, true);
        return {};
    }
    case NamedItem::Kind::Radio:
        for (const auto &[button, value] : item->radios)
            if (number && *number == value) {
                UserClicked(button);
                return {};
            }
        return "no choice " + std::string(text);
    case NamedItem::Kind::DropDown:
        // An item matches by its text regardless of case or by its index, and the first index that
        // matches either way wins: "2" selects the third item unless an earlier item's text is
        // "2".
        for (int index = 0; index < ItemCount(item->id); ++index)
            if (Upper(ItemText(item->id, index)) == Upper(text) || (number && *number == index)) {
                UserSelected(item->id, index);
                return {};
            }
        return "no item \"" + std::string(text) + "\" in the list";
    case NamedItem::Kind::PowerOfTwo:
        // Accepts 1, 2, 4 and so on up to 2 to the power of the control's maximum, and spins by
        // the exponent minus the current position: from position 3, typing 32 spins by 2.
        for (int k = 0; number && k <= Find(id)->state.maximum; ++k)
            if (*number == 1 << k) {
                UserSpun(item->id, k - Position(item->id));
                return {};
            }
        return "a power of two from 1 to 128";
    }
    // Reached only for a kind outside the listed cases.
    return "no such control";
}

} // namespace camvoy::families::dorvik
