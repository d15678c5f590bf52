/*
 * Table-driven checks of ReadIntAttribute and ReadTextAttribute on raw attribute text. Names match
 * without regard to case but only as whole attribute names, and a missing variable keeps the
 * caller's value. Integers take a leading signed number, ignore trailing characters and clamp to
 * the int32 range. Text values may be quoted or bare, and an unclosed quote is a syntax error.
 */
#include "description/attribute_reader.h"

#include <gtest/gtest.h>

#include <optional>

namespace camvoy::description {
namespace {

TEST(AttributeReader, IntegerAttributes)
{
    struct Case {
        std::optional<std::string_view> attributes;
        const char *name;
        uint32_t code;
        int32_t value; // when code is 0
    };
    const Case cases[] = {
        {" Min=\"12\"", "Min", 0, 12},
        {" min=\"-7x\"", "MIN", 0, -7},
        {" Min=\"+5\"", "Min", 0, 5},
        {" Min=\"\"", "Min", 0, 0},
        {" Min=\"99999999999\"", "Min", 0, 2147483647},
        {" Min=\"-99999999999\"", "Min", 0, -2147483647 - 1},
        {" Min= \"5\" Min=\"6\"", "Min", 0, 6}, // the first occurrence does not qualify
        {" ValMin=\"5\" Min=\"1\"", "Min", 0, 1},
        {" ValMin=\"5\"", "Min", 13505, 0},
        {" Min=5", "Min", 13505, 0},
        {" Min", "Min", 13505, 0},
        {std::nullopt, "Min", 13505, 0},
    };
    for (const Case &c : cases) {
        // The -99 sentinel shows whether the reader wrote to the variable.
        int32_t value = -99;
        EXPECT_EQ(ReadIntAttribute(c.attributes, c.name, value), c.code)
            << c.attributes.value_or("(none)");
        if (c.code == 0) {
            EXPECT_EQ(value, c.value) << *c.attributes;
        } else {
            EXPECT_EQ(value, -99) << "a missing attribute keeps the default";
        }
    }
}

TEST(AttributeReader, TextAttributes)
{
    struct Case {
        std::optional<std::string_view> attributes;
        const char *name;
        uint32_t code;
        const char *value; // "default" when the attribute is not there
    };
    // Unlike the integer reader, an absent name with other attributes present returns 0 and leaves
    // the default. Only a name with no value, or no attribute text at all, gives 13505.
    const Case cases[] = {
        {" Name=\"OVRINA_X2\"", "Name", 0, "OVRINA_X2"},
        {" name=\"a b/c\"", "NAME", 0, "a b/c"},
        {" Name=\"\"", "Name", 0, ""},
        {" Name=abc def", "Name", 0, "abc"},
        {" Name=a-b", "Name", 0, "a"},
        {" Name=ab Name=\"cd\"", "Name", 0, "cd"},
        {" Name=ab Name=cd", "Name", 0, "cd"},
        {" Name=\"ValMode\" Val=\"3\"", "Val", 0, "3"},
        {" Other=\"1\"", "Name", 0, "default"},
        {" Name =\"1\"", "Name", 0, "default"},
        {" Name=\"abc", "Name", 13501, nullptr},
        {" X=\"1\" Name", "Name", 13505, nullptr},
        {std::nullopt, "Name", 13505, nullptr},
    };
    for (const Case &c : cases) {
        std::string value = "default";
        EXPECT_EQ(ReadTextAttribute(c.attributes, c.name, value), c.code)
            << c.attributes.value_or("(none)");
        // A nullptr value means only the code is checked.
        if (c.value) {
            EXPECT_EQ(value, c.value) << *c.attributes;
        }
    }
}

} // namespace
} // namespace camvoy::description
