// The family registry: one constant row per camera family the program has a driver for.
// The session finds a family's driver through its row alone, so a new family is a folder
// under families/ and one row in registry.cpp, nothing else.
#pragma once

#include "core/camera_kinds.h"
#include "families/common/keyword_use.h"

#include <memory>
#include <span>

namespace camvoy::ui {
class Host;
class PropertySheet;
} // namespace camvoy::ui

namespace camvoy::families {

class CFamilyDriver;

// What a driver is made with: the host that serves its pages and the main window's sheet
// that receives them. Both outlive the driver.
struct DriverContext {
    ui::Host &host;
    ui::PropertySheet &sheet;
};

struct FamilyRow {
    // The family a description file names (only the top byte counts); None for the driver
    // of a camera no description file claims.
    core::CameraFamily family;
    // The link the driver works on; a probe finds only the rows of its own kind.
    core::ProtocolKind kind;
    // The detection bit (kDetectAscii, ...) whose probe finds this family.
    uint32_t detect;
    std::unique_ptr<CFamilyDriver> (*create)(const DriverContext &context);
    // How the family's pages take each keyword of its description files; nullptr when the
    // family does not say (descriptions are then not checked against it).
    KeywordUse (*keywordUse)(description::DescId id) = nullptr;
};

// The program's families, the default camera first.
std::span<const FamilyRow> FamilyRegistry();

// The row of any kind whose family has the same top byte; nullptr when none.
const FamilyRow *FindFamily(std::span<const FamilyRow> rows, core::CameraFamily family);

// The row of that kind whose family has the same top byte; nullptr when none.
const FamilyRow *FindFamily(
    std::span<const FamilyRow> rows, core::ProtocolKind kind, core::CameraFamily family);

} // namespace camvoy::families
