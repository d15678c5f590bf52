// What a family driver offers the manual calibration page: adjusting freshly built
// coefficients, their largest values, and moving them between the page and the camera in
// the family's own coefficient commands. The page owns the coefficient arrays and passes
// them in; every operation returns 0 or an error code for the common error display.
//
// The virtual operations keep the order of the calibration host's operation table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "description/control_description.h"

namespace camvoy::ui {
class Host;
}

namespace camvoy::calibration {

// The fields of the coefficient format word.
struct CoefficientFormat {
    uint32_t components = 0; // bits 24 to 27
    uint32_t gainWidth = 0; // bits 18 to 23
    uint32_t gainFraction = 0; // bits 12 to 17
    uint32_t offsetWidth = 0; // bits 6 to 11
    uint32_t offsetFraction = 0; // bits 0 to 5

    static CoefficientFormat FromWord(uint32_t formatWord);
    uint32_t Word() const;
};

// The format a description's PRNU entry gives: one component, gains of "FmtA" and offsets
// of "FmtB", each a width with an optional ":" and fraction count ("14:12", "8"); 0 when
// the entry gives neither.
uint32_t FormatFromDescription(const description::CControlDescription &entry);

class CCalibrationHost {
public:
    virtual ~CCalibrationHost() = default;

    // After a build, with `count` values in each array; the host may adjust them in place.
    virtual void OnCoefficientsBuilt(
        size_t /*count*/, uint32_t * /*gains*/, uint32_t * /*offsets*/, uint32_t /*formatWord*/)
    {
    }
    // The largest gain and offset the format holds: 2 to the power of the width, minus 1.
    virtual void GetCoefficientMaxima(uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax);
    // A coefficient text file into the arrays, and the arrays into one. Reading clamps
    // values above the maxima and tells the operator through `host`; a file that ends
    // early leaves the rest as it was.
    virtual uint32_t LoadCoefficients(const std::string &path, uint32_t *gains, uint32_t *offsets,
        uint32_t formatWord, size_t pixelCount, bool offsetOnly, ui::Host &host);
    virtual uint32_t SaveCoefficients(const std::string &path, const uint32_t *gains,
        const uint32_t *offsets, uint32_t formatWord, size_t pixelCount, bool offsetOnly);
    // `pixelCount` is lines x width; the arrays hold pixelCount x components values.
    virtual uint32_t SendCoefficients(
        const uint32_t *gains, const uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
        = 0;
    virtual uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
        = 0;
    virtual bool IsInterpolatedSource() const { return false; }
};

} // namespace camvoy::calibration
