// Paths in the lines the user reads show one "/" between folders.
#include "shell/DisplayedPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayedPaths, RunsOfSlashesBecomeOneButAnAddressKeepsItsOwn)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Lesní celek /demo//Data/Rur98//LHC1 je otevřen", "Lesní celek /demo/Data/Rur98/LHC1 je otevřen"},
        {"///a////b/", "/a/b/"},
        {"http://server//mapa", "http://server/mapa"},
        {"file:///home/les", "file:///home/les"},
        {"Délka 12,5 m", "Délka 12,5 m"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(shell::WithSingleSlashes(text), shown) << text;
}

} // namespace
