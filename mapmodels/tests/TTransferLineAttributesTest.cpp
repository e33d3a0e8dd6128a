// Attribute transfer between line layers: the point search, the refusals, the link rule and what a run reports.
#include "mapmodels/TTransferLineAttributes.h"

#include "graphics/TRectEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixtures::Coords;

namespace {

/// A map object of a line through the points, with a property set holding `kod` as "KOD" when it is not empty.
TPropertyGeometryElement* LineObject(const Coords& points, const std::string& kod = {})
{
    auto* line = fixtures::New<TPolyLineElement>(points);
    line->CalculateLabelProps();
    auto* object = kernel::NewElement<TPropertyGeometryElement>();
    object->SetGeometry(line);
    object->SetProperties(kernel::NewElement<TDynamicProperties>());
    // An empty kod leaves the property set without a KOD entry, and Kod() then reads an empty
    // string. This is how a target line starts blank, so that a transferred value stands out from
    // an untouched one.
    if (!kod.empty())
        object->SetPropertyStringByName("KOD", kod);
    return object;
}

} // namespace

// The fixture carries the tool's name, so the suite does; inside it the tool's class is ::TTransferLineAttributes.
namespace transfer_tests {

/// The two layers, the tool between them, and a recording main tool and notifier.
class TTransferLineAttributes : public ::testing::Test
{
protected:
    // Each test starts with two empty layers already assigned to the tool. It still has to add the
    // lines and fill the transfer model before DoIt, or the run is refused. The layer names
    // reappear in the progress title and in the box about refused values.
    void SetUp() override
    {
        MapModels_Initialize();
        source->SetName("STARE");
        target->SetName("NOVE");
        tool->SetSourceLevel(source.get());
        tool->SetTargetLevel(target.get());
        // The distance matters to the tests: a target line at y = 10.2 is 0.2 from the source line
        // at y = 10 and matches, while one at y = 50 is 30 from its nearest source line and does
        // not.
        tool->SetTolerance(0.5);
    }

    std::vector<TRecordingMainTool::Record> Records()
    {
        // The pump comes before the copy, so that messages still waiting when DoIt returns are
        // among the records.
        mainTool.Pump();
        return mainTool->Records();
    }
    /// The tool's progress texts, in order.
    std::vector<std::string> ProgressTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : Records())
            if (record.code == tm_ProgressText && record.sender == tool.get())
                texts.push_back(record.text);
        return texts;
    }
    int ModelChangedCount()
    {
        int count = 0;
        // Code and sender must both match, so a change announced by another object is not counted.
        for (const auto& record : Records())
            count += record.code == tm_ModelChanged && record.sender == tool.get();
        return count;
    }
    // The index is the position in the whole target layer, counted from 0 and including elements
    // that are not lines.
    std::string Kod(int index) { return target->Get(index)->GetPropertyStringByName("KOD"); }

    // Members are destroyed in reverse order: the tool's pointer goes first, then those of the
    // layers, and the recorders last, so they are still there while the elements are released.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier boxes;
    kernel::ElementPtr<TRectEntity> source = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> target = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<::TTransferLineAttributes> tool = kernel::MakeElement<::TTransferLineAttributes>();
};

TEST_F(TTransferLineAttributes, LinesOnSourceLinesTakeTheirValuesAndTheLastProgressTextCountsThem)
{
    source->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "A"));
    source->AddAndUpdateRect(LineObject({{0, 20}, {100, 20}}, "B"));
    // No source line is within 0.5 of this one, so its value must survive the run.
    target->AddAndUpdateRect(LineObject({{0, 50}, {100, 50}}, "keep"));
    target->AddAndUpdateRect(LineObject({{0, 10.2}, {100, 10.2}}));
    target->AddAndUpdateRect(LineObject({{0, 20}, {100, 20}}));
    tool->GetTransferModel()->AddNameIsValue("KOD=KOD");
    tool->DoIt();

    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(Kod(0), "keep");
    EXPECT_EQ(Kod(1), "A");
    EXPECT_EQ(Kod(2), "B");
    const std::vector<std::string> texts = ProgressTexts();
    ASSERT_FALSE(texts.empty());
    // Three target lines were searched but both numbers say 2: the line at y = 50 found no source
    // line and is not counted as processed either.
    EXPECT_EQ(texts.back(), "2 zpracováno, 2 přenos");
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Asi hotovo (teda jako přenos Atributů)"});
    // One message covers the whole run, although two lines were changed.
    EXPECT_EQ(ModelChangedCount(), 1);
    // The search tree stays with the tool after the run and can still be read.
    ASSERT_NE(tool->GetSourceTree(), nullptr);
    EXPECT_EQ(tool->GetSourceTree()->GetName(), "Source QT");
    bool titled = false;
    for (const auto& record : Records())
        titled |= record.code == tm_ProgressStart && record.processName == "Přenos atributů z vrstvy STARE do NOVE";
    EXPECT_TRUE(titled);
}

