/*
 * Counts and prints warnings for one loaded description. The family comes from the description's
 * name, and its registry row supplies keywordUse, which classes each control that has keyword
 * text.
 */
#include "keyword_check.h"

#include "description/camera_family.h"
#include "families/registry.h"

#include <cstdio>
#include <string>

namespace camvoy::desc {

using families::KeywordUse;

int WarnIgnoredKeywords(const char *path, const description::CCameraDescription &description)
{
    const core::CameraFamily family = description::FamilyFromText(description.Name());
    const families::FamilyRow *row = families::FindFamily(families::FamilyRegistry(), family);
    // No known family row, or no keywordUse function, means nothing is checked and 0 is returned.
    if (row == nullptr || row->keywordUse == nullptr)
        return 0;
    int warnings = 0;
    for (const description::CControlDescription &control : description.Controls()) {
        const std::string keyword(description::KeywordText(control.id));
        // Controls whose id has no keyword text are skipped.
        if (keyword.empty())
            continue;
        const KeywordUse use = row->keywordUse(control.id);
        const description::CValueRange *range = control.Range();
        if (use == KeywordUse::Ignored) {
            std::printf("%s: warning: no %s page reads %s\n", path, description.Name().c_str(),
                keyword.c_str());
            ++warnings;
        } else if (use == KeywordUse::PlainRange && range != nullptr && range->hasFormulas) {
            std::printf("%s: warning: the %s pages show %s from Min to Max as they stand; "
                        "its conversion formulas and unit are ignored\n",
                path, description.Name().c_str(), keyword.c_str());
            ++warnings;
        }
    }
    return warnings;
}

} // namespace camvoy::desc
