/*
 * Runs TCreate1VSLayer over stands built in memory and reads back the hatching it puts into the
 * output layer. Stand fills the input layer, Lookup makes the tables passed as Tab1 and Tab2, and
 * Hatching collects the result, whose symbols are sorted before they are compared. ParseStoreys is
 * also tested on its own, since the storeys in a stand's name decide whether the stand takes part
 * and whether Tab2 is needed.
 */
#include "processing/FirstStoreyLayer.h"

#include "CheckFixtures.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <map>

using namespace check_fixtures;

/// A lookup as a script gives one: the symbol of an object by its KOD (0 when not listed), or, for a hatching area
/// given as Input, the symbol it carries plus `Plus`.
class TSymbolLookup : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TSymbolLookup)

    void DoIt() override
    {
        TElement* input = GetInput();
        // A null input also ends in the else branch, where it is looked up under an empty KOD.
        if (auto* hatching = dynamic_cast<TSRFPlocha*>(input))
            SetResult(std::to_string(hatching->GetZnacka() + plus));
        else
            SetResult(std::to_string(symbols[input ? input->GetPropertyStringByName("KOD") : ""]));
        ++calls;
    }

    // DoIt reads this with operator[], so a KOD that is not listed is added with 0, and that 0
    // becomes the result.
    std::map<std::string, int> symbols;
    int plus = 0;
    int calls = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TSymbolLookup, TResultTool);

namespace {

/// A stand named by its storeys, over the rectangle, pieced from one ring line.
TPropertyGeometryElement* Stand(TEntity& layer, const std::string& name, double x1, double x2,
                                const std::vector<std::pair<std::string, std::string>>& properties = {})
{
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(Line({{x1, 0}, {x1, 10}, {x2, 10}, {x2, 0}, {x1, 0}}), true);
    area->RecalculateRect();
    area->SetAbsRefX((x1 + x2) / 2);
    area->SetAbsRefY(5);
    auto* stand = Object(area, properties);
    stand->SetName(name);
    static_cast<TRectEntity&>(layer).AddAndUpdateRect(stand);
    return stand;
}

// The caller gets a raw pointer and passes it straight to SetTab1 or SetTab2. The tool frees the
// Tab1 lookup it holds when another replaces it.
TSymbolLookup* Lookup(std::map<std::string, int> symbols, int plus = 0)
{
    auto* lookup = kernel::NewElement<TSymbolLookup>();
    lookup->symbols = std::move(symbols);
    lookup->plus = plus;
    return lookup;
}

std::vector<TSRFPlocha*> Hatching(TEntity& layer)
{
    std::vector<TSRFPlocha*> found;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* hatching = dynamic_cast<TSRFPlocha*>(layer.Get(i)))
            found.push_back(hatching);
    return found;
}

} // namespace

TEST(TCreate1VSLayer, StoreyNamesAreReadPartByPart)
{
    using processing::ParseStoreys;
    struct Case
    {
        const char* name;
        int base;
        std::vector<TEtazRec> storeys;
    };
    // Base 10 turns storey 12 into 2, while base 20 leaves it at 12. In " 1 b2/X-" the blanks and
    // the digit after the letter are dropped, and the part without a number becomes storey 0 with
    // no letter. The last number does not fit a 32-bit int and also reads as 0.
    const Case cases[] = {
        {"1", 0, {{1, ""}}},
        {"1/2", 0, {{1, ""}, {2, ""}}},
        {"2/1", 0, {{2, ""}, {1, ""}}},
        {"3/4", 0, {{3, ""}, {4, ""}}},
        {"12a3", 0, {{12, "a"}}},
        {"12a3", 10, {{2, "a"}}},
        {"12a3", 20, {{12, "a"}}},
        {" 1 b2/X-", 0, {{1, "b"}, {0, ""}}},
        {"1/2/3/4/5", 0, {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}}}, // every part is kept
        {"99999999999", 0, {{0, ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStoreys(c.name, c.base), c.storeys) << c.name << " " << c.base;
}

TEST(TCreate1VSLayer, FirstStoreyStandsGetYellowHatchingWithTheLookedUpSymbol)
{
    CheckEnvironment environment;
    auto det = Layer("DET");
    Stand(*det, "1", 0, 10, {{"KOD", "A"}});
    Stand(*det, "2/1", 10, 20, {{"KOD", "B"}});             // storey 2 too: Tab2 decides
    Stand(*det, "3/4", 20, 30, {{"KOD", "C"}});             // no first storey
    Stand(*det, "1", 30, 40, {{"KOD", "D"}, {"Znacka", "1"}, {"Barva", "5"}}); // marked, not yellow: skipped
    Stand(*det, "1", 40, 50, {{"KOD", "E"}, {"Znacka", "1"}, {"Barva", "14"}});
    Stand(*det, "1", 50, 60, {{"KOD", "F"}});               // no symbol: skipped
    auto layer = Layer("1VS");
    auto tool = kernel::MakeElement<TCreate1VSLayer>();
    tool->SetDETLayer(det.get());
    tool->SetLayer(layer.get());
    // F is left out, so its stand gets 0 and no hatching. C has a symbol, but 9 must not turn up
    // because storeys 3 and 4 do not include the first.
    tool->SetTab1(Lookup({{"A", 7}, {"B", 8}, {"C", 9}, {"D", 10}, {"E", 11}}));
    // Adds 100 to the symbol the hatching already carries, so a result over 100 shows that Tab2
    // ran on what Tab1 had given. Only the stand 2/1 may show it.
    tool->SetTab2(Lookup({}, 100));
    tool->DoIt();
    std::map<double, int> symbols;
    for (TSRFPlocha* hatching : Hatching(*layer))
    {
        EXPECT_EQ(hatching->GetBarva(), 14);
        symbols[hatching->GetRefX()] = hatching->GetZnacka();
    }
    EXPECT_EQ(symbols.size(), 3u);
    std::vector<int> found;
    for (const auto& [x, symbol] : symbols)
        found.push_back(symbol);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{7, 11, 108})); // B: Tab1 gives 8, Tab2 adds 100
}