TEST_F(TTransferLineAttributes, ItemsGoByNameAndALinkTargetIsLeftOutOncePerRun)
{
    source->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "A"));
    source->AddAndUpdateRect(LineObject({{0, 20}, {100, 20}}, "B"));
    // This target has no property set, only the properties of its class, so it shows which model
    // items work without one.
    auto* plain = kernel::NewElement<TGeometryElement>();
    auto* plainLine = fixtures::New<TPolyLineElement>({{0, 10}, {100, 10}});
    plainLine->CalculateLabelProps();
    plain->SetGeometry(plainLine);
    target->AddAndUpdateRect(plain);
    target->AddAndUpdateRect(LineObject({{0, 20}, {100, 20}}));
    TStringListElement* model = tool->GetTransferModel();
    model->AddNameIsValue("KOD=Nic");      // a plain map object has no such property
    model->AddNameIsValue("KOD=Geometry"); // holds an element: never written from text
    // In an item the source property stands left and the target property right. One source
    // property may feed several target ones: here KOD goes to Name and to KOD, and the skipped
    // item before them does not stop the rest.
    model->AddNameIsValue("KOD=Name");
    model->AddNameIsValue("KOD=KOD");
    tool->DoIt();

    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(plain->GetName(), "A");
    EXPECT_NE(plain->GetGeometry(), nullptr);
    EXPECT_EQ(target->Get(1)->GetName(), "B");
    EXPECT_EQ(Kod(1), "B");
    // Two target lines match, yet the skipped item gives one protocol line: it is reported for the
    // item and not for each line.
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{"TTransferLineAttributes: položka přenosového modelu "
                                                             "KOD=Geometry přeskočena, vlastnost Geometry odkazuje "
                                                             "na prvek"});
    tool->DoIt();
    mainTool.Pump();
    EXPECT_EQ(mainTool->Protocol().size(), 2u) << "said again in the next run";
}

TEST_F(TTransferLineAttributes, RefusedRunsShowTheirBoxWhateverSilentModeSays)
{
    struct Case
    {
        const char* name;
        bool setLayers;
        bool fillTarget;
        bool readModel;
        // Filling the model also fetches it, so readModel makes a difference only where fillModel
        // is false. The last two rows compare a model that was never fetched with one fetched and
        // left empty, and both must give the same box.
        bool fillModel;
        const char* box;
    };
    const Case cases[] = {
        {"no layers", false, true, true, true, "Nebyla nastavena zdrojová nebo cílová vrstva - The end"},
        {"empty target", true, false, true, true, "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"},
        {"model never read", true, true, false, false, "Nejsou definovány atributy pro přenos - The end"},
        {"empty model", true, true, true, false, "Nejsou definovány atributy pro přenos - The end"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto from = kernel::MakeElement<TRectEntity>();
        auto into = kernel::MakeElement<TRectEntity>();
        from->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "A"));
        if (c.fillTarget)
            into->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "keep"));
        // A new tool for each row keeps the layers and the model of the previous row out of this
        // one.
        auto refused = kernel::MakeElement<::TTransferLineAttributes>();
        refused->SetSilentMode(true);
        if (c.setLayers)
        {
            refused->SetSourceLevel(from.get());
            refused->SetTargetLevel(into.get());
        }
        if (c.readModel)
            refused->GetTransferModel();
        if (c.fillModel)
            refused->GetTransferModel()->AddNameIsValue("KOD=KOD");
        // All rows share one notifier, so it is emptied to leave just this row's box for the
        // comparison.
        boxes->Clear();
        refused->DoIt();
        // The refusals share the error 1; what tells them apart is the text of the box.
        EXPECT_EQ(refused->GetError(), 1);
        EXPECT_EQ(boxes->Texts(), std::vector<std::string>{c.box});
        if (c.fillTarget)
        {
            // The target lies exactly on source line "A", so a run that went ahead despite the
            // refusal would have replaced "keep".
            EXPECT_EQ(into->Get(0)->GetPropertyStringByName("KOD"), "keep");
        }
    }
    EXPECT_EQ(ModelChangedCount(), 0);
}

