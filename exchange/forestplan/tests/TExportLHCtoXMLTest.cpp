// The forest-plan XML writer on small units made in memory; its files are checked by xmllint and iconv.
#include "ForestPlanFixture.h"

#include "devices/JtskConversion.h"
#include "kernel/PathHelpers.h"
#include "platform/CancelRequest.h"
#include "testsupport/Iconv.h"

#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

using forestplan_tests::TScriptRunningMainTool;

constexpr kernel::PropInfo kScriptRunningMainToolProperties[] = {
    kernel::Property<&TScriptRunningMainTool::GetScriptSender, &TScriptRunningMainTool::SetScriptSender>("ScriptSender")
        .NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(forestplan_tests::TScriptRunningMainTool, TRecordingMainTool,
                            kScriptRunningMainToolProperties);

namespace {

using namespace forestplan_tests;

/// Two compartments: groups with storeys, tree kinds and damage, non-forest land, and a name with markup.
std::vector<CompartmentPlan> SmallUnit()
{
    // The counts asserted further down follow from this plan: two compartments, three
    // sub-compartments, three stands, four groups (1 a, 2, 3 and 1), one non-forest land and five
    // tree kinds. Group 3 has no storeys, and the true flag puts damage on the storey with SM and
    // BK. A change here moves the expected values of several tests.
    return {
        {12,
         {{"a",
           {{"1",
             {{"1 a", {{"1", 45, 10, {"SM", "BK"}, true}}}, {"2", {{"1", 90, 8, {"BO"}}, {"2", 30, 3, {"SM"}}}}},
             {105}}}},
          {"b", {{"1", {{"3", {}}}, {}}}}}},
        {13, {{"a", {{"2", {{"1", {{"1", 45, 2, {"DB"}}}}}, {}}}}}},
    };
}

/// The names of the elements written directly under POR, in order (graphic-only files).
std::vector<std::string> StandChildren(const std::string& text)
{
    std::vector<std::string> names;
    // The character after the name has to be a blank, > or /, so <OP_OBRAZ> is not taken for an
    // OP. The search knows nothing of nesting: it lists matches wherever they stand, in file
    // order.
    const std::regex child("<(PSK|BZL|JP|OP|KAT)[ >/]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), child); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

/// A layer entity named `name` holding the objects; freed with its test.
kernel::ElementPtr<TOwnerEntity> Layers()
{
    auto layers = kernel::MakeElement<TOwnerEntity>();
    layers->SetName("Layers");
    return layers;
}

// The new layer is handed to `layers` before it is returned, so callers use the pointer to fill it
// and do not free it. A layer is itself an entity, so calls can nest, as for PTK inside vod.
TEntity* AddLayer(TEntity& layers, const std::string& name)
{
    auto* layer = kernel::NewElement<TOwnerEntity>();
    layer->SetName(name);
    layers.AddElement(layer);
    return layer;
}

TDunelLineElement* Line(std::vector<std::pair<double, double>> points, int druh, int barva = 3)
{
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : points)
        polyline->AddXY(x, y);
    polyline->RecalculateRect();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(polyline);
    line->SetDruh(druh);
    line->SetBarva(barva);
    return line;
}

TDunelPointElement* Point(double x, double y, int druh, double angle = 0)
{
    auto* geometry = kernel::NewElement<TPointElement>();
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetDruh(druh);
    point->SetAngle(angle);
    return point;
}

TDunelTextElement* Text(double x, double y, const std::string& text, double direction)
{
    auto* geometry = kernel::NewElement<TTextElement>();
    geometry->SetText(text);
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    auto* element = kernel::NewElement<TDunelTextElement>();
    element->SetGeometry(geometry);
    element->SetDirection(direction);
    element->SetDruh(7);
    return element;
}

TDunelAreaElement* Area(double x, double y, int druh)
{
    auto* area = kernel::NewElement<TDunelAreaElement>();
    area->SetGeometry(Outline(x, y, 50, 50));
    area->SetDruh(druh);
    return area;
}

using TExportLHCtoXML = WriterFixture;

TEST_F(TExportLHCtoXML, WithoutSourcesWritesTheProlog)
{
    writer->DoIt();
    EXPECT_EQ(writer->GetErrorText(), " ! No RUR or Ryx source !");
    EXPECT_EQ(Written(), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                         "<?ISLH 2.0 LHP $ ?>\r\n"
                         "<!DOCTYPE DATAISLH SYSTEM \"lhc.dtd\">\r\n"
                         "<!-- Ryx xml ver.x -->\r\n");
    // The DTD copy stands beside the file.
    EXPECT_NE(Written("lhc.dtd").find("<!ELEMENT DATAISLH (LHC)>"), std::string::npos);
}

TEST_F(TExportLHCtoXML, PrologVariants)
{
    // One writer runs three times and its settings stay from run to run. With XSD on, the DOCTYPE
    // line is left out altogether, and LHO replaces LHP in the ISLH instruction.
    writer->SetLHO(true);
    writer->SetxmlVersion("3.1");
    writer->SetXSD(true);
    writer->DoIt();
    EXPECT_EQ(Written(), "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<?ISLH 2.0 LHO $ ?>\r\n"
                         "<!-- Ryx xml ver.3.1 -->\r\n");
    // Trumo wins over the LHO flag still set from the first run: the instruction says LHP again.
    // XSD is also still on, so the DOCTYPE names Trumo but no SYSTEM file; turning XSD off below
    // brings lhc.dtd back.
    writer->SetTrumo(true);
    writer->DoIt();
    EXPECT_NE(Written().find("<?ISLH 2.0 LHP $ ?>\r\n<!DOCTYPE Trumo>\r\n"), std::string::npos);
    writer->SetXSD(false);
    writer->DoIt();
    EXPECT_NE(Written().find("<!DOCTYPE Trumo SYSTEM \"lhc.dtd\">"), std::string::npos);
}

TEST_F(TExportLHCtoXML, DescriptiveAndGraphicUnitIsValid)
{
    UseDescriptive(SmallUnit());
    UseGraphic(SmallUnit());
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_EQ(XmllintDtdValid(), "");
    EXPECT_TRUE(IconvAccepts());
    // Every line ends CR LF.
    EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));
    // Both compartments, their sub-compartments, stands, categories, groups, storeys, tree kinds and damage rows.
    EXPECT_EQ(Attribute(text, "ODD", "ODD"), (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(Attribute(text, "DIL", "DIL"), (std::vector<std::string>{"a", "b", "a"}));
    // Three KAT for four groups, because groups 1a and 2 share a stand.
    EXPECT_EQ(Attribute(text, "KAT", "KATEGORIE"), (std::vector<std::string>{"32", "32", "32"}));
    EXPECT_EQ(Attribute(text, "PSK", "PSK"), (std::vector<std::string>{"1a", "2", "3", "1"}));
    EXPECT_EQ(Attribute(text, "PSK", "PSK_ZNACKA"), (std::vector<std::string>{"10103", "20052", "10100", "20003"}));
    EXPECT_EQ(Attribute(text, "DRV", "DR_ZKR"), (std::vector<std::string>{"SM", "BK", "BO", "SM", "DB"}));
    EXPECT_EQ(Count(text, "<POS"), 2);
    EXPECT_EQ(Attribute(text, "BZL", "BZL"), (std::vector<std::string>{"105"}));
    // The header's markup is escaped once, by the saver; an attribute the model lacks is written empty.
    EXPECT_EQ(Attribute(testsupport::ReadWithIconv(folder / "lhc.xml"), "LHC", "LHC_NAZ"),
              (std::vector<std::string>{"Les &amp; &lt;Háj&gt;"}));
    EXPECT_EQ(Attribute(text, "LHC", "LHC_LIC"), (std::vector<std::string>{""}));
    // Outlines: LHC, two compartments, three sub-compartments, four groups and one non-forest land, each ring of
    // four points closed by a fifth.
    EXPECT_EQ(Count(text, "<LHC_OBRAZ>"), 1);
    EXPECT_EQ(Count(text, "<ODD_OBRAZ>"), 2);
    EXPECT_EQ(Count(text, "<DIL_OBRAZ>"), 3);
    EXPECT_EQ(Count(text, "<PSK_OBRAZ>"), 4);
    EXPECT_EQ(Count(text, "<BZL_OBRAZ>"), 1);
    // One ring per outline: 1 + 2 + 3 + 4 + 1 = 11, and 11 rings of five points make the 55 B
    // elements.
    EXPECT_EQ(Count(text, "<L>"), 11);
    EXPECT_EQ(Count(text, "<B S="), 55);
    // The model keeps a point as (-Y, -X), so (-740000, -1050000) goes out with its two numbers
    // swapped and their signs turned, joined by $ and with six decimals.
    EXPECT_NE(text.find("<B S=\"1050000.000000$740000.000000\"/>"), std::string::npos);
    EXPECT_EQ(text.find("GERROR"), std::string::npos);
    EXPECT_TRUE(forest::Prepinace().exportXMLBezi);
}

TEST_F(TExportLHCtoXML, AStopAskedForBetweenCompartmentsKeepsTheFileThatWasThere)
{
    UseDescriptive(SmallUnit());
    UseGraphic(SmallUnit());
    writer->DoIt();
    ASSERT_EQ(writer->GetError(), 0);
    const std::string delivered = Written();
    // Emptied so that the last message checked below comes from the cancelled run and not from the
    // first one.
    notifier->Clear();

    // The user's Escape while the first compartment is written.
    platform::RequestCancel();
    writer->DoIt();
    // Withdrawn before anything else runs, so that the last DoIt is not stopped by the same
    // request.
    platform::ClearCancelRequest();
    EXPECT_EQ(writer->GetError(), lhc_Cancelled);
    EXPECT_EQ(Written(), delivered) << "no half-written file takes the place of the delivered one";
    ASSERT_FALSE(notifier->Texts().empty());
    EXPECT_NE(notifier->Texts().back().find("přerušil uživatel"), std::string::npos) << notifier->Texts().back();

    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0) << "the next export runs whole";
}

TEST_F(TExportLHCtoXML, LevelSpaceStringIndentsAndRingsGoOneLevelBelowP)
{
    UseDescriptive({SmallUnit()[1]});
    UseGraphic({SmallUnit()[1]});
    // The star is not written itself: each level is expected to add one blank. LHC stands one
    // blank in, LHC_OBRAZ two, MP three, P four, L five and B six. Without this setting lines
    // start at the margin, as the GERROR test shows.
    writer->SetLevelSpaceString("*");
    writer->DoIt();
    const std::string text = Written();
    EXPECT_NE(text.find("\r\n <LHC "), std::string::npos);
    EXPECT_NE(text.find("\r\n  <LHC_OBRAZ>\r\n   <MP>\r\n    <P>\r\n     <L>\r\n      <B S="), std::string::npos)
        << text;
    EXPECT_EQ(XmllintValid(), "");
}

TEST_F(TExportLHCtoXML, UnitOfTwoThousandStandsIsValid)
{
    const auto unit = GeneratedUnit(20, 2000, 2600);
    UseDescriptive(unit);
    UseGraphic(unit);
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    const std::string text = Written();
    // The blank after each name keeps longer tags out of the count: "<PSK " does not match
    // <PSK_OBRAZ>. The 2000 and 2600 are arguments of GeneratedUnit, while the 200 lands are what
    // it adds by itself.
    EXPECT_EQ(Count(text, "<POR "), 2000);
    EXPECT_EQ(Count(text, "<PSK "), 2600);
    EXPECT_EQ(Count(text, "<BZL "), 200);
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_EQ(XmllintDtdValid(), "");
    EXPECT_TRUE(IconvAccepts());
}

TEST_F(TExportLHCtoXML, GroupWithoutGeometryWritesGERRORAndFailsValidation)
{
    UseDescriptive(SmallUnit());
    // The second argument names the group that gets no geometry: group 2, found in stand 1 of
    // sub-compartment 12a.
    UseGraphic(SmallUnit(), "2");
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), lhc_Incomplete);
    EXPECT_NE(text.find("<PSK_OBRAZ>\r\nGERROR</PSK_OBRAZ>"), std::string::npos);
    // The message reads as a path: compartment 12, sub-compartment a, stand 1, group 2. A group
    // without geometry does not end the run: GERROR is written where its rings would stand, the
    // rest follows, and lhc_Incomplete tells the caller.
    EXPECT_EQ(writer->GetErrorText(), " !  PSK: 12a1  2  No geometry !");
    EXPECT_NE(XmllintDtdValid(), "");
    // The other compartment is still written.
    EXPECT_EQ(Attribute(text, "ODD", "ODD"), (std::vector<std::string>{"12", "13"}));
}