TEST(TCreate1VSLayer, HatchingOutsideTheFirstStoreyIsTakenOnlyWhenAsked)
{
    for (bool other : {false, true})
    {
        CheckEnvironment environment;
        auto det = Layer("DET");
        Stand(*det, "1", 0, 10, {{"KOD", "A"}});
        auto srf = Layer("SRF");
        // Covers x 2 to 8 of a stand from 0 to 10, which leaves the strips 0 to 2 and 8 to 10 with
        // symbol 7.
        Stand(*srf, "", 2, 8, {{"KOD", "S1"}});    // on the stand
        Stand(*srf, "", 20, 30, {{"KOD", "S2"}});  // on no first-storey stand
        auto layer = Layer("1VS");
        auto tool = kernel::MakeElement<TCreate1VSLayer>();
        tool->SetDETLayer(det.get());
        tool->SetSRFLayer(srf.get());
        tool->SetLayer(layer.get());
        tool->SetOtherSRFYellow(other);
        // Tab2 stays unset: the only stand names just storey 1, so the run goes through without
        // it.
        tool->SetTab1(Lookup({{"A", 7}, {"S1", 20}, {"S2", 30}}));
        tool->DoIt();
        std::vector<int> found;
        for (TSRFPlocha* hatching : Hatching(*layer))
            found.push_back(hatching->GetZnacka());
        std::sort(found.begin(), found.end());
        // The hatching cuts the stand in three: the two strips beside it keep the stand's symbol.
        EXPECT_EQ(found, other ? (std::vector<int>{7, 7, 20, 30}) : (std::vector<int>{7, 7, 20})) << other;
    }
}

TEST(TCreate1VSLayer, AMissingLookupStopsTheRunBeforeAnyChange)
{
    CheckEnvironment environment;
    auto det = Layer("DET");
    Stand(*det, "1/2", 0, 10, {{"KOD", "A"}});
    auto layer = Layer("1VS");
    auto tool = kernel::MakeElement<TCreate1VSLayer>();
    tool->SetComment("1. etáž");
    tool->SetDETLayer(det.get());
    tool->SetLayer(layer.get());
    // Both lookups are missing, yet this run reports Tab1 alone; Tab2 is named by the next run,
    // once Tab1 is set. The stand needs Tab2 because its name holds storey 2.
    tool->DoIt();
    tool->SetTab1(Lookup({{"A", 7}}));
    tool->DoIt();
    EXPECT_EQ(layer->ElementsCount(), 0);
    environment.mainTool.Pump();
    EXPECT_EQ(environment.mainTool->Protocol(), (std::vector<std::string>{"1. etáž: Tab1 chybí!", "1. etáž: Tab2 chybí!"}));
    // Replacing a lookup frees the one held before.
    kernel::Alive first(tool->GetTab1());
    tool->SetTab1(Lookup({}));
    EXPECT_FALSE(first);
}
