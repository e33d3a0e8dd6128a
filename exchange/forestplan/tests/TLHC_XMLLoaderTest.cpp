// The forest-plan XML reader: its lenient tokenizer, the dispatch into the forest model and the layers, the stand
// groups' colours, the forest unit built from the elements and stored in a Rur98 set, and files written
// independently with python3's xml.etree.
#include "exchange/forestplan/TLHC_XMLLoader.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/LhcXmlTokenizer.h"
#include "exchange/forestplan/tests/ForestPlanFixture.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TZalesneni.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "graphics/TCoordinate.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_ForestUnit.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using forestplan::XmlAttribute;

/** Records what the tokenizer hands over, one line per event. */
class RecordingHandler : public forestplan::LhcXmlHandler
{
public:
    // One line per element, with values in square brackets so that blanks and empty values show:
    // an ODD numbered 1 without content becomes the tag, then ODD=[1], then the slash and bracket
    // of an empty element.
    void StartElement(const std::string& tag, const std::vector<XmlAttribute>& attributes, bool empty) override
    {
        std::string line = "<" + tag;
        for (const XmlAttribute& attribute : attributes)
            line += " " + attribute.first + "=[" + attribute.second + "]";
        events.push_back(line + (empty ? "/>" : ">"));
    }
    // The tokenizer passes no name with an end tag, so all of them look alike in the record.
    void EndElement() override { events.push_back("</>"); }
    // The exclamation mark sets a fault apart from the elements, so its place among them can be
    // checked as well.
    void Fault(const std::string& message) override { events.push_back("! " + message); }
    void Progress(std::int64_t) override {}

    std::vector<std::string> events;
};

// Runs the tokenizer over a text in memory and answers the recorded events in order. The code page
// is asked for after Read, because it is the declaration inside the text that decides it.
std::vector<std::string> Tokens(const std::string& text, bool* utf8 = nullptr)
{
    std::istringstream input(text);
    RecordingHandler handler;
    forestplan::LhcXmlTokenizer tokenizer(input, handler);
    tokenizer.Read();
    if (utf8)
        *utf8 = tokenizer.Utf8();
    return handler.events;
}

using Events = std::vector<std::string>;

/**
 * The reader on files of a test's own, into a forest model, layers and (when asked) a descriptive unit in memory or
 * a Rur98 set of the test's own; the writer's fixture around it writes the files the reader reads back.
 */
class ReaderFixture : public forestplan_tests::WriterFixture
{
protected:
    // The user's data folder is pointed into the test's folder and the dialogs are replaced by
    // recording ones, so a test neither touches real settings nor waits for a person. Both former
    // values are kept for TearDown.
    void SetUp() override
    {
        WriterFixture::SetUp();
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        readLayers->SetName("Layers");
        reader->SetLHCModel(readModel.get());
        reader->SetLayers(readLayers.get());
    }
    void TearDown() override
    {
        // The reader goes first: freeing it finishes a unit still prepared on a set, which needs
        // the test's folder, dialogs and notifier still in place.
        reader.reset();
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        WriterFixture::TearDown();
    }


    // The stream is a temporary closed at the end of its statement, so the whole text is on disk
    // before the reader opens the file. The reader itself lives on between calls, and its settings
    // with it.
    void Read(const std::string& xml, const std::string& name = "read.xml")
    {
        std::ofstream(folder / name, std::ios::binary) << xml;
        ReadFile(folder / name);
    }
    void ReadFile(const std::string& path)
    {
        reader->SetFileName(path);
        reader->DoIt();
    }

    // Null when the reader made no layer of that name, which several tests check for.
    TEntity* Layer(const std::string& name) const { return dynamic_cast<TEntity*>(readLayers->FindElementName(name)); }

    // Walks down from unit 7 to the group. The searches take no parent, so each one works below
    // the unit the one before it has settled on; the order cannot be changed. A missing step gives
    // null and not a group from elsewhere.
    Tgis_PorostniSkupina* Group(int odd, const std::string& dil, const std::string& por, const std::string& psk)
    {
        readModel->SetActualLHC(readModel->FindLHC(7));
        readModel->FindLS(1);
        if (!readModel->FindOddeleni(odd) || !readModel->FindDilec(dil) || !readModel->FindPorost(por))
            return nullptr;
        return readModel->FindSkupina(psk);
    }

    /// A Rur98 set of the test's own, empty, for a prepared unit.
    testsupport::Rur98SetBuilder& EmptySet()
    {
        // Made at the first call and shared afterwards. That first call has to come while the
        // reader is alive, since it also receives the program folder; later calls only answer the
        // set and may follow the reader's end.
        if (!m_set)
        {
            m_set = std::make_unique<testsupport::Rur98SetBuilder>(folder / "rur");
            m_set->Write();
            reader->SetProgramFolder(m_set->Program());
        }
        return *m_set;
    }

    /// The ODD numbers the set holds, read through a data module of its own.
    std::vector<int> SavedCompartments()
    {
        // A module opened anew sees what is stored in the set's files, not what the reader still
        // holds in memory or in its copies of the tables.
        forest_sources::TOvr98 module(EmptySet().Umisteni());
        module.FormCreate();
        std::vector<int> numbers;
        module.TB_ODD.Open();
        for (module.TB_ODD.First(); !module.TB_ODD.Eof(); module.TB_ODD.Next())
            numbers.push_back(module.TB_ODD.FieldByName("ODD").AsInteger());
        return numbers;
    }

    /// Opens the forest unit of a set with `TCreateLesniCelek` (the code lists from the set's program folder) and
    /// writes it with `graphic` as its graphic side into `name` of the test's folder; answers the writer's error.
    std::int32_t WriteThroughCreateLesniCelek(const testsupport::Rur98SetBuilder& set, Tgis_ForestModel* graphic,
                                              const std::string& name)
    {
        // The tool that opens the unit takes its code lists from the installed services, so they
        // are exchanged for the length of this call and put back at the end.
        auto previous =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(set.Program()));
        auto open = kernel::MakeElement<::TCreateLesniCelek>();
        open->SetDirectory(set.Data());
        open->DoIt();
        kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(open->GetOutput()));
        // Stays -1 when no unit could be opened, so a test expecting 0 fails instead of taking the
        // skipped writing for success.
        std::int32_t error = -1;
        if (unit)
        {
            writer->SetFileName(folder / name);
            writer->SetLesniCelek(unit.get());
            writer->SetRUR(true);
            writer->SetForestModel(graphic);
            writer->DoIt();
            error = writer->GetError();
            // The writer outlives this call and the unit does not, so it must not keep the
            // pointer.
            writer->SetLesniCelek(nullptr);
        }
        // Freed while the services it was opened with are still installed; only then do the former
        // ones come back.
        unit.reset();
        forest::InstallZdroje(std::move(previous));
        return error;
    }

    // Declared before the model, the layers and the unit it points to, so left to itself it would
    // be destroyed after them. TearDown therefore frees it explicitly.
    kernel::ElementPtr<::TLHC_XMLLoader> reader = kernel::MakeElement<::TLHC_XMLLoader>();
    kernel::ElementPtr<Tgis_ForestModel> readModel = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TOwnerEntity> readLayers = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<::TLesniCelek> readUnit = kernel::MakeElement<::TLesniCelek>();

private:
    // Optional, because a variable that was not set differs from one set to an empty text and has
    // to be restored as such.
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<testsupport::Rur98SetBuilder> m_set;
};

using TLHC_XMLLoader = ReaderFixture;

// One markup text and the events it must give; the name labels a failing row.
struct TokenRow
{
    const char* name;
    std::string xml;
    Events events;
};