TEST_F(TExportLHCtoXML, CompartmentMissingInTheGraphicModelStopsWithError2)
{
    const auto unit = SmallUnit();
    UseDescriptive({unit[0], {20, {}}, unit[1]});
    UseGraphic(unit);
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), lhc_Incomplete);
    EXPECT_EQ(writer->GetErrorText(), " ! G ODD Error: 20 !");
    // Compartment 13 exists in both models and is still absent: the run ends at the first
    // compartment without a graphic partner. The elements already open are closed, so the DTD
    // check below passes.
    EXPECT_EQ(Attribute(text, "ODD", "ODD"), (std::vector<std::string>{"12"}));
    // What was written is still a well-formed file.
    EXPECT_EQ(XmllintDtdValid(), "");
}

TEST_F(TExportLHCtoXML, StandMissingInTheGraphicModelEndsItsSubCompartment)
{
    auto unit = SmallUnit();
    // The graphic model is built before the plan is changed, so it lacks stand 9; the descriptive
    // model is built afterwards and has it first in sub-compartment 12a.
    UseGraphic(unit);
    unit[0].subCompartments[0].second.insert(unit[0].subCompartments[0].second.begin(), StandPlan{"9", {}, {}});
    UseDescriptive(unit);
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), lhc_Incomplete);
    EXPECT_EQ(writer->GetErrorText(), " ! G POR Error: 12a9 !");
    // Stand 9 itself is in the file, but its failure drops the rest of 12a, which is the stand 1
    // planned there. The 1 in this list belongs to 12b and the 2 to 13a.
    EXPECT_EQ(Attribute(Written(), "POR", "POR"), (std::vector<std::string>{"9", "1", "2"}));
    EXPECT_EQ(XmllintDtdValid(), "");
}

