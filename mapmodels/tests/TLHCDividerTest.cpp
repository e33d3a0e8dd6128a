/*
 * Checks how the divider spreads the elements of the source layers over the district frames, by
 * looking into the work layers at the moment the export script runs. The fixture holds the frames,
 * the sources and the work entity; Run builds a new divider and hooks a recording callback to the
 * main tool, and Start carries the division out, so a test can change settings between the two
 * calls. The work layers are emptied again by the end of a run, which is why their content is
 * collected inside the callback. The order of the source layers matters, since it decides how
 * boundary lines are assigned.
 */
#include "mapmodels/TLHCDivider.h"
#include "dunel/TDunelElement.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/tests/ScriptWatchingMainTool.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using dunel::test::At;
using dunel::test::NewArea;
using dunel::test::NewLine;
using dunel::test::NewPoint;
using dunel::test::NewRing;
using dunel::test::Square;

namespace lhc_divider_tests {

namespace {

/**
 * Two districts side by side, 1 (0..100) and 2 (100..200), as frame areas, and the layers of a forest unit: stands
 * (ARE_DET) over their lines (LIN_DET), points, the district layers LIN_REV and ARE_REV. The main tool records
 * what each run of the export script found in the work layers.
 */
class TLHCDivider : public ::testing::Test
{
protected:
    TLHCDivider()
    {
        MapModels_Initialize();
        auto notifier = std::make_unique<testsupport::RecordingNotifier>();
        // The raw pointer is taken before the move gives the notifier away, so that tests can
        // still read what was shown. The notifier installed earlier is kept for the destructor to
        // put back.
        m_notifier = notifier.get();
        m_previousNotifier = platform::InstallNotifier(std::move(notifier));
        frames = kernel::MakeElement<TAreaCollection>();
        sources = kernel::MakeElement<TOwnerEntity>();
        work = kernel::MakeElement<TOwnerEntity>();
        Frame("1", 0);
        Frame("2", 100);
    }
    ~TLHCDivider() override
    {
        // The divider goes first because it was given the three entities released after it; the
        // rings in keep go after the frames they bound.
        divider.reset();
        work.reset();
        sources.reset();
        frames.reset();
        keep.clear();
        platform::InstallNotifier(std::move(m_previousNotifier));
    }

    void Frame(const std::string& name, double u)
    {
        auto* ring = NewLine(Square(u, 0, 100));
        // Unlike the lines made by AddLine, a frame's ring is in no layer, so this reference holds
        // it until the destructor clears keep.
        keep.emplace_back(ring);
        auto* frame = NewArea(NewRing({{ring, true}}));
        frame->SetName(name);
        frames->AddAndUpdateRect(frame);
    }
    TGeometryElementCollection* Layer(const std::string& name, bool areas)
    {
        // The cast gives both arms of the conditional a common base type; the two collection
        // classes would not convert to each other.
        TGeometryElementCollection* layer =
            areas ? static_cast<TGeometryElementCollection*>(kernel::NewElement<TAreaCollection>())
                  : kernel::NewElement<TPolyLineCollection>();
        layer->SetName(name);
        // Layers stand in the sources in the order of the Layer calls, and tests rely on this to
        // put LIN_DET before or after ARE_DET.
        sources->AddElement(layer);
        return layer;
    }
    TDunelLineElement* AddLine(TGeometryElementCollection* layer, std::vector<dunel::test::ModelPoint> at)
    {
        auto* line = NewLine(at);
        layer->AddAndUpdateRect(line);
        return line;
    }
    TDunelAreaElement* AddStand(TGeometryElementCollection* layer, TDunelLineElement* ring, const std::string& name)
    {
        // The stand is built on the very line object passed in, so a line that also lies in
        // LIN_DET can be recognised as its boundary.
        auto* area = NewArea(NewRing({{ring, true}}));
        area->SetName(name);
        layer->AddAndUpdateRect(area);
        return area;
    }