// The rows cover what a strict XML parser would refuse: values between angle brackets, a comment
// inside a tag, end tags whose names do not match or that close nothing. An unknown entity such as
// nbsp stays in the value as written, while the numeric ones 268 and x10D become the letters Č and
// č.
TEST_F(TLHC_XMLLoader, TokenizerReadsTheLenientMarkupOlderWritersProduce)
{
    const TokenRow rows[] = {
        {"double_quotes", R"(<ODD ODD="1"/>)", {"<ODD ODD=[1]/>"}},
        {"apostrophes", "<ODD ODD='1'/>", {"<ODD ODD=[1]/>"}},
        {"angle_quotes", "<ODD ODD=<1< />", {"<ODD ODD=[1]/>"}},
        {"spaces_around_equals", R"(<ODD ODD = "1" DIL="a">x</ODD>)", {"<ODD ODD=[1] DIL=[a]>", "</>"}},
        {"comment_inside_tag", R"(<ODD <!-- a > b --> ODD="1"/>)", {"<ODD ODD=[1]/>"}},
        {"comment_ending_in_three_dashes", "<!-- x ---><B/>", {"<B/>"}},
        {"comment_between", R"(<!-- <ODD ODD="9"/> --><DIL DIL="a"/>)", {"<DIL DIL=[a]/>"}},
        {"doctype_with_subset",
         "<!DOCTYPE DATAISLH [ <!ELEMENT ODD (DIL)*> <!ATTLIST ODD ODD CDATA \">\"> ]>\n<ODD ODD=\"2\"/>",
         {"<ODD ODD=[2]/>"}},
        {"instruction_skipped", R"(<?style a="b"?><ODD ODD="3"/>)", {"<ODD ODD=[3]/>"}},
        {"end_tag_name_not_compared", "<A><B></X></Y>", {"<A>", "<B>", "</>", "</>"}},
        {"stray_end_tag", "</A><B/>", {"<B/>"}},
        {"entities",
         R"(<LHC LHC_NAZ="A &amp; B &lt;&#268;&#x10D;&gt; &quot;x&apos; &nbsp;"/>)",
         {"<LHC LHC_NAZ=[A & B <Čč> \"x' &nbsp;]/>"}},
        {"unclosed_value", "<A\nX=\"abc\n", {"! CHYBA při načítání atributu \"abc\n\"\r\nřádek č.3", "<A/>"}},
        {"missing_quote",
         "<A\r\nX=abc",
         {"! CHYBA při načítání atributu \"X\", nenalezen úvodní apostrof nebo "
          "uvozovka\r\nřádek č.2",
          "<A/>"}},
    };
    for (const TokenRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Tokens(row.xml), row.events);
    }
}

// The declaration arrives as an event of its own, its attributes read like those of an element.
// The byte E1 is the letter á in Windows-1250, so both files must give the same name in UTF-8.
TEST_F(TLHC_XMLLoader, TokenizerDeclarationChoosesTheCodePage)
{
    bool utf8 = false;
    // "Háj" in UTF-8 and in Windows-1250.
    EXPECT_EQ(Tokens("<?xml version=\"1.0\" encoding=\"utf-8\"?><A N=\"H\xC3\xA1j\"/>", &utf8),
              (Events{"<?xml version=[1.0] encoding=[utf-8]/>", "<A N=[Háj]/>"}));
    // The flag follows the declaration of the text just read; the second text below has to turn it
    // off again.
    EXPECT_TRUE(utf8);
    EXPECT_EQ(Tokens("<?XML version='1.0' encoding='windows-1250'?><A N=\"H\xE1j\"/>", &utf8),
              (Events{"<?XML version=[1.0] encoding=[windows-1250]/>", "<A N=[Háj]/>"}));
    EXPECT_FALSE(utf8);
    // A broken UTF-8 sequence becomes the replacement character, never invalid text.
    EXPECT_EQ(Tokens("<?xml encoding=\"UTF-8\"?><A N=\"\xC3\"/>")[1], "<A N=[\xEF\xBF\xBD]/>");
}

// Names and values that are too long are cut to the limit, and the element is still delivered,
// whereas too deep a nesting ends the reading with an exception.
TEST_F(TLHC_XMLLoader, TokenizerBoundsLongNamesValuesAndDepth)
{
    const std::string longName(2 * forestplan::LhcXmlTokenizer::kMaxName, 'N');
    const std::string longValue(forestplan::LhcXmlTokenizer::kMaxValue + 10, 'v');
    const Events events = Tokens("<" + longName + " A=\"" + longValue + "\"/>");
    ASSERT_EQ(events.size(), 1u);
    // The parts of the recorded line in order: the opening bracket, the cut name, the 4 characters
    // before the value (blank, A, equals sign, square bracket), the cut value, the closing square
    // bracket and the 2 characters that end an empty element.
    EXPECT_EQ(events[0].size(),
              1 + forestplan::LhcXmlTokenizer::kMaxName + 4 + forestplan::LhcXmlTokenizer::kMaxValue + 1 + 2);
    // As deep as the reader goes, and one element deeper: the deeper file is refused by reading and by the check.
    std::string deep;
    // These elements are left open, so each adds one level and no end event.
    for (int i = 0; i < forestplan::LhcXmlTokenizer::kMaxDepth; ++i)
        deep += "<A>";
    // An empty element at the limit is still allowed, as it opens no level of its own: one event
    // for each open element and one for B.
    EXPECT_EQ(static_cast<int>(Tokens(deep + "<B/>").size()), forestplan::LhcXmlTokenizer::kMaxDepth + 1);
    std::istringstream allowed(deep);
    EXPECT_NO_THROW(forestplan::LhcXmlTokenizer::CheckDepth(allowed));
    // B as an open element is one level too many, whether the text ends there or B is closed at
    // once.
    for (const std::string& tooDeep : {deep + "<B>", deep + "<B x=\"1\"></B>"})
    {
        SCOPED_TRACE(tooDeep.substr(tooDeep.size() - 12));
        EXPECT_THROW(Tokens(tooDeep), forestplan::LhcXmlTooDeep);
        // Tokens read a stream of its own, so the check needs a fresh one standing at the start.
        std::istringstream input(tooDeep);
        EXPECT_THROW(forestplan::LhcXmlTokenizer::CheckDepth(input), forestplan::LhcXmlTooDeep);
    }
}

// The beginning of the file is a proper plan, so a reader that built while reading would already
// have a unit when the depth runs out. The depth must be checked over the whole file first.
TEST_F(TLHC_XMLLoader, AFileTooDeepIsRefusedBeforeAnythingIsBuilt)
{
    std::string xml = "<DATAISLH><LHC LHC_KOD=\"7\"><ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"/></DIL></ODD>";
    for (int i = 0; i < forestplan::LhcXmlTokenizer::kMaxDepth; ++i)
        xml += "\n<X>";
    reader->SetPripravLesniCelekZAdresare(EmptySet().Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr);
    Read(xml, "hluboky.xml");
    // Error 1 and a single message, which names the file, the limit and the line.
    EXPECT_EQ(reader->GetError(), 1);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Soubor " + (folder / "hluboky.xml") +
                                        " nelze načíst: elementy jsou vnořeny hlouběji než 256 úrovní (řádek " +
                                        std::to_string(forestplan::LhcXmlTokenizer::kMaxDepth) + ").");
    EXPECT_EQ(readModel->FindLHC(7), nullptr) << "nothing of the file is built";
    // The unit prepared for the file does not reach the set.
    reader->SetUkonciLesniCelek(true);
    EXPECT_EQ(SavedCompartments(), std::vector<int>{});
    EXPECT_NE(notifier->Texts().back().find("Sada zůstala beze změny."), std::string::npos) << notifier->Texts().back();
}

/// A stand group "1" in LHC 7, ODD 1, DIL a, POR 1 with the given storeys and the outline square.
std::string GroupFile(const std::vector<std::pair<int, int>>& storeys, const std::string& extra = {})
{
    // The ring is a square of 10 by 10 with its first point not repeated, which leaves closing it
    // to the reader. In each S the first number is x and the second y. The extra text goes after
    // the unit's end tag, still inside DATAISLH, where the drawing's elements may stand.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAISLH><LHC LHC_KOD=\"7\"><ODD ODD=\"1\">"
                      "<DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><PSK_OBRAZ><MP><P><L>"
                      "<B S=\"-600$-100\"/><B S=\"-600$-110\"/><B S=\"-590$-110\"/><B S=\"-590$-100\"/>"
                      "</L></P></MP></PSK_OBRAZ>";
    for (const auto& [vek, zakm] : storeys)
        xml += "<ETZ ETAZ=\"1\" VEK=\"" + std::to_string(vek) + "\" ZAKM=\"" + std::to_string(zakm) + "\"/>";
    return xml + "</PSK></POR></DIL></ODD></LHC>" + extra + "</DATAISLH>\n";
}