TEST_F(TExportLHCtoXML, GraphicOnlyWritesEachKindInTheStandsOrder)
{
    // Without a descriptive model the kind is chosen by the number in the name: 950 gives OP, 600
    // JP, 105 BZL and 5 PSK. The names are out of numeric order, so a writer that sorted by kind
    // would fail the check below.
    const std::vector<CompartmentPlan> unit{
        {3, {{"a", {{"1", {{"950", {}}, {"5", {}}, {"600", {}}, {"105", {}}}, {}}}}}}};
    UseGraphic(unit);
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetErrorText(), " ! - RUR !");
    EXPECT_EQ(StandChildren(text), (std::vector<std::string>{"OP", "PSK", "JP", "BZL"}));
    EXPECT_EQ(Count(text, "<OP_OBRAZ>"), 1);
    EXPECT_EQ(XmllintValid(), "");
    // Limits of their own move the kinds.
    writer->SetBZLValue(1);
    writer->SetJPValue(2);
    writer->SetOPValue(3);
    writer->DoIt();
    // Each limit is a lower bound and the highest one reached decides: with 1, 2 and 3 even group
    // 5 is past the OP limit, so all four become OP.
    EXPECT_EQ(StandChildren(Written()), (std::vector<std::string>{"OP", "OP", "OP", "OP"}));
}

