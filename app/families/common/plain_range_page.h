// A generic family page whose value controls take the description's Min and Max as they
// are: the single-letter families' cameras expect the shown number itself, so a formula in
// the description would only put the control out of step with the camera.
#pragma once

#include "controls/value_control.h"
#include "families/common/generic_family_page.h"

namespace camvoy::families {

class CPlainRangePage : public CGenericFamilyPage {
public:
    using CGenericFamilyPage::CGenericFamilyPage;

protected:
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override
    {
        const description::CValueRange *range = entry.Range();
        if (binding.kind != PageControl::Kind::Value || range == nullptr)
            return CGenericFamilyPage::ApplyBinding(binding, entry);
        controls::CValueControl *control = ValueControl(binding.dialogId);
        if (control == nullptr)
            return false;
        control->SetRange(range->Min, range->Max);
        return true;
    }
};

} // namespace camvoy::families