// The age of the oldest storey gives VEK_ST, 90 becoming 9 and 45 becoming 5, whichever storey
// comes first. Without storeys, or with ages of 0 only, the colour is 15, the sign 1 and VEK_ST 0.
TEST_F(TLHC_XMLLoader, StandGroupColoursFromTheStoreys)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<int, int>> storeys;
        bool format2013;
        int barva, znacka, vekSt;
    };
    // The first and the last row hold the same storeys: the 2013 format changes the sign from
    // 10025 to 1 and leaves the colour and VEK_ST alone. The two rows of age 45 differ in ZAKM
    // only, and there too it is the sign that changes.
    const Row rows[] = {
        {"two_storeys_younger_first", {{30, 10}, {90, 5}}, false, 6, 10025, 9},
        {"one_storey_half_stocked", {{45, 5}}, false, 9, 10003, 5},
        {"one_storey_full", {{45, 8}}, false, 9, 1, 5},
        {"no_storeys", {}, false, 15, 1, 0},
        {"all_storeys_without_age", {{0, 5}, {0, 8}}, false, 15, 1, 0},
        {"format2013", {{30, 10}, {90, 5}}, true, 6, 1, 9},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The model and the layers are emptied before each row, since every row writes the same
        // group and would otherwise find the one before it.
        readModel->FreeAll();
        readLayers->FreeAll();
        reader->SetFormat2013(row.format2013);
        Read(GroupFile(row.storeys));
        Tgis_PorostniSkupina* group = Group(1, "a", "1", "1");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetBarva(), row.barva);
        EXPECT_EQ(group->GetZnacka(), row.znacka);
        EXPECT_EQ(group->GetVEK_ST(), row.vekSt);
        ASSERT_NE(group->GetGeometry(), nullptr);
        // The absolute value makes the check independent of the direction in which the ring runs.
        EXPECT_NEAR(std::abs(static_cast<TAreaElement*>(group->GetGeometry())->GetArea()), 100.0, 1e-9);
    }
}

TEST_F(TLHC_XMLLoader, LandRecordsOfTheStandGroupsNumberKeepOneOutline)
{
    // A stand group and land records of the same number in one stand share one group of the model; each element
    // carries the whole outline, so the group keeps one polygon, the last one read, however often it is named.
    const std::string square = "<MP><P><L><B S=\"-600$-100\"/><B S=\"-600$-110\"/><B S=\"-590$-110\"/>"
                               "<B S=\"-590$-100\"/></L></P></MP>";
    // This square has sides of 20 and so an area of 400 against 100 for the other, which tells at
    // the end whose outline was kept.
    const std::string big = "<MP><P><L><B S=\"-600$-100\"/><B S=\"-600$-120\"/><B S=\"-580$-120\"/>"
                            "<B S=\"-580$-100\"/></L></P></MP>";
    Read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAISLH><LHC LHC_KOD=\"7\"><ODD ODD=\"1\"><DIL DIL=\"a\">"
         "<POR POR=\"1\"><PSK PSK=\"1\"><PSK_OBRAZ>" + square + "</PSK_OBRAZ></PSK>"
         "<BZL BZL=\"1\"><BZL_OBRAZ>" + square + "</BZL_OBRAZ></BZL><JP JP=\"1\"/>"
         "<OP OP=\"1\"><OP_OBRAZ>" + big + "</OP_OBRAZ></OP></POR></DIL></ODD></LHC></DATAISLH>\n");
    // PSK, BZL, JP and OP all carry number 1, so this one search reaches the group they share. JP
    // comes without an outline and must not take the existing one away.
    Tgis_PorostniSkupina* group = Group(1, "a", "1", "1");
    ASSERT_NE(group, nullptr);
    auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(dynamic_cast<TMultiAreaElement*>(area), nullptr) << "one polygon, not one per element";
    // 400 is the area of OP's square, read last. Squares added up or kept side by side would not
    // give it: the group's 100 and BZL's 100 are gone.
    EXPECT_NEAR(std::abs(area->GetArea()), 400.0, 1e-9);
}

TEST_F(TLHC_XMLLoader, DetailAreaColoursTheGroupUnderItsLabelPoint)
{
    // Two detail areas of different colours: each colours the group it lies in, and the layer goes.
    const std::string areas = "<KPO PLO_DRUH=\"110\" PLO_BARVA=\"4\" PLO_ZNACKA=\"20111\"><P><L>"
                              "<B S=\"-599$-101\"/><B S=\"-599$-109\"/><B S=\"-591$-109\"/><B S=\"-591$-101\"/>"
                              "</L></P></KPO>"
                              "<KPO PLO_DRUH=\"110\" PLO_BARVA=\"3\" PLO_ZNACKA=\"5\"><P><L>"
                              "<B S=\"-0$-0\"/><B S=\"-0$-1\"/><B S=\"-1$-1\"/><B S=\"-1$-0\"/></L></P></KPO>";
    // The first area runs from -599 to -591 and lies within the group's square from -600 to -590;
    // the second lies at the origin, far outside. Colour 4 and sign 20111 can therefore come from
    // the first one only, although the second is read later.
    Read(GroupFile({{30, 10}}, areas));
    Tgis_PorostniSkupina* group = Group(1, "a", "1", "1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetBarva(), 4);
    EXPECT_EQ(group->GetZnacka(), 20111);
    // The working layer is gone after the reading, while the layer of the details stays.
    EXPECT_EQ(Layer("ARE_DETW"), nullptr);
    ASSERT_NE(Layer("ARE_DET"), nullptr);
    EXPECT_EQ(Layer("ARE_DET")->ElementsCount(), 1);
}

// One file with several oddities: a tag in lower case, an empty sub-compartment, an outline under
// the name OST_OBRAZ inside OP, a ring left open and a decimal comma.
TEST_F(TLHC_XMLLoader, DispatchEdgeCases)
{
    Read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH>"
         "<lhc LHC_KOD=\"9\"/>"
         "<LHC LHC_KOD=\"7\"><ODD ODD=\"1\"><DIL DIL=\"\"/>"
         "<POR POR=\"b\"><OP OP=\"3\"><OST_OBRAZ><MP><P><L><B S=\"-600.5$-110.25\"/><B S=\"-601$-111\"/>"
         "<B S=\"-602,5$-110\"/></L></P></MP></OST_OBRAZ></OP></POR>"
         "<POR POR=\"c\"/></ODD></LHC></DATAISLH>");
    EXPECT_TRUE(reader->Getutf8());
    EXPECT_EQ(readModel->FindLHC(9), nullptr) << "a lower-case tag is no element of the format";
    // The sub-compartment is sought as a capital B, made from the stand's name b; the stand itself
    // keeps its lower-case letter.
    Tgis_PorostniSkupina* other = Group(1, "B", "b", "3");
    ASSERT_NE(other, nullptr) << "an empty DIL makes the stand's name the sub-compartment";
    auto* area = dynamic_cast<TAreaElement*>(other->GetGeometry());
    ASSERT_NE(area, nullptr);
    // Three points are written and three are counted, so the closing of the ring does not show in
    // the number.
    ASSERT_EQ(area->GetCoordsCount(), 3) << "a ring written open is closed";
    EXPECT_DOUBLE_EQ(area->GetX(0), -600.5);
    EXPECT_DOUBLE_EQ(area->GetY(0), -110.25);
    EXPECT_DOUBLE_EQ(area->GetX(2), -602.5) << "a decimal comma reads as a point";
    // Stand c has no DIL element around it. Its sub-compartment C still appears, because the empty
    // DIL read before changed the handling of all stands that follow. The search relies on Group
    // having settled on compartment 1.
    EXPECT_NE(readModel->FindDilec("C"), nullptr) << "the switch stays for the rest of the file";
    EXPECT_FALSE(reader->GetNewFormat());
    EXPECT_NE(Layer("LIN_DET"), nullptr);
}

TEST_F(TLHC_XMLLoader, ElementsWithoutHandlerSwitchTheGeometryOff)
{
    // The enterprise's PRU follows CES: its line must not replace the CES line's geometry.
    Read("<DATAISLH><LHC LHC_KOD=\"7\"><CES CES_ID=\"12\" NAZEV=\"Cesta &amp; most\"><L><B S=\"-1$-2\"/>"
         "<B S=\"-3$-4\"/></L></CES><PRU><L><B S=\"-9$-9\"/></L></PRU></LHC></DATAISLH>");
    TEntity* roads = Layer("LIN_CELDS");
    ASSERT_NE(roads, nullptr);
    // PRU adds no object to the layer of CES: one road stays, with its own two points.
    ASSERT_EQ(roads->ElementsCount(), 1);
    auto* road = static_cast<TDunelLineElement*>(roads->Get(0));
    EXPECT_EQ(road->GetPropertyStringByName("NAZEV"), "Cesta & most");
    // Had the points of PRU reached the road, its geometry would hold the single point -9, -9 or a
    // third vertex.
    auto* line = dynamic_cast<TPolyElement*>(road->GetGeometry());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCoordsCount(), 2);
    EXPECT_TRUE(reader->GetNewFormat());
}