TEST_F(TExportLHCtoXML, LimitsOutOfOrderStopWithAMessage)
{
    UseGraphic(SmallUnit());
    // The limits have to rise from BZL over JP to OP. 600 is above the JP limit, which is 500
    // without being set here.
    writer->SetBZLValue(600);
    writer->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"chybně definovaná mez BZL 600 JP 500 OP 900"}));
    EXPECT_EQ(Written().find("<DATAISLH"), std::string::npos);
}

TEST_F(TExportLHCtoXML, DTDFaults)
{
    // Error number and text are checked apart, because they do not go together: the wrong root
    // leaves a message with error 0, while a missing LHC_OBRAZ gives error 1 and no text beyond
    // the usual note on the descriptive model.
    const struct
    {
        const char* name;
        const char* dtd;
        int error;
        const char* errorText;
    } cases[] = {
        {"root other than DATAISLH", "<!ELEMENT X (LHC)>\n<!ELEMENT LHC EMPTY>\n", 0,
         " !  X Root Element is not DATAISLH! !"},
        {"no LHC_OBRAZ", "<!ELEMENT DATAISLH (LHC)>\n<!ELEMENT LHC (ODD*)>\n<!ELEMENT ODD EMPTY>\n", 1, " ! - RUR !"},
    };
    UseGraphic(SmallUnit());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dtd = folder / "test.dtd";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk when the writer reads it.
        std::ofstream(dtd) << c.dtd;
        writer->GetDTD()->SetTemplateDTDFileName(dtd);
        writer->DoIt();
        EXPECT_EQ(writer->GetError(), c.error);
        EXPECT_EQ(writer->GetErrorText(), c.errorText);
    }
}

