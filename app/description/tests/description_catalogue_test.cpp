/*
 * Tests the description catalogue against a fixture folder of description files. It checks how
 * file names fall into buckets, the walk order that Build produces, and the lookup of a camera
 * name to the file and family that describe it. It also checks that a missing folder gives an
 * empty catalogue, and that family texts map to CameraFamily only on an exact match.
 */
#include "description/description_catalogue.h"

#include <gtest/gtest.h>

namespace camvoy::description {
namespace {

// The fixture folder sits under the CAMVOY_TEST_DATA path given at build time.
const std::string kConfig = std::string(CAMVOY_TEST_DATA) + "/config";

TEST(DescriptionCatalogue, WalksBucketsInOrderAndLatestFirst)
{
    // Buckets of the fixtures: r 0; b and s 1 (b added first); c 2; kr36 7; broken 8;
    // UPPER.XML 13.
    EXPECT_EQ(DescriptionCatalogue::BucketOf("r.xml"), 0u);
    // b.xml and s.xml share bucket 1, so their relative order depends only on the order they were
    // added.
    EXPECT_EQ(DescriptionCatalogue::BucketOf("b.xml"), 1u);
    EXPECT_EQ(DescriptionCatalogue::BucketOf("s.xml"), 1u);

    DescriptionCatalogue catalogue;
    // broken.xml fails to load and notes.txt is no description file; b.xml's faulty IHM
    // does not matter in filter mode.
    ASSERT_EQ(catalogue.Build(kConfig), 6u);
    // Buckets are walked in ascending order, and within a bucket the file added later comes first,
    // so s.xml precedes b.xml.
    EXPECT_EQ(catalogue.WalkOrder(),
        (std::vector<std::string> {"r.xml", "s.xml", "b.xml", "c.xml", "kr36.xml", "UPPER.XML"}));
}

TEST(DescriptionCatalogue, IdentifiesTheFamily)
{
    DescriptionCatalogue catalogue;
    catalogue.Build(kConfig);

    CatalogueMatch match;
    // Find gives the first match in walk order, so s.xml wins over b.xml, which matches the same
    // name.
    ASSERT_TRUE(catalogue.Find("OX2-12A", match));
    EXPECT_EQ(match.fileName, "s.xml");
    EXPECT_EQ(match.familyText, "OVRINA_X2");
    EXPECT_EQ(match.family, CameraFamily::OVRINA_X2);
    EXPECT_EQ(match.path, kConfig + "/s.xml");

    // FindAll keeps walk order, so the first two entries are s.xml and b.xml and the third comes
    // from a later bucket.
    std::vector<CatalogueMatch> all = catalogue.FindAll("OX2-12A");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].fileName, "b.xml");
    EXPECT_EQ(all[2].family, CameraFamily::PYRAL);

    ASSERT_TRUE(catalogue.Find("SK-4096", match));
    EXPECT_EQ(match.family, CameraFamily::SELKANA);
    ASSERT_TRUE(catalogue.Find("KR36-1", match));
    EXPECT_EQ(match.family, CameraFamily::KR36);
    ASSERT_TRUE(catalogue.Find("ZZ-1", match));
    // A match can still succeed with family None when its file's family text maps to no family.
    EXPECT_EQ(match.family, CameraFamily::None); // "selkana" is not a family text
    // Names are not trimmed, so a trailing space finds nothing, and the empty name matches no
    // file.
    EXPECT_FALSE(catalogue.Find("SK-2048 ", match));
    EXPECT_FALSE(catalogue.Find("", match));
}

TEST(DescriptionCatalogue, MissingFolderGivesAnEmptyCatalogue)
{
    DescriptionCatalogue catalogue;
    // A folder that does not exist loads zero files instead of failing.
    EXPECT_EQ(catalogue.Build(kConfig + "/nowhere"), 0u);
    CatalogueMatch match;
    EXPECT_FALSE(catalogue.Find("OX2-12A", match));
}

TEST(CameraFamily, FromExactFamilyText)
{
    struct Case {
        const char *text;
        CameraFamily family;
    };
    const Case cases[] = {
        {"KR36", CameraFamily::KR36},
        {"SELKANA", CameraFamily::SELKANA},
        {"OVRINA_X2", CameraFamily::OVRINA_X2},
        {"OVRINA_X4", CameraFamily::OVRINA_X4},
        {"OVRINA_SX2", CameraFamily::OVRINA_SX2},
        {"DORVIK", CameraFamily::DORVIK},
        {"PYRAL", CameraFamily::PYRAL},
        {"Pyral", CameraFamily::None},
        {"PYRAL ", CameraFamily::None},
        {"", CameraFamily::None},
    };
    // Matching is case-sensitive and untrimmed: "Pyral", "PYRAL " and "" all give None.
    for (const Case &c : cases)
        EXPECT_EQ(FamilyFromText(c.text), c.family) << c.text;
    EXPECT_EQ(FamilyTopByte(CameraFamily::PYRAL), 0xA0);
}

} // namespace
} // namespace camvoy::description