// One P_KN_LHP element fills two places: the cadastral area in the parcel model, with its name,
// and the part with its area in the layer ARE_PAR. Lines of its boundary come as well, in LIN_PAR.
TEST_F(TLHC_XMLLoader, ParcelPartsAndTheirBoundaryLines)
{
    auto parcels = kernel::MakeElement<Tgis_ParcelModel>();
    reader->SetParcelModel(parcels.get());
    Read("<?xml version=\"1.0\" encoding=\"windows-1250\"?><DATAISLH><LHC LHC_KOD=\"7\">"
         "<P_KN_LHP KATUZE_KOD=\"600\" NAZEV=\"Lhota\" PARCIS=\"12\" PARPOD=\"3\" DRUH=\"1\" VYMERA=\"2.5\" "
         "DRUPOZ_KOD=\"10\" LV=\"44\" ATR_PUV=\"261\"><MP><P><L><B S=\"-0$-0\"/><B S=\"-0$-10\"/>"
         "<B S=\"-10$-10\"/><B S=\"-10$-0\"/><B S=\"-0$-0\"/></L></P></MP></P_KN_LHP>"
         "<B_KN_X><B S=\"-5$-5\"/></B_KN_X></LHC></DATAISLH>");
    EXPECT_TRUE(reader->GetPAR());
    EXPECT_TRUE(reader->GetNewFormat());
    // KATUZE_KOD is the key of the cadastral area in the model, made by the reader as the model
    // starts empty.
    Tgis_Katastr* area = parcels->FindKatastr(600);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetNazev(), "Lhota");
    ASSERT_NE(Layer("ARE_PAR"), nullptr);
    ASSERT_EQ(Layer("ARE_PAR")->ElementsCount(), 1);
    auto* part = dynamic_cast<Tgis_ParcelaCast*>(Layer("ARE_PAR")->Get(0));
    ASSERT_NE(part, nullptr);
    // SuperID is not in the file; the first part read gets 1.
    EXPECT_EQ(part->GetSuperID(), 1);
    EXPECT_EQ(part->GetLV(), 44);
    EXPECT_EQ(part->GetATR_PUV(), 261);
    ASSERT_NE(part->GetGeometry(), nullptr);
    TEntity* lines = Layer("LIN_PAR");
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->ElementsCount(), 1);
    // Kind, colour and sign are the same fixed values the reader gives to a parcel boundary; none
    // of them stands in the file.
    auto* line = static_cast<TDunelLineElement*>(lines->Get(0));
    EXPECT_EQ(line->GetDruh(), 8210);
    EXPECT_EQ(line->GetBarva(), -25600);
    EXPECT_EQ(line->GetZnacka(), 17350);
    // The line keeps only the low byte of ATR_PUV: 261 is 256 + 5, so 5 is expected, while the
    // part itself keeps the full 261.
    EXPECT_EQ(line->GetPresnost(), 261 & 0xFF);
    ASSERT_NE(Layer("PNT_PAR"), nullptr);
    ASSERT_EQ(Layer("PNT_PAR")->ElementsCount(), 1);
    // The point's name is put together from the code of the cadastral area, the part's name and
    // the full ATR_PUV in brackets.
    EXPECT_EQ(Layer("PNT_PAR")->Get(0)->GetName(), "P 600 " + part->GetName() + " (261)");
}

TEST_F(TLHC_XMLLoader, ParcelNumbersThatAreNoneFailTheReading)
{
    // Read as 0 they gave another parcel, or none of the owner's sheet, and the reading answered success.
    struct Case
    {
        const char* attribute;
        const char* value;
    };
    // The values fail in different ways: a letter O in place of a zero, a letter after the digits,
    // a word, a fraction where a whole number is needed, and a number beyond the 32-bit range,
    // which ends at 2147483647.
    const Case cases[] = {{"KATUZE_KOD", "60O"}, {"PARCIS", "12a"}, {"LV", "čtyřicet"},
                          {"PARPOD", "1.5"},     {"DRUH", "x"},     {"PARCIS", "99999999999"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        // A complete and valid set of attributes, of which each case replaces exactly one, so the
        // message can only be about that one. The map writes them in alphabetical order, which the
        // reader does not mind.
        std::map<std::string, std::string> values = {{"KATUZE_KOD", "600"}, {"PARCIS", "12"}, {"PARPOD", "3"},
                                                     {"DRUH", "1"},         {"LV", "44"}};
        values[c.attribute] = c.value;
        std::string attributes;
        for (const auto& [name, value] : values)
            attributes += " " + name + "=\"" + value + "\"";
        auto parcels = kernel::MakeElement<Tgis_ParcelModel>();
        reader->SetParcelModel(parcels.get());
        notifier->Clear();
        Read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"7\"><P_KN_LHP" + attributes +
             "><MP><P><L><B S=\"-0$-0\"/><B S=\"-0$-10\"/><B S=\"-10$-10\"/><B S=\"-0$-0\"/></L></P></MP>"
             "</P_KN_LHP></LHC></DATAISLH>");
        // The message names the value as it stood in the file, the attribute and the element, so
        // the user can find the place.
        EXPECT_EQ(reader->GetError(), 1);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{std::string("Hodnotu \"") + c.value + "\" atributu \"" +
                                                               c.attribute + "\" prvku P_KN_LHP nejde načíst."});
        // The parcel model lives for one pass of the loop only, so the reader must let go of it
        // before the pass ends.
        reader->SetParcelModel(nullptr);
    }

    // Blank is none, as an absent attribute.
    auto parcels = kernel::MakeElement<Tgis_ParcelModel>();
    reader->SetParcelModel(parcels.get());
    notifier->Clear();
    // Blanks around 600 are ignored, an empty LV counts as not given, and PARPOD is missing
    // altogether: none of the three is an error.
    Read("<DATAISLH><LHC LHC_KOD=\"7\"><P_KN_LHP KATUZE_KOD=\" 600 \" PARCIS=\"12\" DRUH=\"1\" LV=\"\"><MP><P><L>"
         "<B S=\"-0$-0\"/><B S=\"-0$-10\"/><B S=\"-10$-10\"/><B S=\"-0$-0\"/></L></P></MP></P_KN_LHP></LHC>"
         "</DATAISLH>");
    EXPECT_EQ(reader->GetError(), 0) << ::testing::PrintToString(notifier->Texts());
    EXPECT_NE(parcels->FindKatastr(600), nullptr);
    reader->SetParcelModel(nullptr);
}

// In test mode the reader collects the areas of one named element into the test layer and leaves
// the model alone, although LHC and ODD stand in the file.
TEST_F(TLHC_XMLLoader, TestModeReadsOnlyTheTestElementsAreas)
{
    auto testLayer = kernel::MakeElement<TOwnerEntity>();
    reader->SetTest(true);
    reader->SetTestElement("VRS");
    reader->SetTestLayer(testLayer.get());
    Read("<DATAISLH><LHC LHC_KOD=\"7\"><ODD ODD=\"1\"/><VRS><P><L><B S=\"-0$-0\"/><B S=\"-0$-4\"/>"
         "<B S=\"-4$-4\"/></L></P></VRS></LHC></DATAISLH>");
    EXPECT_EQ(readModel->FindLHC(7), nullptr) << "nothing but the test areas";
    ASSERT_EQ(testLayer->ElementsCount(), 1);
    auto* area = static_cast<TDunelAreaElement*>(testLayer->Get(0));
    // Kind and colour are set by the test mode, as the VRS element here carries no attributes.
    EXPECT_EQ(area->GetDruh(), 1);
    EXPECT_EQ(area->GetBarva(), 9);
    ASSERT_NE(area->GetGeometry(), nullptr);
    // The three points form a right triangle with legs of 4, so the area is 4 times 4 halved,
    // which is 8.
    EXPECT_NEAR(std::abs(static_cast<TAreaElement*>(area->GetGeometry())->GetArea()), 8.0, 1e-9);
}