TEST_F(TExportLHCtoXML, WithoutATemplateTheRootsDtdIsReadAndWithoutThatNothingIsWritten)
{
    const std::string previousRoot = kernel::RootDirectory;
    const std::string root = folder / "koren";
    std::filesystem::create_directories(root);
    kernel::RootDirectory = root + "/";
    const auto write = [this] {
        // A new writer that is given nothing but a file name, so no template is set. The leading
        // :: picks the writer class, since the plain name means the fixture here.
        auto plain = kernel::MakeElement<::TExportLHCtoXML>();
        plain->SetFileName(folder / "bez_sablony.xml");
        plain->DoIt();
        return plain->GetError();
    };
    notifier->Clear();
    EXPECT_EQ(write(), lhc_NoTemplate);
    EXPECT_FALSE(std::filesystem::exists(folder / "bez_sablony.xml")) << "no file that looks delivered";
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts()[0].find("ForestPlan.dtd"), std::string::npos) << notifier->Texts()[0];

    std::filesystem::copy_file(QUORDA_FOREST_PLAN_DTD, root + "/ForestPlan.dtd");
    EXPECT_EQ(write(), 0);
    kernel::RootDirectory = previousRoot;
    // The DOCTYPE takes its DTD name from the output file, not from the DTD that was read:
    // bez_sablony.xml names bez_sablony.dtd, though the template was ForestPlan.dtd.
    EXPECT_NE(Written("bez_sablony.xml").find("<!DOCTYPE DATAISLH SYSTEM \"bez_sablony.dtd\">"), std::string::npos);
}