    /// Runs the divider; answers, per district, the names of the elements each work layer held while the script ran.
    std::map<std::string, std::map<std::string, std::set<std::string>>> Run()
    {
        // Nothing is divided yet: this only sets the tool up, and Start calls DoIt. The leading ::
        // is needed because the fixture bears the same name as the tool.
        divider = kernel::MakeElement<::TLHCDivider>();
        divider->SetSourceDirectory(folder.Path());
        divider->SetDestinationDirectory(folder.Path());
        divider->SetExportScript("Ryx/export.zarvo");
        divider->SetFrameAreas(frames.get());
        divider->SetSourceEntity(sources.get());
        divider->SetWorkEntity(work.get());
        divider->SetBlockName("DET");
        std::map<std::string, std::map<std::string, std::set<std::string>>> found;
        mainTool->SetOnScript([&](const std::string&) {
            // Looking the district up creates its entry even when its layers are empty, so the
            // size of the map tells for how many districts the script ran.
            auto& district = found[divider->CurrentDistrict()];
            for (int i = 0; i < work->ElementsCount(); ++i)
            {
                auto* layer = static_cast<TEntity*>(work->Get(i));
                auto& names = district[layer->GetName()];
                for (int k = 0; k < layer->ElementsCount(); ++k)
                    names.insert(layer->Get(k)->GetName());
            }
            // The block name is filed beside the layers under a key of its own, which spares a
            // second map.
            district["FullBlockName"].insert(GetPropStringByName(divider.get(), "FullBlockName"));
        });
        return found;
    }
    void Start() { divider->DoIt(); }

    mapmodels::test::ScopedScriptWatchingMainTool mainTool;
    testsupport::TempFolder folder;
    kernel::ElementPtr<TAreaCollection> frames;
    kernel::ElementPtr<TOwnerEntity> sources;
    kernel::ElementPtr<TOwnerEntity> work;
    kernel::ElementPtr<::TLHCDivider> divider;
    std::vector<kernel::ElementPtr<TElement>> keep;
    testsupport::RecordingNotifier* m_notifier = nullptr;

private:
    std::unique_ptr<platform::Notifier> m_previousNotifier;
};

} // namespace

TEST_F(TLHCDivider, EachDistrictGetsTheElementsInsideItWhileItsScriptRuns)
{
    auto* areDet = Layer("ARE_DET", true);
    auto* linDet = Layer("LIN_DET", false);
    auto* points = Layer("BODY", false);
    // This line runs through both districts and lies inside neither. It has no name, but would
    // still add an entry to the set if it were handed over, so the empty sets below prove that it
    // was not.
    Layer("LIN_REV", false)->AddAndUpdateRect(NewLine(At({{0, 50}, {200, 50}})));
    auto* west = AddLine(linDet, Square(10, 10, 20));
    west->SetName("west");
    auto* east = AddLine(linDet, Square(150, 10, 20));
    east->SetName("east");
    // Touches district 2 only at its border, but bounds a stand of district 1.
    auto* edge = AddLine(linDet, Square(80, 80, 20));
    edge->SetName("edge");
    AddStand(areDet, west, "P1");
    AddStand(areDet, east, "P2");
    AddStand(areDet, edge, "P3");
    auto* both = NewPoint(dunel::test::kX0 + 100, dunel::test::kY0 + 50, 1);
    both->SetName("border point");
    points->AddAndUpdateRect(both);
    auto found = Run();
    Start();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found["1"]["ARE_DET"], (std::set<std::string>{"P1", "P3"}));
    EXPECT_EQ(found["2"]["ARE_DET"], (std::set<std::string>{"P2"}));
    EXPECT_EQ(found["1"]["LIN_DET"], (std::set<std::string>{"west", "edge"}));
    EXPECT_EQ(found["2"]["LIN_DET"], (std::set<std::string>{"east"})) << "lines go by the stands they bound";
    EXPECT_TRUE(found["1"]["LIN_REV"].empty());
    EXPECT_TRUE(found["2"]["LIN_REV"].empty());
    // The full name is made of the destination folder, the name of the frame and the block name.
    EXPECT_EQ(found["2"]["FullBlockName"], (std::set<std::string>{folder / "2/DET"}));
    (void)both;
    // The work layers are empty again and the elements still in their layers.
    for (int i = 0; i < work->ElementsCount(); ++i)
        EXPECT_EQ(static_cast<TEntity*>(work->Get(i))->ElementsCount(), 0);
    EXPECT_EQ(linDet->ElementsCount(), 3);
}