TEST_F(TLHC_XMLLoader, ProgressNamesTheFileAndCountsItsBytes)
{
    const std::string xml = GroupFile({{30, 10}});
    // Drops the records made while the fixture was set up, so that only those of this reading are
    // searched.
    m_mainTool->Clear();
    Read(xml);
    // Progress messages may still be waiting in the queue when DoIt returns; they have to be
    // delivered before the records are read.
    kernel::PumpMessages();
    // The size is in bytes, not characters, as is the maximum of the progress bar and XMLSize.
    const std::string size = std::to_string(xml.size());
    bool started = false;
    bool counted = false;
    // Each flag stays set once a record has matched, since other records may lie before, between
    // and after the two looked for.
    for (const TRecordingMainTool::Record& record : m_mainTool->Records())
    {
        started = started ||
                  (record.code == 10 && record.processName == "Načítání modelu ze souboru " + folder / "read.xml" &&
                   record.maxProgress == static_cast<std::int32_t>(xml.size()));
        counted = counted || (record.code == 14 && record.text == size + " bytů z celkových " + size);
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(counted);
    EXPECT_EQ(reader->GetXMLSize(), static_cast<std::int32_t>(xml.size()));
}

// The layer is chosen in steps: the L_ attribute first, then the list of kinds, then the default
// layer of the element type.
TEST_F(TLHC_XMLLoader, MapObjectsFindTheirLayers)
{
    // The list has one entry, which sends lines of kind 7 to LIN_CESTY. The entry's name is the
    // kind as text and its value is the layer.
    auto* kinds = kernel::NewElement<TOwnerEntity>();
    auto* entry = kernel::NewElement<TStringElement>();
    entry->SetName("7");
    entry->SetValue("LIN_CESTY");
    kinds->AddElement(entry);
    reader->SetLIN_Druhy_L(kinds);
    Read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"7\">"
         "<KLO LIN_DRUH=\"7\" LIN_BARVA=\"3\"><L><B S=\"-1$-2\"/><B S=\"-3$-4\"/></L></KLO>"
         "<KLO LIN_DRUH=\"8\"><L><B S=\"-1$-2\"/><B S=\"-3$-4\"/></L></KLO>"
         "<KLO LIN_DRUH=\"7\" L_=\"Vlastni\"/>"
         "<KPO PLO_DRUH=\"5\"><P><L><B S=\"-0$-0\"/><B S=\"-0$-4\"/><B S=\"-4$-4\"/></L></P></KPO>"
         "<KBO BOD_DRUH=\"2\" BOD_UHELZN=\"1.5\"><B S=\"-5$-6\"/></KBO>"
         "<KTO TXT_STYL=\"4\" TEXT=\"Háj &amp; les\"><B S=\"-7$-8\"/></KTO></LHC></DATAISLH>");
    // A missing layer gives -1, which keeps it apart from a layer that exists and is empty.
    const auto count = [&](const char* name) { return Layer(name) ? Layer(name)->ElementsCount() : -1; };
    // Three lines go three ways: kind 7 by the list, kind 8, which the list lacks, to LIN_SLU, and
    // the second line of kind 7 to Vlastni because of its L_.
    EXPECT_EQ(count("LIN_CESTY"), 1) << "the kind list names the layer";
    EXPECT_EQ(count("LIN_SLU"), 1);
    EXPECT_EQ(count("Vlastni"), 1) << "L_ comes first";
    EXPECT_EQ(count("ARE_SRF"), 1);
    EXPECT_EQ(count("PNT_SLU"), 1);
    EXPECT_EQ(count("TXT_TXT"), 1);
    EXPECT_TRUE(reader->GetNewFormat());
    auto* text = static_cast<TDunelTextElement*>(Layer("TXT_TXT")->Get(0));
    EXPECT_EQ(text->GetText(), "Háj & les");
    // A text and a point take their place from a single B, the text through its start point and
    // the point through its geometry.
    EXPECT_DOUBLE_EQ(text->GetStartPoint()->GetX(), -7);
    EXPECT_DOUBLE_EQ(text->GetStartPoint()->GetY(), -8);
    auto* point = static_cast<TDunelElement*>(Layer("PNT_SLU")->Get(0));
    EXPECT_DOUBLE_EQ(point->GetAngle(), 1.5);
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinX(), -5);

    // With IgnoreL_ the layer-name attribute is passed over.
    readLayers->FreeAll();
    // The list is taken away as well, because kind 7 would otherwise go to LIN_CESTY. With neither
    // L_ nor list left, the line must land in LIN_SLU.
    reader->SetIgnoreL_(true);
    reader->SetLIN_Druhy_L(nullptr);
    Read("<DATAISLH><KLO LIN_DRUH=\"7\" L_=\"Vlastni\"/></DATAISLH>");
    EXPECT_EQ(count("Vlastni"), -1);
    EXPECT_EQ(count("LIN_SLU"), 1);
}

// No file is written, so the check for its existence is the only thing that answers, with one
// message naming the full path.
TEST_F(TLHC_XMLLoader, MissingFileIsReported)
{
    reader->SetFileName(folder / "none.xml");
    reader->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Soubor " + folder / "none.xml" + " neexistuje"});
}

TEST_F(TLHC_XMLLoader, AFileWithoutAnElementOfThePlanIsRefusedByName)
{
    // A letter, and markup of another format: no element the plan knows, so nothing was read.
    for (const char* text : {"Toto je dopis, ne data.\n", "<?xml version=\"1.0\"?><html><body>Dopis</body></html>"})
    {
        SCOPED_TRACE(text);
        notifier->Clear();
        // Both texts are read without a fault of the markup: the letter has no tag at all, and the
        // other has tags that mean nothing here. The refusal rests on having met no known element.
        Read(text, "dopis.xml");
        EXPECT_EQ(reader->GetError(), 1);
        EXPECT_EQ(notifier->Texts(),
                  std::vector<std::string>{"Soubor " + (folder / "dopis.xml") +
                                           " nelze načíst: neobsahuje žádný prvek výměnného formátu LHP."});
    }
    // A file of the plan clears the error of the one before.
    notifier->Clear();
    // A unit without content is enough to count as a plan. The same reader is used, so the error 1
    // of the last refusal must go back to 0.
    Read("<DATAISLH><LHC LHC_KOD=\"7\"/></DATAISLH>");
    EXPECT_EQ(reader->GetError(), 0);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
}

// The reader gets an empty descriptive unit in memory, without a set, and each element must find
// its parent in it: OP a row of the stand, ZAL and DRV rows of the storey, POS a row of the
// species.
TEST_F(TLHC_XMLLoader, ElementsBuildTheForestUnit)
{
    reader->SetLesniCelek(readUnit.get());
    Read("<?xml version='1.0' encoding='UTF-8'?><DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les &amp; Háj\"><ODD "
         "ODD=\"4\"><DIL DIL=\"a\">"
         "<POR Por=\"2\"><OP OP=\"3\"/><PSK PSK=\"1\"><ETZ ETAZ=\"1\" ZAL_P_RUR=\"1.25\" VEK=\"30\" ZAKM=\"7\">"
         "<ZAL DR_ZAL=\"SM\" ZAL_DR_P=\"50\" ZAL_P=\"0\"/><DRV DR_ZKR=\"SM\" DR_PUVOD=\"A\" ZAST=\"100\">"
         "<POS POSKOZ_D=\"1\"/></DRV></ETZ></PSK></POR></DIL></ODD></LHC></DATAISLH>");
    TLHC* header = readUnit->GetLHC();
    EXPECT_EQ(header->GetLHC_NAZ(), "Les & Háj");
    EXPECT_EQ(header->GetRId(), 1);
    TOddeleni* compartment = header->GetOddeleni();
    ASSERT_NE(compartment, nullptr);
    EXPECT_EQ(compartment->GetODD(), 4);
    // The search for the current stand answers the one read last, and the file has just one.
    TPorost* stand = header->AktualniPorostVzdy();
    EXPECT_EQ(stand->GetPOR(), "2") << "the key Por in any case";
    ASSERT_EQ(stand->GetOstatniMN()->GetPocetPrvku(), 1);
    // The number of an OP element is stored under another name, OST, in the row of the stand.
    EXPECT_EQ(GetPropStringByName(stand->GetOstatniMN()->Get(0), "OST"), "3");
    TEtaz* storey = header->AktualniEtazVzdy();
    ASSERT_EQ(storey->GetZalesneniMN()->GetPocetPrvku(), 1);
    // The file gives this row ZAL_P 0, and the value is worked out instead: 50 percent of the
    // storey's ZAL_P_RUR 1.25 is 0.625, that is 62.5 hundredths. Less the small amount it rounds
    // down to 62, so 0.62 and not 0.63 is stored.
    auto* row = static_cast<TZalesneni*>(storey->GetZalesneniMN()->Get(0));
    EXPECT_DOUBLE_EQ(row->GetZAL_P(), 0.62) << "62.5 - 0.00001 rounds to 62";
    EXPECT_EQ(row->GetZAL_DR(), "SM") << "DR_ZAL is the row's species";
    ASSERT_EQ(storey->GetDrevinaMN()->GetPocetPrvku(), 1);
    auto* tree = static_cast<TDrevina*>(storey->GetDrevinaMN()->Get(0));
    EXPECT_EQ(tree->GetPoskozeniMN()->GetPocetPrvku(), 1) << "damage rows are read";
}