TEST_F(TExportLHCtoXML, MapLayersWithMarkupAndMissingNames)
{
    UseGraphic({SmallUnit()[1]});
    auto layers = Layers();
    // The leading @ is part of the layer's name and has to be given in KLONames too, but it is
    // dropped from the L_ attribute.
    TEntity* lines = AddLayer(*layers, "@cesty & \"stezky\"");
    lines->AddElement(Line({{kWest, kNorth}, {kWest + 10, kNorth + 10}, {kWest + 20, kNorth}}, 4, 5));
    lines->AddElement(Line({{kWest, kNorth}, {kWest + 10, kNorth}}, 9, 5));
    TEntity* points = AddLayer(*layers, "body");
    points->AddElement(Point(kWest, kNorth, 2, -1));
    TEntity* texts = AddLayer(*layers, "texty");
    texts->AddElement(Text(kWest, kNorth, "Pod <Horou> & \"Ω\"", 7));
    TEntity* areas = AddLayer(*layers, "plochy");
    areas->AddElement(Area(kWest, kNorth, 3));
    AddLayer(*layers, "prazdna");
    writer->SetLayers(layers.get());
    writer->SetKLONames("chybi,@cesty & \"stezky\"");
    writer->SetKBONames("body");
    // The blank after the comma belongs to the list, not to the name: the message below names the
    // layer as prazdna. An empty layer is reported and writes no KTO.
    writer->SetKTONames("texty, prazdna");
    writer->SetKPONames("plochy");
    // Lines whose Druh is in this list get the defaults set below. The line of Druh 4 keeps its 4
    // and 5; that of Druh 9 goes out as Druh 1 and Barva 2.
    writer->SetKLO_ChangeGroup("9, 11");
    writer->SetKLO_DefaultDruh("1");
    writer->SetKLO_DefaultBarva("2");
    writer->SetKLO_DefaultZnacka("3");
    // The script runs once for each message and prints it, so the recorded protocol shows the
    // messages in their order.
    writer->SetProtocolScript(Script("protocol", "print(ScriptSender.ErrorText)"));
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(m_mainTool->Protocol(),
              (std::vector<std::string>{" ! - RUR !", " ! KLO chybi not exists !", " ! T Layer prazdna is Empty !"}));
    EXPECT_EQ(m_mainTool->failures, std::vector<std::string>{});
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_EQ(XmllintDtdValid(), "");
    EXPECT_TRUE(IconvAccepts());
    EXPECT_EQ(Attribute(text, "KLO", "L_"), (std::vector<std::string>(2, "cesty &amp; &quot;stezky&quot;")));
    EXPECT_EQ(Attribute(text, "KLO", "LIN_DRUH"), (std::vector<std::string>{"4", "1"}));
    EXPECT_EQ(Attribute(text, "KLO", "LIN_BARVA"), (std::vector<std::string>{"5", "2"}));
    // Angles are brought into one full turn in radians and rounded to two decimals: -1 becomes 2π
    // - 1 = 5.28, and the text's 7 becomes 7 - 2π = 0.72.
    EXPECT_EQ(Attribute(text, "KBO", "BOD_UHELZN"), (std::vector<std::string>{"5.28"}));
    EXPECT_EQ(Attribute(text, "KBO", "BOD_DRUH"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Attribute(text, "KTO", "TXT_UHEL"), (std::vector<std::string>{"0.72"}));
    EXPECT_EQ(Attribute(text, "KTO", "TXT_STYL"), (std::vector<std::string>{"7"}));
    // A character Windows-1250 lacks goes out as a character reference.
    EXPECT_EQ(Attribute(text, "KTO", "TEXT"), (std::vector<std::string>{"Pod &lt;Horou&gt; &amp; &quot;&#937;&quot;"}));
    EXPECT_NE(text.find("<MB> <B S=\"1050000.000000$740000.000000\"/> </MB>"), std::string::npos);
    // Lines are written as they are; areas as closed rings.
    EXPECT_EQ(Count(text, "<LIN_OBRAZ>"), 2);
    EXPECT_EQ(Count(text, "<PLO_OBRAZ>"), 1);
}

TEST_F(TExportLHCtoXML, WGS84WritesLongitudeThenLatitudeAsCctDoes)
{
    UseGraphic({SmallUnit()[1]});
    writer->SetWGS84(true);
    writer->DoIt();
    // The match found below points into this string, so it has to be a named variable that lives
    // until the last comparison.
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0);
    const std::regex point("<B S=\"([0-9.]+)\\$([0-9.]+)\"/>");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, point));
    const double longitude = std::stod(match[1]);
    const double latitude = std::stod(match[2]);
    EXPECT_GT(longitude, 12);
    EXPECT_LT(longitude, 19);
    EXPECT_GT(latitude, 48);
    EXPECT_LT(latitude, 52);
    // PROJ's pipeline of the S-JTSK conversion, run backwards from the model point (-Y, -X) of the first B.
    const std::string cct = testsupport::CommandOutput(
        "echo -740000 -1050000 0 0 | cct -I -d 8 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        "+step +proj=cart +ellps=WGS84 +step +proj=helmert +x=-570.69 +y=-85.69 +z=-462.84 +rx=4.99821 "
        "+ry=1.58676 +rz=5.2611 +s=-3.543 +convention=coordinate_frame +step +inv +proj=cart +ellps=bessel "
        "+step +proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 "
        "+ellps=bessel");
    double cctLongitude = 0;
    double cctLatitude = 0;
    // sscanf returns 2 when both numbers were read; without usable output from cct the test ends
    // here and shows what came.
    ASSERT_EQ(std::sscanf(cct.c_str(), "%lf %lf", &cctLongitude, &cctLatitude), 2) << cct;
    // Both numbers as written, to the sixth decimal.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6f", cctLongitude);
    EXPECT_EQ(match[1].str(), expected);
    std::snprintf(expected, sizeof expected, "%.6f", cctLatitude);
    EXPECT_EQ(match[2].str(), expected);
}