TEST_F(TLHCDivider, LinesListedBeforeTheirStandsAreTestedAgainstTheFrame)
{
    auto* linDet = Layer("LIN_DET", false);
    auto* areDet = Layer("ARE_DET", true);
    auto* edge = AddLine(linDet, Square(80, 80, 20));
    edge->SetName("edge");
    AddStand(areDet, edge, "P3");
    // Removing the layer and adding it again moves it to the end of the sources.
    sources->RemoveElement(linDet);
    sources->AddElement(linDet); // now after ARE_DET: by boundary
    auto byBoundary = Run();
    Start();
    EXPECT_TRUE(byBoundary["2"]["LIN_DET"].empty());
    sources->RemoveElement(areDet);
    sources->AddElement(areDet); // LIN_DET first again: by the frame, which it touches
    auto byFrame = Run();
    Start();
    // The edge spans 80 to 100 and meets frame 2 only along the border at 100. That contact is
    // enough when lines go by the frame, so both districts receive the same line.
    EXPECT_EQ(byFrame["2"]["LIN_DET"], (std::set<std::string>{"edge"}));
    EXPECT_EQ(byFrame["1"]["LIN_DET"], (std::set<std::string>{"edge"}));
}

TEST_F(TLHCDivider, StandsGoByTheirCodeWhenAskedAndACodeWithALeadingZeroMatchesNothing)
{
    auto* areDet = Layer("ARE_DET", true);
    struct Stand
    {
        const char* name;
        double u;
        const char* code;
    };
    // P1 lies in district 1 but is coded 2; P3 is coded "01".
    for (const Stand& stand : {Stand{"P1", 10, "2"}, Stand{"P2", 150, "2"}, Stand{"P3", 20, "01"}})
    {
        auto* ring = NewLine(Square(stand.u, 10, 20));
        keep.emplace_back(ring);
        auto* area = kernel::NewElement<TPropertyGeometryElement>();
        area->SetGeometry(NewRing({{ring, true}}));
        area->SetName(stand.name);
        // LS_KOD is written by name into these dynamic properties, so they are attached before the
        // code is set.
        area->SetProperties(kernel::NewElement<TDynamicProperties>());
        area->SetPropertyStringByName("LS_KOD", stand.code);
        areDet->AddAndUpdateRect(area);
    }
    auto found = Run();
    // Set after Run, which makes a new divider each time, and before Start, which uses the
    // setting.
    divider->SetARE_DET_By_LS_KOD(true);
    Start();
    // P1 lies here but follows its code to district 2, and P3 also lies here but "01" is not equal
    // to the frame name "1".
    EXPECT_TRUE(found["1"]["ARE_DET"].empty());
    EXPECT_EQ(found["2"]["ARE_DET"], (std::set<std::string>{"P1", "P2"}));
}

TEST_F(TLHCDivider, AFrameThatIsALineIsSkippedAndBrzdaStopsAfterTheFirstFrames)
{
    auto* line = NewLine(At({{0, 0}, {10, 10}}));
    line->SetName("3");
    // The frames now stand in the order 1, the line, 2, and 4 is appended after them.
    frames->InsertElement(1, line);
    Frame("4", 200);
    Layer("ARE_DET", true);
    auto found = Run();
    Start();
    EXPECT_EQ(found.size(), 3u);
    EXPECT_FALSE(found.contains("3"));
    auto limited = Run();
    // The limit counts entries of the frame collection, skipped ones included: the first two are
    // frame 1 and the line, so the script runs once.
    divider->SetBrzda(2);
    Start();
    EXPECT_EQ(limited.size(), 1u) << "frames 1 and the line only";
    EXPECT_TRUE(limited.contains("1"));
}

TEST_F(TLHCDivider, MissingFoldersEndTheRunBeforeAnythingChanges)
{
    Layer("ARE_DET", true);
    struct Case
    {
        std::string source, destination, message;
    };
    const std::string missing = folder / "none";
    for (const Case& c :
         {Case{missing, folder.Path(), "Zdrojová složka: " + missing + " nenalezena!!!"},
          Case{folder.Path(), missing, "Cílová složka: " + missing + " nenalezena!!!"}, Case{"", folder.Path(), ""}})
    {
        auto found = Run();
        divider->SetSourceDirectory(c.source);
        divider->SetDestinationDirectory(c.destination);
        // The notifier gathers messages over all the cases, so each case compares with the count
        // before its own run.
        const std::size_t shown = m_notifier->GetShown().size();
        Start();
        EXPECT_TRUE(found.empty());
        // Not even empty work layers were created, so the folders are checked before the work
        // entity is touched. An empty source path ends the run as well, but without a message.
        EXPECT_EQ(work->ElementsCount(), 0);
        if (c.message.empty())
            EXPECT_EQ(m_notifier->GetShown().size(), shown);
        else
        {
            ASSERT_EQ(m_notifier->GetShown().size(), shown + 1);
            EXPECT_EQ(m_notifier->GetShown().back().text, c.message);
        }
    }
}

} // namespace lhc_divider_tests
