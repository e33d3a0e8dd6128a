// The code-list fixtures the tests write through the table layer, read back with pxlib's own functions: what the
// look-up tests read is a Paradox table that another reader sees the same way.
#include "testsupport/forest/CodeListFixture.h"
#include "testsupport/db/PxlibReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(tciselnik, ACodeListFixtureReadsBackThroughPxlib)
{
    codelists_test::CodeListFolder folder;
    // Written out of key order, with a Czech text and an empty field.
    folder.WriteCodeList("CIS_LT.DB", {{"2B", "druhá"}, {"1A", ""}, {"ČK", "česká"}});
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(folder.File("CIS_LT.DB"), folder.File("CIS_LT.PX"));
    ASSERT_TRUE(view.opened);
    EXPECT_TRUE(view.indexAccepted);
    EXPECT_EQ(view.fieldNames, (std::vector<std::string>{"KOD", "POPIS"}));
    // pxlib gives the stored bytes: Windows-1250, the keys in the table's sort order.
    const std::vector<std::vector<std::string>> expected = {{"1A", ""},
                                                            {"2B", "druh\xE1"},
                                                            {"\xC8K", "\xE8"
                                                                      "esk\xE1"}};
    EXPECT_EQ(view.records, expected);
}
