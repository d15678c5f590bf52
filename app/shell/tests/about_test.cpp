#include "camvoy/shell/about.h"

#include <gtest/gtest.h>

namespace camvoy::shell {
namespace {

TEST(Version, ThirdPartIsLeftOut)
{
    EXPECT_EQ(VersionLine(ParseVersion("8.1.0.3")), "Camvoy Version 8.1.3");
    EXPECT_EQ(VersionLine(FileVersion {2, 1, 0, 14}), "Camvoy Version 2.1.14");
    // A three-part project version keeps all its parts in view.
    EXPECT_EQ(ParseVersion("1.2.3"), (FileVersion {1, 2, 0, 3}));
    EXPECT_EQ(ParseVersion("7"), (FileVersion {7, 0, 0, 0}));
    EXPECT_EQ(ParseVersion("x.2.y.4"), (FileVersion {0, 2, 0, 4}));
    EXPECT_EQ(ParseVersion("70000.1.1.1")[0], 0); // out of range reads as 0
}

} // namespace
} // namespace camvoy::shell