// The one source line is also the lowest and leftmost of its layer: the search still finds it.
TEST_F(TTransferLineAttributes, SilentRunsShowNothingAndOtherElementsDoNotCount)
{
    source->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "A"));
    auto* note = kernel::NewElement<TStringElement>();
    note->SetName("poznámka");
    // The note takes position 0 of the target layer, which is why the line is read with Kod(1)
    // below.
    target->AddElement(note);
    target->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}));
    tool->GetTransferModel()->AddNameIsValue("KOD=KOD");
    tool->SetSilentMode(true);
    tool->DoIt();

    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(boxes->Texts().empty());
    EXPECT_EQ(Kod(1), "A");
    // Silent mode holds back the closing box only: progress and the model change are still sent.
    // The count is 1 because the note is not a line.
    EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"1 zpracováno, 1 přenos"});
    EXPECT_EQ(ModelChangedCount(), 1);
}

TEST_F(TTransferLineAttributes, EachRunSearchesTheSourceAsItIsThen)
{
    source->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "A"));
    target->AddAndUpdateRect(LineObject({{0, 90}, {100, 90}}));
    tool->GetTransferModel()->AddNameIsValue("KOD=KOD");
    tool->SetSilentMode(true);
    tool->DoIt();
    // The nearest source line is 80 away, so the first run copies nothing.
    EXPECT_EQ(Kod(0), "");

    source->AddAndUpdateRect(LineObject({{0, 90}, {100, 90}}, "C"));
    tool->DoIt();
    EXPECT_EQ(Kod(0), "C");
    int trees = 0;
    // The tree is a child element of the tool. A run that added its tree without removing the old
    // one would give 2 here.
    for (int i = 0; i < tool->ElementsCount(); ++i)
        trees += tool->Get(i)->Is<TRectEntityQTree>();
    EXPECT_EQ(trees, 1) << "the previous run's tree is replaced";
}

TEST_F(TTransferLineAttributes, ValuesTheTargetRefusesAreSaidOnceAndTheRunAnswersAnError)
{
    // The source's KOD column goes into the target's GIndex, a whole number: two lines hold words.
    source->AddAndUpdateRect(LineObject({{0, 10}, {100, 10}}, "12"));
    source->AddAndUpdateRect(LineObject({{0, 20}, {100, 20}}, "šedesát"));
    // A decimal number is refused whole for a whole-number property, not cut down to 1.
    source->AddAndUpdateRect(LineObject({{0, 30}, {100, 30}}, "1,5"));
    for (double y : {10.0, 20.0, 30.0})
        target->AddAndUpdateRect(LineObject({{0, y}, {100, y}}, "k"));
    // The 7 lets the check below tell a value left alone from one reset to 0.
    static_cast<TGeometryElement*>(target->Get(1))->SetGIndex(7);
    tool->GetTransferModel()->AddNameIsValue("KOD=GIndex");
    tool->SetSilentMode(true);
    tool->DoIt();

    EXPECT_EQ(tool->GetError(), ::TTransferLineAttributes::kValuesRefused);
    // The box appears even in silent mode. It quotes only the first refused value, "šedesát", and
    // gives the total, 2, which includes "1,5".
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Přenos atributů z vrstvy STARE do NOVE nebyl úplný: Vlastnost "
                                                       "GIndex prvku TPropertyGeometryElement nelze nastavit na hodnotu "
                                                       "\"šedesát\"; odmítnutých hodnot celkem: 2."});
    EXPECT_EQ(static_cast<TGeometryElement*>(target->Get(0))->GetGIndex(), 12);
    EXPECT_EQ(static_cast<TGeometryElement*>(target->Get(1))->GetGIndex(), 7) << "a refused value keeps the target's";
    EXPECT_EQ(ModelChangedCount(), 1) << "what was copied is in the model";

    // The next run with good values answers 0 again.
    boxes->Clear();
    // The old item has to go first, since KOD=GIndex would be refused again and the run would not
    // answer 0.
    tool->GetTransferModel()->FreeAll();
    tool->GetTransferModel()->AddNameIsValue("KOD=KOD");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(boxes->Texts().empty());
}

} // namespace transfer_tests
