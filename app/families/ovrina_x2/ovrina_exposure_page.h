// The Exposure page of the OVRINA X2 and OVRINA SX2 families: the timing mode and the
// integration time in µs.
#pragma once

#include "families/common/plain_range_page.h"

namespace camvoy::families::ovrina_x2 {

class COvrinaExposurePage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 151;
    static constexpr int kIntegrationControl = 1033;
    static constexpr int kIntegrationGroup = 1034;
    static constexpr int kTimingGroup = 1097;
    static constexpr int kTimingList = 1098;
    static constexpr ControlId kTimingMode = 1; // "M"
    static constexpr ControlId kIntegration = 35; // "I"

    COvrinaExposurePage(ui::Host &host, CFamilyDriver &driver);
};

} // namespace camvoy::families::ovrina_x2
