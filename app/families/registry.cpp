/*
 * Holds the constant table of camera families and looks rows up in it. Each row ties a family code
 * and a protocol kind to a detection bit, a driver factory and an optional keyword-use function.
 * Families are compared by their top byte only, so every variant of a family finds the same row.
 * The default ASCII camera sits first with family None. The family-only lookup skips it, while the
 * kind-and-family lookup can match it. Rows are returned as pointers into static storage, valid
 * for the whole run.
 */
#include "families/registry.h"

#include "families/common/ascii_family_driver.h"
#include "families/dorvik/dorvik_driver.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "families/ovrina_x2/ovrina_x2_driver.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"
#include "families/pyral/pyral_driver.h"
#include "families/selkana/selkana_driver.h"

namespace camvoy::families {

namespace {

using core::CameraFamily;
using core::ProtocolKind;

std::unique_ptr<CFamilyDriver> CreateDefaultCamera(const DriverContext &context)
{
    return std::make_unique<CAsciiFamilyDriver>(context.host, context.sheet);
}

// Reports every keyword as Ignored, so the default camera's row never takes a description keyword
// on a page.
KeywordUse NoPages(description::DescId)
{
    return KeywordUse::Ignored;
}

template<typename Driver> std::unique_ptr<CFamilyDriver> Create(const DriverContext &context)
{
    return std::make_unique<Driver>(context.host, context.sheet);
}

// The DORVIK row names no keyword-use function, so it gets FamilyRow's nullptr default.
constexpr FamilyRow kFamilies[] = {
    {CameraFamily::None, ProtocolKind::AsciiDefault, core::kDetectAscii, CreateDefaultCamera,
        NoPages},
    {CameraFamily::SELKANA, ProtocolKind::AsciiFamily, core::kDetectAscii,
        Create<selkana::CSelkanaDriver>, selkana::CSelkanaDriver::UseOf},
    {CameraFamily::OVRINA_X2, ProtocolKind::AsciiFamily, core::kDetectAscii,
        Create<ovrina_x2::COvrinaX2Driver>, ovrina_x2::COvrinaX2Driver::UseOf},
    {CameraFamily::OVRINA_SX2, ProtocolKind::AsciiFamily, core::kDetectAscii,
        Create<ovrina_sx2::COvrinaSx2Driver>, ovrina_sx2::COvrinaSx2Driver::UseOf},
    {CameraFamily::OVRINA_X4, ProtocolKind::AsciiFamily, core::kDetectAscii,
        Create<ovrina_x4::COvrinaX4Driver>, ovrina_x4::COvrinaX4Driver::UseOf},
    {CameraFamily::DORVIK, ProtocolKind::Dorvik, core::kDetectDorvik,
        Create<dorvik::CDorvikDriver>},
    {CameraFamily::PYRAL, ProtocolKind::Binary, core::kDetectPyral, Create<pyral::CPyralDriver>,
        pyral::CPyralDriver::UseOf},
};

} // namespace

std::span<const FamilyRow> FamilyRegistry()
{
    return kFamilies;
}

const FamilyRow *FindFamily(std::span<const FamilyRow> rows, core::CameraFamily family)
{
    // Rows are scanned in table order and the first match wins. The None row is skipped, so a
    // family whose top byte equals None's finds nothing here.
    for (const FamilyRow &row : rows) {
        if (row.family != core::CameraFamily::None
            && core::FamilyTopByte(row.family) == core::FamilyTopByte(family))
            return &row;
    }
    return nullptr;
}

const FamilyRow *FindFamily(
    std::span<const FamilyRow> rows, core::ProtocolKind kind, core::CameraFamily family)
{
    // Here the None row can match, when kind is AsciiDefault and the family's top byte equals
    // None's.
    for (const FamilyRow &row : rows) {
        if (row.kind == kind && core::FamilyTopByte(row.family) == core::FamilyTopByte(family))
            return &row;
    }
    return nullptr;
}

} // namespace camvoy::families
