/*
 * Checks a marker that points at another element and reports its name. The marker does not own or
 * list that element, so it must cope when the element is missing, cannot give its name or has been
 * freed; the name then reads as empty and no exception gets out.
 */
#include "graphics/TSelectedElement.h"

#include "PropertySupport.h"

#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** An element whose name cannot be read, as a broken data source would answer. */
class TUnreadableName : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TUnreadableName)

    std::string GetName() const override { throw platform::Exception("name unavailable"); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TUnreadableName, TNameElement);

} // namespace

TEST(TSelectedElement, SelectNameReadsTheMarkedElementsName)
{
    Tessan_Initialize();
    auto marker = MakeElement<TSelectedElement>();
    EXPECT_EQ(marker->GetSelected(), nullptr);
    EXPECT_EQ(marker->GetPropertyStringByName("SelectName"), "") << "no element: empty, nothing raised";

    auto stand = MakeElement<TNameEntity>();
    stand->SetName("12a1");
    marker->SetSelected(stand.get());
    EXPECT_EQ(marker->GetSelected(), stand.get());
    EXPECT_EQ(marker->GetPropertyStringByName("SelectName"), "12a1");
    EXPECT_EQ(stand->GetOwnersCount(), 0);
    EXPECT_EQ(marker->ElementsCount(), 0) << "the marked element is not held";
    // Nothing the marker adds after AbsRefY is stored, so a copy by stored properties does not
    // carry the marking.
    EXPECT_EQ(properties::StoredNamesAfter(*marker, "AbsRefY"), std::vector<std::string>{});

    marker->SetSelected(nullptr);
    EXPECT_EQ(marker->GetSelName(), "");
}

TEST(TSelectedElement, FailingOrFreedElementsReadEmpty)
{
    auto marker = MakeElement<TSelectedElement>();
    auto unreadable = MakeElement<TUnreadableName>();
    // GetName of this element throws, and the marker has to catch that while reading.
    marker->SetSelected(unreadable.get());
    EXPECT_EQ(marker->GetSelName(), "");

    // Held by a plain pointer because the test frees it by hand below.
    auto* gone = NewElement<TNameEntity>();
    gone->SetName("Zrušený");
    marker->SetSelected(gone);
    EXPECT_EQ(marker->GetSelName(), "Zrušený");
    kernel::Free(gone);
    EXPECT_EQ(marker->GetSelected(), nullptr);
    EXPECT_EQ(marker->GetSelName(), "") << "a freed element is no longer reached";
}
