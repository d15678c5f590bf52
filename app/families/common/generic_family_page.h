// A family page described by tables: the controls of its dialog template and, for each
// description keyword it handles, the controls the keyword brings (a value control over a
// placeholder, a drop-down list, a group of radio buttons, or controls that are only shown),
// with the ControlId each sends and shows. Family pages derive from it and override what
// their special controls need.
//
//   CGenericFamilyPage page(host, driver, 150, "Gain & Offset", 360, 240,
//       {{1036, ControlKind::GroupBox, "Gain", {8, 8, 340, 50}},
//        {1035, ControlKind::Static, "Common|dB", {16, 24, 320, 22}}},
//       {{.desc = DescId::GAIN, .kind = PageControl::Kind::Value, .controlId = 4,
//         .dialogId = 1035, .groupBox = 1036, .toolTip = 11006}});
#pragma once

#include "families/common/family_page.h"

#include <utility>
#include <vector>

namespace camvoy::families {

struct PageControl {
    enum class Kind {
        Value, // a value control over the placeholder dialogId; takes a range
        DropDown, // the drop-down list dialogId; takes an item list
        Radio, // the radio buttons of `radios`, each with the value it sends
        Shown, // dialogId and the companions are only shown
    };
    description::DescId desc = description::DescId::None;
    Kind kind = Kind::Shown;
    ControlId controlId = 0; // 0: the control neither sends nor shows camera values
    int dialogId = 0;
    int groupBox = 0; // moved to PosX/PosY with the controls inside it; 0 none
    std::vector<int> companions; // captions and the like, shown with the control
    std::vector<std::pair<int, int32_t>> radios; // Radio: button id and its value
    uint32_t toolTip = 0; // string-table entry; 0 none
    // A push button that sends what the control holds together with others (an "Apply");
    // 0 when the control sends by itself.
    int applyButton = 0;
};

class CGenericFamilyPage : public CFamilyPage {
public:
    CGenericFamilyPage(ui::Host &host, CFamilyDriver &driver, int templateId, std::string caption,
        int width, int height, std::vector<ui::ControlTemplate> controls,
        std::vector<PageControl> bindings);

    bool ApplyDescription(const description::CControlDescription &entry) override;
    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;

    const std::vector<PageControl> &Bindings() const { return bindings_; }

    // An edit of a binding that the operator types into on its own (a strip's start), for
    // scripts that change what the binding's own control does not cover.
    struct PartEdit {
        std::string name; // "START1": scripts call it KEYWORD.START1
        int dialogId;
    };
    virtual std::vector<PartEdit> PartEdits(const PageControl &) const { return {}; }

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;
    void OnNotify(int id, int code) override;

    // Applies one binding; false when the entry's kind does not fit the control.
    virtual bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry);
    // Every dialog control a binding brings.
    static std::vector<int> ControlsOf(const PageControl &binding);

private:
    void Send(const PageControl &binding, int32_t value);

    std::vector<PageControl> bindings_;
};

} // namespace camvoy::families