TEST_F(TExportLHCtoXML, APointWGS84RefusesIsReportedOncePerObject)
{
    UseGraphic({SmallUnit()[1]});
    auto layers = Layers();
    TEntity* points = AddLayer(*layers, "body");
    // The origin lies outside what the conversion accepts, while the second point is good. The
    // message counts objects from 0 within the layer, hence "body 0".
    points->AddElement(Point(0, 0, 1));
    points->AddElement(Point(kWest, kNorth, 1));
    writer->SetLayers(layers.get());
    writer->SetKBONames("body");
    writer->SetWGS84(true);
    writer->SetProtocolScript(Script("protocol", "print(ScriptSender.ErrorText)"));
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), lhc_Incomplete);
    EXPECT_EQ(m_mainTool->Protocol(), (std::vector<std::string>{" ! - RUR !", " ! WGS84 Error: KBO body 0 !"}));
}

TEST_F(TExportLHCtoXML, EnterpriseStagesWriteTheirGroups)
{
    UseGraphic({SmallUnit()[1]});
    auto prepared = Layers();
    TEntity* pls = AddLayer(*prepared, "P_LS");
    pls->AddElement(Area(kWest, kNorth, 7500));
    TEntity* bls = AddLayer(*prepared, "B_LS");
    bls->AddElement(Point(kWest, kNorth, 7500));
    TEntity* lpar = AddLayer(*prepared, "L_PAR");
    lpar->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 8210));
    // No stage expects a second L_PAR, so this line of Druh 1 has to be left out while the one of
    // 8210 is written.
    lpar->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 1));
    TEntity* ppar = AddLayer(*prepared, "P_PAR");
    ppar->AddElement(Area(kWest, kNorth, 1));
    TEntity* lskp = AddLayer(*prepared, "L_SKP");
    lskp->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 8320));
    TEntity* pskp = AddLayer(*prepared, "P_SKP");
    pskp->AddElement(Area(kWest, kNorth, 8320));
    TEntity* lines = AddLayer(*prepared, "lines");
    lines->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 2100));
    lines->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 2200));
    TEntity* areas = AddLayer(*prepared, "areas");
    areas->AddElement(Area(kWest, kNorth, 1));
    TEntity* vod = AddLayer(*prepared, "vod");
    TEntity* ptk = AddLayer(*vod, "PTK");
    ptk->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 3100));
    TEntity* rn = AddLayer(*vod, "RN");
    rn->AddElement(Area(kWest, kNorth, 3200));

    // Each script names itself and hands over the layers it prepared, found among the writer's layers; the REV
    // script prepares none and leaves WorkEntity nil.
    writer->SetLayers(prepared.get());
    const std::string handOver = "ScriptSender.WorkEntity = ScriptSender.Layers";
    const std::pair<const char*, std::string> scriptTexts[] = {
        {"LHC", ""},
        {"LS", handOver},
        {"PAR", handOver},
        {"SKP", handOver},
        {"KOM", handOver + ":FindElementByName('lines')"},
        {"PRU", handOver + ":FindElementByName('lines')"},
        {"ZRO", handOver + ":FindElementByName('lines')"},
        {"LVS", handOver + ":FindElementByName('areas')"},
        {"PLT", handOver + ":FindElementByName('areas')"},
        {"VOD", handOver + ":FindElementByName('vod')"},
        {"REV", ""},
    };
    // The property name is composed, so LHC fills ImportLHCScript. Each script prints its name in
    // lower case, which shows in the protocol which ones ran and in what order.
    for (const auto& [name, body] : scriptTexts)
    {
        std::string script = name;
        std::transform(script.begin(), script.end(), script.begin(), ::tolower);
        SetPropStringByName(writer.get(), std::string("Import") + name + "Script",
                            Script(script, "print('" + script + "')\n" + body + "\n"));
    }
    writer->SetTrumo(true);
    // Stages 1 and 2 are expected to write this 777; from stage 4 on the file has to hold 123,
    // which does not come from here.
    writer->SetLHC_KOD(777);
    writer->SetLHC_NAZ("Podnik");

    const struct
    {
        // Higher stages take in more: stage 2 adds SKP and ZRO to stage 1, stage 4 puts CES, PRU,
        // PTK, RN and B_LS in front, and stage 5 ends with LVS and PLT.
        int stage;
        std::vector<std::string> groups;
        const char* lhcKod;
    } cases[] = {
        {1, {"P_LS", "L_PAR", "P_PAR"}, "777"},
        {2, {"P_LS", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO", "ZRO"}, "777"},
        {4, {"CES", "PRU", "PTK", "RN", "B_LS", "P_LS", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO", "ZRO"}, "123"},
        {5,
         {"CES", "PRU", "PTK", "RN", "B_LS", "P_LS", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO", "ZRO", "LVS", "PLT"},
         "123"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stage);
        m_mainTool->Clear();
        writer->SetTrumo_ETAPA(c.stage);
        writer->DoIt();
        const std::string text = Written();
        std::vector<std::string> groups;
        // The closing blank keeps longer tags out. REV is searched for as well although no stage
        // expects it, because its script hands over nothing.
        const std::regex group("<(CES|PRU|PTK|RN|B_LS|P_LS|REV|L_PAR|P_PAR|L_SKP|P_SKP|ZRO|LVS|PLT) ");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), group); it != std::sregex_iterator(); ++it)
            groups.push_back((*it)[1]);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(Attribute(text, "LHC", "LHC_KOD"), (std::vector<std::string>{c.lhcKod}));
        // The enterprise's DOCTYPE names Trumo, so only the DTD given from outside validates it.
        EXPECT_EQ(XmllintDtdValid(), "");
        EXPECT_EQ(m_mainTool->Protocol().front(), c.stage >= 2 ? "lhc" : "ls");
        EXPECT_EQ(m_mainTool->failures, std::vector<std::string>{});
    }
    EXPECT_EQ(Attribute(Written(), "PTK", "L_"), (std::vector<std::string>{"PTK"}));
}

TEST_F(TExportLHCtoXML, InsertKLOReportsMissingFiles)
{
    writer->SetInsertKLO(true);
    writer->SetSourceFileName(folder / "zdroj.xml");
    // The first run finds no source file; the second finds the source but no DTD of the same base
    // name. The notifier is not emptied in between, so both messages are compared together.
    writer->DoIt();
    std::ofstream(folder / "zdroj.xml") << "<?xml version=\"1.0\"?>\r\n";
    writer->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Zdroj " + folder / "zdroj.xml" + "neexistuje!",
                                                           "DTD " + folder / "zdroj.dtd" + "neexistuje!"}));
}

