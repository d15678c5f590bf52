// The base of the DORVIK pages: fixed controls (no description file shapes them), the command
// byte as the ControlId of every control, the rows that set a colour's odd pixels with a
// value control and its even pixels with a difference d, and the names under which a script
// reads and changes the controls.
#pragma once

#include "families/common/family_page.h"
#include "families/common/named_controls.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace camvoy::families::dorvik {

// One named control of a page, for scripts.
struct NamedItem {
    enum class Kind {
        Value, // a value control over the placeholder `id`
        Edit, // an edit box committed when the operator leaves it
        Slider, // a slider; `labels` names its positions (none: the position itself)
        Radio, // the radio buttons of `radios`, each with its value
        DropDown, // a drop-down list: an item's text or its index
        PowerOfTwo, // a spin button stepping k; its buddy edit `buddy` shows 2 to the power k
    };
    std::string name;
    Kind kind = Kind::Value;
    int id = 0;
    std::vector<std::string> labels;
    std::vector<std::pair<int, int>> radios;
    int buddy = 0;
};

// A colour's odd and even pixel values: v on the value control, d in the edit with its spin.
// A 10-bit row sends v and v + d each as a high and a low command; other rows send v with
// the first command and v + d with the second.
struct PairRow {
    uint8_t oddCommand = 0; // 10 bits: the odd high command
    uint8_t evenCommand = 0; // 10 bits: the even high command
    bool tenBits = false;
    int maximum = 0; // the range is 0..maximum, d -maximum..maximum
    int valueId = 0;
    int editId = 0;
    int spinId = 0;
    int v = 0;
    int d = 0;

    // 10 bits: the low command of the odd and even values.
    uint8_t OddLow() const { return static_cast<uint8_t>(oddCommand + 2); }
    uint8_t EvenLow() const { return static_cast<uint8_t>(evenCommand + 2); }
    int Even() const { return v + d; }
};

class CDorvikPage : public CFamilyPage, public CNamedControls {
public:
    CDorvikPage(ui::Host &host, CFamilyDriver &driver, int templateId, std::string caption,
        int width, int height, std::vector<ui::ControlTemplate> controls);

    // CNamedControls
    std::vector<std::string> ControlNames() const override;
    std::optional<std::string> ControlText(std::string_view name) const override;
    std::string ChangeControl(std::string_view name, std::string_view text) override;

    const std::vector<PairRow> &PairRows() const { return rows_; }

protected:
    void AddNamed(NamedItem item) { named_.push_back(std::move(item)); }
    // A pair row; its value control, edit and spin must be in the template.
    void AddPairRow(PairRow row) { rows_.push_back(row); }
    // Creates a value control over the placeholder (whose text becomes its caption, in
    // captionWidth pixels) with the range 0..maximum and no unit.
    controls::CValueControl *CreateValue(int placeholderId, int maximum, int captionWidth);

    // Value controls and spin ranges of the pair rows.
    void PreparePairRows();
    // The pair row events; true when the event belonged to a row.
    bool PairNotified(int id, int code);
    bool PairScrolled(int id, ui::ScrollCode code, int position);
    bool PairCommand(int id, int code);
    // A reported (command, value) pair on a row; false when no row has the command.
    bool ShowPairValue(uint8_t command, int32_t value);
    // Sends the row's commands in order.
    void SendPair(const PairRow &row);
    void ShowPair(const PairRow &row);
    // After a row changed by the operator or the camera.
    virtual void PairsChanged() { }

    std::vector<PairRow> rows_;

private:
    const NamedItem *FindNamed(std::string_view name) const;
    // Brings v into range for d, shows the row and sends it.
    void Commit(PairRow &row);

    std::vector<NamedItem> named_;
};

} // namespace camvoy::families::dorvik