std::string TwoCompartments()
{
    // Compartment 1 has a stand and compartment 2 only a sub-compartment, so saving is also tried
    // with one that has no stand.
    return "<DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\"><ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"/></DIL>"
           "</ODD><ODD ODD=\"2\"><DIL DIL=\"b\"/></ODD></LHC></DATAISLH>";
}

TEST_F(TLHC_XMLLoader, EachCompartmentIsSavedWhenTheNextBeginsAndTheSetShowsTheWholeUnit)
{
    // Setting this property is already the work: the reader opens the set in the folder and makes
    // a unit on it. A null unit afterwards means that it was refused, and the messages printed
    // tell why.
    reader->SetPripravLesniCelekZAdresare(EmptySet().Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
    Read(TwoCompartments());
    // The first compartment is written into the copies of the set's tables; the set itself shows nothing yet.
    EXPECT_EQ(SavedCompartments(), std::vector<int>{});
    // Finishing saves the last compartment, which no following one has pushed out, puts the tables
    // into the set and gives up the unit.
    reader->SetUkonciLesniCelek(true);
    EXPECT_EQ(reader->GetLesniCelek(), nullptr);
    EXPECT_EQ(SavedCompartments(), (std::vector<int>{1, 2}));
}

using XmlIntoSetKeyOrder = ReaderFixture;

TEST_F(XmlIntoSetKeyOrder, UnitsInTheFilesOrderLandUnderTheirOwnParents)
{
    // Compartments, sub-compartments, stands, groups and storeys in an order other than their numbers', some of
    // them repeated in a later compartment: each row lands under its own parent, and the set's tables, walked as the
    // data module walks them, give back the file's tree.
    const std::string xml =
        "<DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\">"
        "<ODD ODD=\"3\"><DIL DIL=\"b\"><POR POR=\"2\"><PSK PSK=\"2\"><ETZ ETAZ=\"2\" VEK=\"20\"/>"
        "<ETZ ETAZ=\"1\" VEK=\"80\"/></PSK><PSK PSK=\"1\"/></POR><POR POR=\"1\"><PSK PSK=\"1\"/></POR></DIL>"
        "<DIL DIL=\"a\"><POR POR=\"1\"/></DIL></ODD>"
        "<ODD ODD=\"1\"><DIL DIL=\"c\"><POR POR=\"3\"><PSK PSK=\"4\"><ETZ ETAZ=\"1\" VEK=\"40\"/></PSK></POR>"
        "</DIL></ODD>"
        "<ODD ODD=\"2\"><DIL DIL=\"b\"><POR POR=\"2\"><PSK PSK=\"1\"/></POR></DIL></ODD>"
        "</LHC></DATAISLH>";
    // The set is empty, so every row found later comes from this file.
    reader->SetPripravLesniCelekZAdresare(EmptySet().Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
    Read(xml);
    reader->SetUkonciLesniCelek(true);
    // The reader goes before the tables are opened again, so the walk below sees the stored files
    // alone.
    reader.reset();

    forest_sources::TOvr98 module(EmptySet().Umisteni());
    module.FormCreate();
    std::vector<std::string> tree;
    // The tables are linked from parent to child: moving to another row of an outer table changes
    // which rows the inner ones show. Each inner loop therefore starts with First again, and a row
    // saved under the wrong parent would turn up in the wrong branch.
    for (module.TB_ODD.First(); !module.TB_ODD.Eof(); module.TB_ODD.Next())
        for (module.TB_DL.First(); !module.TB_DL.Eof(); module.TB_DL.Next())
            for (module.TB_Porost.First(); !module.TB_Porost.Eof(); module.TB_Porost.Next())
            {
                // Compartment, sub-compartment and stand are joined without separators: 3, b and 2
                // give 3b2.
                const std::string stand = module.TB_ODD.FieldByName("ODD").AsString() +
                                          module.TB_DL.FieldByName("DIL").AsString() +
                                          module.TB_Porost.FieldByName("POR").AsString();
                tree.push_back(stand);
                for (module.TB_SK.First(); !module.TB_SK.Eof(); module.TB_SK.Next())
                {
                    const auto number = [](platform::db::Table& table, const char* field) {
                        return std::to_string(table.FieldByName(field).AsInteger());
                    };
                    // A group adds its number and its storeys as number and age: group 2 of stand
                    // 3b2, with storey 2 aged 20 and storey 1 aged 80, reads 3b2/2:2=20;1=80; and
                    // a group without storeys ends at the colon.
                    std::string group = stand + "/" + number(module.TB_SK, "PSK") + ":";
                    for (module.TB_ETAZ.First(); !module.TB_ETAZ.Eof(); module.TB_ETAZ.Next())
                        group += number(module.TB_ETAZ, "ETAZ") + "=" + number(module.TB_ETAZ, "VEK") + ";";
                    tree.push_back(group);
                }
            }
    // Rows under one parent in the order they were saved, which is the file's.
    EXPECT_EQ(tree, (std::vector<std::string>{"3b2", "3b2/2:2=20;1=80;", "3b2/1:", "3b1", "3b1/1:", "3a1", "1c3",
                                              "1c3/4:1=40;", "2b2", "2b2/1:"}));
}

// Nobody asks the reader to finish here. Its destruction alone must store both compartments, the
// last one included, or an interrupted script would lose them.
TEST_F(TLHC_XMLLoader, AReaderFreedWithAPreparedUnitFinishesIt)
{
    reader->SetPripravLesniCelekZAdresare(EmptySet().Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr);
    Read(TwoCompartments());
    reader.reset();
    EXPECT_EQ(SavedCompartments(), (std::vector<int>{1, 2}));
}

TEST_F(TLHC_XMLLoader, AFolderWithoutASetGivesNoUnit)
{
    // Called for its side effect: the reader gets a program folder, so the missing set is the only
    // reason left for having no unit.
    EmptySet();
    reader->SetPripravLesniCelekZAdresare(folder / "nothing");
    EXPECT_EQ(reader->GetLesniCelek(), nullptr);
}

/// The forest model as text: every unit with its name, colours and the vertices of its geometry's first ring.
void Describe(TElement& element, const std::string& indent, std::string& out)
{
    // Null for a mere list of units; such an element gives no line of its own, and its children
    // are still visited.
    auto* unit = dynamic_cast<Tgis_ForestUnit*>(&element);
    if (unit)
    {
        out += indent + element.ClassType().name + " " + element.GetName() + " " + std::to_string(unit->GetBarva()) +
               "/" + std::to_string(unit->GetZnacka());
        // A single ring is shown by its number of points and the first of them. A geometry of
        // several parts is no TPolyElement but a container, so the number of its parts is shown
        // instead.
        if (auto* poly = dynamic_cast<TPolyElement*>(unit->GetGeometry()))
            out += " " + std::to_string(poly->GetCoordsCount()) + " " + std::to_string(poly->GetX(0)) + " " +
                   std::to_string(poly->GetY(0));
        else if (auto* parts = dynamic_cast<TEntity*>(unit->GetGeometry()))
            out += " parts " + std::to_string(parts->ElementsCount());
        out += "\n";
    }
    auto* entity = dynamic_cast<TEntity*>(&element);
    if (!entity)
        return;
    // Child units go one blank deeper, while lists between the levels are passed through at the
    // same indent. Geometry is kept out of the descent because one made of parts is an entity too
    // and was already described with its unit.
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (auto* child = dynamic_cast<Tgis_ForestUnit*>(entity->Get(i)))
            Describe(*child, indent + " ", out);
        else if (auto* list = dynamic_cast<TEntity*>(entity->Get(i)); list && !list->Is<TGeometry>())
            Describe(*list, indent, out);
}

TEST_F(TLHC_XMLLoader, FilesWrittenByPythonReadAsTheWritersFile)
{
    // A generated plan is used on both sides, the descriptive and the graphic one, and the writer
    // makes lhc.xml from them. The error is asserted because the rest compares against that file.
    const std::vector<forestplan_tests::CompartmentPlan> plans = forestplan_tests::GeneratedUnit(2, 6, 8);
    UseDescriptive(plans);
    UseGraphic(plans);
    writer->DoIt();
    ASSERT_EQ(writer->GetError(), 0);
    // The script parses the file and writes it again, which changes quoting, line breaks and the
    // declaration but not the content. The ok it prints at the end proves that it ran to its last
    // line.
    const std::string script = folder / "rewrite.py";
    std::ofstream(script) << "import sys, xml.etree.ElementTree as ET\n"
                             "ET.parse(sys.argv[1]).write(sys.argv[2], encoding=sys.argv[3], xml_declaration=True)\n"
                             "print('ok')\n";
    for (const auto& [name, encoding] : {std::pair{"utf8.xml", "UTF-8"}, std::pair{"cp1250.xml", "windows-1250"}})
        ASSERT_EQ(testsupport::CommandOutput("/usr/bin/python3 '" + script + "' '" + folder / "lhc.xml" + "' '" +
                                             folder / name + "' " + encoding),
                  "ok");
    // Every call has a unit, a model, layers and a reader of its own, so two descriptions can only
    // agree if the files say the same.
    const auto readBack = [&](const std::string& path) {
        auto unit = kernel::MakeElement<::TLesniCelek>();
        auto graphic = kernel::MakeElement<Tgis_ForestModel>();
        auto layers = kernel::MakeElement<TOwnerEntity>();
        auto loader = kernel::MakeElement<::TLHC_XMLLoader>();
        loader->SetLHCModel(graphic.get());
        loader->SetLayers(layers.get());
        loader->SetLesniCelek(unit.get());
        loader->SetFileName(path);
        loader->DoIt();
        std::string out = unit->GetLHC()->GetLHC_NAZ() + "\n";
        Describe(*graphic, "", out);
        loader.reset();
        return out;
    };
    const std::string written = readBack(folder / "lhc.xml");
    // The name holds an ampersand, angle brackets and an accented letter, so both the entities and
    // the code page have been undone when it compares equal.
    EXPECT_EQ(written.substr(0, written.find('\n')), "Les & <Háj>");
    // Makes sure that there is something to compare: two empty models would agree as well.
    EXPECT_NE(written.find("Tgis_PorostniSkupina"), std::string::npos) << written;
    EXPECT_EQ(readBack(folder / "utf8.xml"), written);
    EXPECT_EQ(readBack(folder / "cp1250.xml"), written);
}

/// Compares two forest-plan files element by element and attribute by attribute with python3's xml.etree; prints
/// each difference, nothing when they agree. Elements named in the third argument are left out with what they hold,
/// the attributes named "ELEMENT.ATTRIBUTE" in the fourth, and the elements named in the fifth count each of their
/// children that repeats an earlier one alike only once.
const char* const kCompareScript = R"(import sys, xml.etree.ElementTree as ET
skip = set(sys.argv[3].split(','))
ignore = set(sys.argv[4].split(','))
once = set(sys.argv[5].split(',')) if len(sys.argv) > 5 else set()
def kids(e):
    found = [c for c in e if c.tag not in skip]
    if e.tag not in once:
        return found
    seen, unique = set(), []
    for c in found:
        text = ET.tostring(c)
        if text not in seen:
            seen.add(text)
            unique.append(c)
    return unique
def walk(a, b, path):
    if a.tag != b.tag:
        print(path, 'tag', a.tag, b.tag); return
    for name in sorted(set(a.attrib) | set(b.attrib)):
        if a.tag + '.' + name in ignore:
            continue
        if a.attrib.get(name) != b.attrib.get(name):
            print(path + '/' + a.tag + '@' + name, repr(a.attrib.get(name)), repr(b.attrib.get(name)))
    ka, kb = kids(a), kids(b)
    if len(ka) != len(kb):
        print(path + '/' + a.tag, 'children', len(ka), len(kb), [c.tag for c in ka][:8], [c.tag for c in kb][:8])
    for i, (x, y) in enumerate(zip(ka, kb)):
        walk(x, y, path + '/' + a.tag + '[' + str(i) + ']')
walk(ET.parse(sys.argv[1]).getroot(), ET.parse(sys.argv[2]).getroot(), '')
)";

/// The data tables of a Rur98 set, each with its rows as pxlib reads them.
std::map<std::string, int> PxlibRows(const testsupport::Rur98SetBuilder& set, const std::vector<std::string>& tables)
{
    // Rows are counted by a library independent of the program's own table code. A table it cannot
    // open counts as -1, a number no real table can have.
    std::map<std::string, int> rows;
    for (const std::string& table : tables)
    {
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File(table));
        rows[table] = view.opened ? view.recordCount : -1;
    }
    return rows;
}

