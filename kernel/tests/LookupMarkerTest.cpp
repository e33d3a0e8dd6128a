// The look-ups' answers for a code they did not find, told from values by the writers.
#include "kernel/LookupMarker.h"

#include <gtest/gtest.h>

namespace {

TEST(LookupMarker, TheLookUpsAnswersForMissingCodesAreToldFromValues)
{
    struct Row
    {
        const char* text;
        bool marker;
    };
    const Row rows[] = {{"*zz1*7", true},  {"*zz2*", true},       {"*zz2*12A", true}, {"i2*zz3*1A", true},
                        {"**7", true},     {"*", true},           {"*0", true},       {"Obec Brod", false},
                        {"", false},       {"*hvězdička", false}, {"i2", false},      {"zz1", false},
                        {"i*zz3*1", false}};
    for (const Row& row : rows)
        EXPECT_EQ(kernel::IsLookupMarker(row.text), row.marker) << row.text;
}

} // namespace
