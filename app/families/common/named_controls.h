// The controls of a page that no description file names (a family with fixed pages), under
// names a script uses to read and change them. A change goes through the page exactly as the
// operator makes it, so a script sends what the page sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::families {

class CNamedControls {
public:
    virtual ~CNamedControls() = default;

    // The page's names in page order; upper case, unique within the family.
    virtual std::vector<std::string> ControlNames() const = 0;
    // The value as the page shows it; nullopt for a name the page does not have.
    virtual std::optional<std::string> ControlText(std::string_view name) const = 0;
    // Changes the control as the operator would; empty on success, else why it was refused.
    virtual std::string ChangeControl(std::string_view name, std::string_view text) = 0;
};

} // namespace camvoy::families