/// A growth table keyed as the program's is (the builder's code lists have no keys): saving a species reads it.
void WriteGrowthTable(const testsupport::Rur98SetBuilder& set)
{
    platform::db::Table growth;
    // The file goes into the set's own code-list folder. The first four fields form the key:
    // species, then BONITA, then the range of ages.
    growth.SetTableName(set.Ciselnik() + "/RustTab.DB");
    growth.CreateTable({{"DREVINA", platform::db::FieldType::ftString, 3},
                        {"BONITA", platform::db::FieldType::ftInteger},
                        {"VEK_OD", platform::db::FieldType::ftInteger},
                        {"VEK_DO", platform::db::FieldType::ftInteger},
                        {"BEZNPRIR", platform::db::FieldType::ftFloat},
                        {"Z_HR_H", platform::db::FieldType::ftFloat},
                        {"CELKPROD", platform::db::FieldType::ftFloat}},
                       {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
    growth.Open();
    // One row covers SM with BONITA 30 for ages 40 to 100. It is stored by Post; the fields not
    // filled stay blank.
    growth.Append();
    growth.FieldByName("DREVINA").SetAsString("SM");
    growth.FieldByName("BONITA").SetAsInteger(30);
    growth.FieldByName("VEK_OD").SetAsInteger(40);
    growth.FieldByName("VEK_DO").SetAsInteger(100);
    growth.FieldByName("BEZNPRIR").SetAsInteger(9);
    growth.Post();
    growth.Close();
}

TEST_F(TLHC_XMLLoader, RoundTripThroughARur98SetWritesTheSameFile)
{
    // A generated unit in a Rur98 set with its graphic side, opened by the tool a script uses and written.
    testsupport::Rur98SetBuilder source(folder / "zdroj");
    testsupport::Rur98UnitSize size;
    size.textLength = 20;
    // The counts of rows made here are kept as the yardstick for the tables at the very end.
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(source, size);
    testsupport::GraphicUnitLayout layout;
    // The graphic unit takes the code of the generated descriptive one. The writer has to match
    // the two, and the graphic stands are taken from the same source for the same reason.
    layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
    testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
    source.Write();
    WriteGrowthTable(source);
    ASSERT_EQ(WriteThroughCreateLesniCelek(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();

    // Read back into a new set whose PHS folder is a copy of the source's, a new forest model and new layers.
    testsupport::Rur98SetBuilder& target = EmptySet();
    fs::copy(source.Phs(), target.Phs(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    WriteGrowthTable(target);
    reader->SetPripravLesniCelekZAdresare(target.Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr);
    ReadFile(folder / "lhc.xml");
    // Finishing and freeing the reader come before the target is opened again, so that the second
    // writing starts from what is stored.
    reader->SetUkonciLesniCelek(true);
    reader.reset();

    // The graphic side is now the model filled by the reader, so both halves of the second file
    // have been through the XML.
    EXPECT_EQ(WriteThroughCreateLesniCelek(target, readModel.get(), "again.xml"), 0) << writer->GetErrorText();
    // Not read back by design: the outlines of the units above the stand groups, the code-set rows (rebuilt from
    // the set's code tables), the species' values their builder recomputes from the tables (DR_ZAS_TAB, BON_R), and
    // the species' areas, which the Rur98 saver recomputes from the storey's area and the shares (the generated
    // source set was never saved through it, so its areas stay 0).
    const std::string skipped = "LHC_OBRAZ,ODD_OBRAZ,DIL_OBRAZ,HS,OU1,OU2,SCHU,MZD";
    std::string ignored = "POR.OLH,DRV.DR_ZAS_TAB,DRV.BON_R,DRV.PLOCHA_DREVINY";
    const std::string firstFile = testsupport::ReadBytes(folder / "lhc.xml");
    // Without afforestation rows in the first file the comparison would say nothing about them;
    // this makes sure that they are there.
    EXPECT_NE(firstFile.find("<ZAL "), std::string::npos);
    EXPECT_EQ(firstFile.find("DR_ZAL=\"\""), std::string::npos) << "every afforestation row names its species";
    const std::string script = folder / "compare.py";
    std::ofstream(script) << kCompareScript;
    EXPECT_EQ(testsupport::CommandOutput("/usr/bin/python3 '" + script + "' '" + folder / "lhc.xml" + "' '" +
                                         folder / "again.xml" + "' " + skipped + " " + ignored),
              "");

    std::vector<std::string> tables;
    for (const auto& [table, rows] : counts.rows)
        tables.push_back(table);
    // Equal counts alone would also hold if neither set could be opened, with -1 on both sides.
    // The next check ties the source to the number of rows generated, and so the target as well.
    EXPECT_EQ(PxlibRows(target, tables), PxlibRows(source, tables));
    EXPECT_EQ(PxlibRows(source, tables), counts.rows);
}

/// Another program holding a folder's flock (a Rur98 set it has open) until the object goes.
class OtherProgramHolds
{
public:
    // Starts a child process that takes the lock, and returns only after the child has reported
    // through the pipe, so a test need not wait or guess. If the pipe or the process cannot be
    // made, Held answers false and the tests stop at their assertion.
    explicit OtherProgramHolds(const std::string& folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            // The lock is taken on the folder itself, through a descriptor that belongs to the
            // child. It lasts as long as the child has it open.
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)::write(ready[1], &taken, 1);
            // The child must not leave this block: it would go on running the tests as a second
            // copy of the program. It waits here until the destructor kills it.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char taken = '0';
        // The process number is checked first, so a failed fork does not read. A child that ends
        // without writing makes read return 0, which counts as not held.
        m_held = m_pid > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
        ::close(ready[0]);
    }
    ~OtherProgramHolds()
    {
        // With 0 or -1 as its target, kill would reach the test's own process group or every
        // process it may signal, so both are kept away from it.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        // Waiting removes the ended child and also makes sure of the lock: a process has closed
        // its files by the time it can be waited for, so the folder is free when the destructor
        // returns.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // A copy would kill and wait for the same process a second time.
    OtherProgramHolds(const OtherProgramHolds&) = delete;
    OtherProgramHolds& operator=(const OtherProgramHolds&) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_pid = 0;
    bool m_held = false;
};

/// Every file below a folder with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    // The full path is the key and the content the value, so comparing two of these maps finds
    // changed, added and removed files alike.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

/// A Rur98 set is written by one writer at a time, whatever the road: never by a program that opened it only for
/// reading, and a reader of the forest-plan XML does not write under a unit of the same program.
using ReadOnlySetNeverWritten = ReaderFixture;

TEST_F(ReadOnlySetNeverWritten, AnotherProgramsSetIsNotImportedIntoWhenTheUserReadsItOnly)
{
    // The set is made and its state recorded before the other process takes it; from then on
    // nothing may change.
    const std::string set = EmptySet().Data();
    const auto before = FilesBelow(set);
    OtherProgramHolds other(set);
    ASSERT_TRUE(other.Held());
    // The question whether to open the set only for reading is answered in advance with yes. That
    // is enough for looking at a set but not for an import, so the reader must refuse all the
    // same.
    notifier->ScriptAnswer(platform::Answer::Yes); // "… jen pro čtení (Ano)"
    reader->SetPripravLesniCelekZAdresare(set);
    EXPECT_EQ(reader->GetLesniCelek(), nullptr);
    const std::vector<std::string> texts = notifier->Texts();
    // Two messages in this order: the question first, then the refusal, which names the folder and
    // says that the set is unchanged.
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("otevřít jen pro čtení (Ano)"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "Sadu Rur98 v adresáři \"" + set +
                            "\" má otevřenou jiný program: výměnný formát LHP se do ní nenačte, sada zůstala beze "
                            "změny. Zkuste to znovu, až ji uvolní.");
    // The reading and the finishing are still carried out, as a script that ignores the refusal
    // would do. Without a unit they must not reach the set.
    Read(TwoCompartments());
    reader->SetUkonciLesniCelek(true);
    EXPECT_TRUE(FilesBelow(set) == before) << "not a byte of the set changed";
}

TEST_F(ReadOnlySetNeverWritten, ASaveIntoASetOpenedForReadingOrHeldElsewhereIsRefused)
{
    const std::string set = EmptySet().Data();
    // This module stays open through all three attempts; only its flag and the other process
    // change between them.
    forest_sources::TOvr98 module(EmptySet().Umisteni());
    module.FormCreate();
    const auto before = FilesBelow(set);
    // The refusal comes from the constructor of the saving object, before any table is touched.
    // Reaching the line after it is therefore the failure.
    module.JenProCteni = true;
    try
    {
        forest_sources::TableSetSaving saving(module);
        ADD_FAILURE() << "a set opened for reading was saved into";
    }
    catch (const forest_sources::TableSetSavingError& refused)
    {
        EXPECT_NE(std::string(refused.what()).find("je otevřena jen pro čtení"), std::string::npos) << refused.what();
    }
    // Cleared so that the next refusal can only come from the other process. The different text of
    // that message confirms it.
    module.JenProCteni = false;
    {
        // The braces end the other process before the last step, where the same module must be
        // able to save again.
        OtherProgramHolds other(set);
        ASSERT_TRUE(other.Held());
        try
        {
            forest_sources::TableSetSaving saving(module);
            ADD_FAILURE() << "a set another program holds was saved into";
        }
        catch (const forest_sources::TableSetSavingError& refused)
        {
            EXPECT_NE(std::string(refused.what()).find("má otevřenou jiný program, který do ní může zapisovat"),
                      std::string::npos)
                << refused.what();
        }
    }
    EXPECT_TRUE(FilesBelow(set) == before) << "not a byte of the set changed";
    // Let go, the set takes a save again.
    EXPECT_NO_THROW(forest_sources::TableSetSaving saving(module));
}

TEST_F(ReadOnlySetNeverWritten, AUnitOfThisProgramOnTheSetIsNamedInsteadOfAnotherProgram)
{
    const std::string set = EmptySet().Data();
    const auto before = FilesBelow(set);
    // A unit of the same process stands on the set here, so the lock is held by this program and
    // no other one is involved. The kind of source is asserted to be sure that the set was really
    // opened.
    auto open = kernel::MakeElement<::TLesniCelek>();
    open->UrciZdroj(false, set);
    ASSERT_EQ(open->GetZdroj(), ::TLesniCelek::kRur98);
    // Drops whatever opening the unit has reported, so that the refusal is the only text compared.
    notifier->Clear();
    reader->SetPripravLesniCelekZAdresare(set);
    EXPECT_EQ(reader->GetLesniCelek(), nullptr);
    EXPECT_EQ(notifier->Texts(),
              std::vector<std::string>{"Sadu Rur98 v adresáři \"" + set +
                                       "\" má otevřenou lesní celek v tomto programu (drží její tabulky): výměnný "
                                       "formát LHP se do ní nenačte, sada zůstala beze změny. Zavřete lesní celek, "
                                       "nebo zvolte jinou sadu."});
    // Naming another program would send the user looking for one that does not exist, while
    // closing the unit here is what helps.
    for (const std::string& text : notifier->Texts())
        EXPECT_EQ(text.find("jiný program"), std::string::npos) << text;
    EXPECT_TRUE(FilesBelow(set) == before) << "not a byte of the set changed";
    // Closed, the unit lets the set go, and the file is read into it.
    open.reset();
    // The same reader is used again: the earlier refusal must leave nothing behind that blocks a
    // second try.
    reader->SetPripravLesniCelekZAdresare(set);
    ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
    Read(TwoCompartments());
    reader->SetUkonciLesniCelek(true);
    EXPECT_EQ(SavedCompartments(), (std::vector<int>{1, 2}));
}

} // namespace
