/*
 * Turns the five string-table codes 13501 to 13505 of a description load into their message text.
 * Every other code, system error numbers included, gives nullptr, so a caller can tell these codes
 * apart from the rest.
 */
#include "description/description_errors.h"

namespace camvoy::description {

const char *DescriptionErrorText(uint32_t code)
{
    switch (code) {
    case kDescSyntaxError:
        return "Syntax error in .cfg file";
    case kDescContextError:
        return "Context error in .cfg file";
    case kDescStartTagNotFound:
        return "Start Tag not found in .cfg file";
    case kDescEndTagNotFound:
        return "End Tag not found in .cfg file";
    case kDescAttributeNotFound:
        return "Attribute not found in .cfg file";
    default:
        return nullptr;
    }
}

} // namespace camvoy::description
