// Prohlížení → Předchozí pohled and Další pohled walk the views the map window has shown.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"

#include <cmath>

namespace {

class ViewHistory : public app_tests::ProgramOnDemo
{
protected:
    struct View
    {
        double scale;
        double x;
        double y;
    };

    View Shown()
    {
        const TPageProjection* projection = Window()->GetProjection();
        return {projection->GetScale(), projection->GetCenter_X(), projection->GetCenter_Y()};
    }

    View Step(const char* caption)
    {
        EXPECT_NE(TriggerAction("Prohlížení", caption), nullptr);
        return Shown();
    }

    static void ExpectSame(const View& shown, const View& wanted, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(shown.scale, wanted.scale, 1e-6 * wanted.scale);
        EXPECT_NEAR(shown.x, wanted.x, 1e-3);
        EXPECT_NEAR(shown.y, wanted.y, 1e-3);
    }
};

TEST_F(ViewHistory, BackAndForthWalkTheViewsShownAndANewViewDropsThoseAhead)
{
    ASSERT_NE(Window(), nullptr);
    const View whole = Step("Celá mapa");
    const View closer = Step("Přiblížit");
    const View closest = Step("Přiblížit");
    ASSERT_LT(closest.scale, closer.scale);
    ASSERT_LT(closer.scale, whole.scale);

    ExpectSame(Step("Předchozí pohled"), closer, "one back");
    ExpectSame(Step("Předchozí pohled"), whole, "two back");
    ExpectSame(Step("Další pohled"), closer, "one forward");
    ExpectSame(Step("Další pohled"), closest, "two forward");
    ExpectSame(Step("Další pohled"), closest, "nothing newer than the last view");

    // Back once and out: the view out replaces the one that was ahead.
    ExpectSame(Step("Předchozí pohled"), closer, "back before a new view");
    const View out = Step("Oddálit");
    ASSERT_GT(out.scale, closer.scale);
    ExpectSame(Step("Další pohled"), out, "no view ahead of a new one");
    ExpectSame(Step("Předchozí pohled"), closer, "the new view follows the one it was made from");
}

} // namespace