TEST_F(TExportLHCtoXML, InsertKLOWritesTheLayersBeforeTheFirstKLOLineIntoTheSourceItself)
{
    // A file written without layers, then copied onto itself with the KLO lines put before its first KLO.
    UseGraphic({SmallUnit()[1]});
    writer->DoIt();
    std::string original = Written();
    // The old KLO line starts with one blank and ends with CR LF. That blank matters for the
    // offsets at the end of the test.
    original.insert(original.find("</LHC>"), " <KLO LIN_DRUH=\"\" LIN_BARVA=\"\" LIN_ZNACKA=\"\" L_=\"old\">"
                                             "<LIN_OBRAZ><L><B S=\"1$1\"/></L></LIN_OBRAZ></KLO>\r\n");
    std::ofstream(folder / "lhc.xml", std::ios::binary) << original;

    auto layers = Layers();
    AddLayer(*layers, "nove")->AddElement(Line({{kWest, kNorth}, {kWest + 5, kNorth}}, 4));
    auto inserter = kernel::MakeElement<::TExportLHCtoXML>();
    inserter->SetInsertKLO(true);
    inserter->SetSourceFileName(folder / "lhc.xml");
    inserter->SetFileName(folder / "lhc.xml");
    inserter->SetLayers(layers.get());
    inserter->SetKLONames("nove");
    inserter->DoIt();
    const std::string text = Written();
    EXPECT_EQ(Attribute(text, "KLO", "L_"), (std::vector<std::string>{"nove", "old"}));
    // Everything else is copied unchanged.
    const std::size_t inserted = text.find("<KLO");
    // The new line starts directly with <KLO, whereas the old one has a blank before it. Hence the
    // - 1: the text before the new KLO ends where the old line began, and the tail is compared
    // from that blank on.
    EXPECT_EQ(text.substr(0, inserted), original.substr(0, original.find("<KLO") - 1));
    EXPECT_EQ(text.substr(text.find("<KLO", inserted + 1) - 1), original.substr(original.find("<KLO") - 1));
    EXPECT_EQ(XmllintValid(), "");
}

} // namespace
