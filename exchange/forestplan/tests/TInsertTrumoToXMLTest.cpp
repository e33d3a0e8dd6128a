// The enterprise's layer groups put into a forest-plan XML: the insert, repair and preparing modes on files written
// here, with the graphic forest model of the writer's tests and import scripts played by the main tool.

#include "ForestPlanFixture.h"

#include "exchange/forestplan/TInsertTrumoToXML.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace {

using forestplan_tests::CompartmentPlan;
using forestplan_tests::GroupPlan;
using forestplan_tests::StandPlan;

// The parent keeps the new layer and the caller gets a bare pointer to it, so calls nest: a layer
// can be made inside vod and receive its line in one expression.
TEntity* AddLayer(TEntity& layers, const std::string& name)
{
    auto* layer = kernel::NewElement<TOwnerEntity>();
    layer->SetName(name);
    layers.AddElement(layer);
    return layer;
}

// Two vertices, 5 units apart along x. The rectangle is recalculated after both are in, so that it
// spans the whole line.
TDunelLineElement* Line(double x, double y, int druh)
{
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    polyline->AddXY(x, y);
    polyline->AddXY(x + 5, y);
    polyline->RecalculateRect();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(polyline);
    line->SetDruh(druh);
    return line;
}

// A point has no vertex list here: its place is the minimum corner of its geometry, so MinX and
// MinY are the coordinates themselves.
TDunelPointElement* Point(double x, double y, int druh)
{
    auto* geometry = kernel::NewElement<TPointElement>();
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetDruh(druh);
    return point;
}

TDunelAreaElement* Area(double x, double y, int druh)
{
    auto* area = kernel::NewElement<TDunelAreaElement>();
    area->SetGeometry(forestplan_tests::Outline(x, y, 50, 50));
    area->SetDruh(druh);
    return area;
}

/// The names of the start tags in file order; geometry and the outlines of map objects left out.
std::vector<std::string> Tags(const std::string& text)
{
    std::vector<std::string> tags;
    // The name is read straight after the bracket, so end tags, declarations and instructions give
    // an empty name, which the filter drops: their slash, exclamation or question mark stops the
    // scan at once.
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        std::size_t end = at + 1;
        // The cast is needed for the accented UTF-8 bytes in the text: isalnum is undefined for
        // the negative values a plain char may hold.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string name = text.substr(at + 1, end - at - 1);
        // Whole names are compared, so B_LS stays although B is left out. Of the names ending in
        // _OBRAZ these three stay, as the insert mode adds them to the copied units; CES_OBRAZ and
        // its like go.
        const bool unitOutline = name == "LHC_OBRAZ" || name == "ODD_OBRAZ" || name == "DIL_OBRAZ";
        if (!name.empty() && name != "MP" && name != "P" && name != "L" && name != "ML" && name != "MB" &&
            name != "B" && (unitOutline || !name.ends_with("_OBRAZ")))
            tags.push_back(name);
    }
    return tags;
}

/**
 * The tool on a source written here: forest unit 123 with compartment 1, sub-compartment "a" in the graphic model,
 * and the layer entities the import scripts hand over.
 */
class TrumoFixture : public forestplan_tests::WriterFixture
{
protected:
    // The base fixture has to be set up first, because the graphic model is filled here. All map
    // objects lie at one place, so the layer and the kind number alone decide what is written for
    // them.
    void SetUp() override
    {
        WriterFixture::SetUp();
        StandPlan stand;
        stand.por = "1";
        stand.groups = {GroupPlan{"1", {}}};
        forestplan_tests::BuildGraphic(*model, {CompartmentPlan{1, {{"a", {stand}}}}}, kWest, kNorth);

        // This entity answers both kom and zro. As KOM its three kinds give one CES, from kind
        // 2100, and one PRU; as ZRO every line is written, so three ZRO elements are expected.
        TEntity* lines = AddLayer(*work, "lines");
        lines->AddElement(Line(kWest, kNorth, 2100));
        lines->AddElement(Line(kWest, kNorth, 2200));
        lines->AddElement(Line(kWest, kNorth, 9));
        TEntity* vod = AddLayer(*work, "vod");
        AddLayer(*vod, "PTK")->AddElement(Line(kWest, kNorth, 3100));
        // Two areas of different kinds go in, but a single RN is expected in the output: the kind
        // is checked, not just the layer.
        TEntity* rn = AddLayer(*vod, "RN");
        rn->AddElement(Area(kWest, kNorth, 3200));
        rn->AddElement(Area(kWest, kNorth, 1));
        TEntity* vrs = AddLayer(*work, "vrs");
        AddLayer(*vrs, "VRS")->AddElement(Line(kWest, kNorth, 5100));
        AddLayer(*vrs, "KOT")->AddElement(Point(kWest, kNorth, 5100));
        TEntity* trumo = AddLayer(*work, "trumo");
        AddLayer(*trumo, "B_LS")->AddElement(Point(kWest, kNorth, 7500));
        AddLayer(*trumo, "P_LS")->AddElement(Area(kWest, kNorth, 7500));
        AddLayer(*trumo, "L_KAT")->AddElement(Line(kWest, kNorth, 8110));
        AddLayer(*trumo, "P_KAT")->AddElement(Area(kWest, kNorth, 8110));
        AddLayer(*trumo, "L_PAR")->AddElement(Line(kWest, kNorth, 8210));
        AddLayer(*trumo, "P_PAR")->AddElement(Area(kWest, kNorth, 8210));
        AddLayer(*trumo, "L_SKP")->AddElement(Line(kWest, kNorth, 8320));
        AddLayer(*trumo, "P_SKP")->AddElement(Area(kWest, kNorth, 8320));
        TEntity* areas = AddLayer(*work, "areas");
        areas->AddElement(Area(kWest, kNorth, 7600));
        areas->AddElement(Area(kWest, kNorth, 9200));
        const std::map<std::string, TEntity*> prepared = {
            {"kom", lines}, {"zro", lines}, {"vod", vod},   {"vrs", vrs},   {"ls", trumo},
            {"kat", trumo}, {"par", trumo}, {"skp", trumo}, {"rev", areas}, {"hop", areas}};
        // Plays the import scripts: notes the name and hands the prepared entity to whichever tool
        // asked, so a second tool made inside a test is served too. The map is captured by value
        // because it has to outlive SetUp. The script lhc has no entry: it is recorded and hands
        // over nothing.
        m_mainTool->onScript = [this, prepared](const std::string& script, TElement* sender) {
            scripts.push_back(script);
            if (const auto found = prepared.find(script); found != prepared.end())
                static_cast<::TInsertTrumoToXML*>(sender)->SetWorkEntity(found->second);
        };

        tool->SetFileName(folder / "trumo.xml");
        tool->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
        tool->SetForestModel(model.get());
        tool->SetSourceFileName(folder / "zdroj.xml");
        for (const char* name : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
        {
            // The script's text is the lower-case group name, so ImportKOMScript holds kom, which
            // is the key looked up in the map above.
            std::string script = name;
            std::transform(script.begin(), script.end(), script.begin(), ::tolower);
            SetPropStringByName(tool.get(), std::string("Import") + name + "Script", script);
        }
    }

    /// A source in Windows-1250 with the given lines inside LHC (after its start line).
    void WriteSource(const std::vector<std::string>& inside,
                     const std::string& lhcLine = R"(<LHC LHC_KOD="123" LHC_NAZ="Háj">)",
                     const std::string& name = "zdroj.xml")
    {
        // Lines end in CRLF and the stream is binary, so the bytes reach the disk as written here
        // and a test can look for a source line together with its line end.
        std::string text = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<?ISLH 2.0 LHP $ ?>\r\n"
                           "<!DOCTYPE DATAISLH SYSTEM \"zdroj.dtd\">\r\n<DATAISLH>\r\n  " +
                           lhcLine + "\r\n";
        for (const std::string& line : inside)
            text += "    " + line + "\r\n";
        text += "  </LHC>\r\n</DATAISLH>\r\n";
        std::ofstream(folder / name, std::ios::binary) << platform::FromUtf8(text, platform::CodePage::Windows1250);
        // The copy keeps the source's DOCTYPE, so its DTD stands beside it as the writer leaves it.
        std::filesystem::copy_file(QUORDA_FOREST_PLAN_DTD, folder / "zdroj.dtd",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The compartment is number 1, as in the graphic model. The default sub-compartment exists
    // there too; another name gives a source the model cannot answer.
    static std::vector<std::string> Compartment(const std::string& dil = "a")
    {
        return {R"(<ODD ODD="1">)", R"(  <DIL DIL=")" + dil + R"(">)", "  </DIL>", "</ODD>"};
    }
    // A point object of the map drawing, which follows the units. The groups are expected in front
    // of it, so it marks the place where they go in.
    static std::vector<std::string> Cartography()
    {
        return {R"(<KBO BOD_DRUH="1" BOD_BARVA="" BOD_ZNACKA="" BOD_UHELZN="" L_="">)", "  <BOD_OBRAZ>",
                R"(    <B S="1050000.000000$740000.000000"/>)", "  </BOD_OBRAZ>", "</KBO>"};
    }
    static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Converts back to UTF-8, so that the accented literals of the tests can be compared directly.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return platform::ToUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                platform::CodePage::Windows1250);
    }
    // The answer is what xmllint printed; the tests take an empty string as a valid file and show
    // the text otherwise.
    std::string DtdValid(const std::string& name) const
    {
        return testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                          folder / name + "'");
    }

    // Declared before the tool and so destroyed after it: the tool is handed bare pointers to the
    // layers in here.
    kernel::ElementPtr<TOwnerEntity> work = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<::TInsertTrumoToXML> tool = kernel::MakeElement<::TInsertTrumoToXML>();
    std::vector<std::string> scripts;
};

using TInsertTrumoToXML = TrumoFixture;

// The suite name is an alias of the fixture, so within this namespace the tool's class has to be
// written with the leading colons.
TEST_F(TInsertTrumoToXML, InsertPutsOutlinesAndGroupsWhereTheyBelong)
{
    WriteSource(Join({Compartment(), Cartography()}));
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // The streamed part is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    EXPECT_EQ(scripts,
              (std::vector<std::string>{"lhc", "kom", "vod", "vrs", "ls", "rev", "kat", "par", "skp", "zro", "hop"}));
    const std::string written = Read("trumo.xml");
    EXPECT_EQ(DtdValid("trumo.xml"), "") << written;
    // The three outlines follow their own start tags, the groups come after the copied units, and
    // KBO stays last. Trumo opens before B_LS, and the groups from LS to HOP follow it.
    EXPECT_EQ(Tags(written),
              (std::vector<std::string>{"DATAISLH", "LHC",   "LHC_OBRAZ", "ODD",   "ODD_OBRAZ", "DIL",   "DIL_OBRAZ",
                                        "CES",      "PRU",   "PTK",       "RN",    "VRS",       "KOT",   "Trumo",
                                        "B_LS",     "P_LS",  "REV",       "L_KAT", "P_KAT",     "L_PAR", "P_PAR",
                                        "L_SKP",    "P_SKP", "ZRO",       "ZRO",   "ZRO",       "HOP",   "KBO"}))
        << written;
    // Lines as one ML, areas always in MP, points in B; attributes from the objects' properties.
    // Attributes: only the sign takes a property of another name; the kind is no property of these objects.
    EXPECT_NE(written.find("<CES LIN_DRUH=\"\" LIN_BARVA=\"\" LIN_ZNACKA=\"0\" L_=\"\">"), std::string::npos)
        << written;
    EXPECT_NE(written.find("<ML> <L>"), std::string::npos);
    // Three unit outlines and seven areas: RN, P_LS, REV, P_KAT, P_PAR, P_SKP and HOP.
    EXPECT_EQ(Count(written, "<MP>"), 3 + 7);
    // The source's lines are kept as they were, the accented name too.
    EXPECT_NE(written.find("  <LHC LHC_KOD=\"123\" LHC_NAZ=\"Háj\">\r\n"), std::string::npos);
    // The DTD beside the output is named after the output file; WriteSource made only zdroj.dtd.
    EXPECT_NE(Read("trumo.dtd").find("<!ELEMENT DATAISLH (LHC)>"), std::string::npos);
}

// Each row takes one precondition away from an otherwise complete tool and expects exactly one
// message and no output file. An empty source name and a name without a file give the same
// message.
TEST_F(TInsertTrumoToXML, ChecksStopBeforeAnythingIsWritten)
{
    WriteSource(Join({Compartment(), Cartography()}));
    const struct
    {
        const char* name;
        std::function<void(::TInsertTrumoToXML&)> spoil;
        std::string message;
    } rows[] = {
        {"no_model", [](::TInsertTrumoToXML& t) { t.SetForestModel(nullptr); }, "ForestModel missing!"},
        {"no_dtd", [](::TInsertTrumoToXML& t) { t.GetDTD()->ClearElements(); }, "DTD Error!"},
        {"no_source", [](::TInsertTrumoToXML& t) { t.SetSourceFileName(""); }, "Source XML missing!"},
        {"missing_source", [this](::TInsertTrumoToXML& t) { t.SetSourceFileName(folder / "neni.xml"); },
         "Source XML missing!"},
        {"no_lhc_script", [](::TInsertTrumoToXML& t) { t.SetScript<::TInsertTrumoToXML::kLHC>(""); },
         "ImportLHCScript není definován!"},
        {"no_vrs_script", [](::TInsertTrumoToXML& t) { t.SetScript<::TInsertTrumoToXML::kVRS>(""); },
         "ImportVRSScript není definován!"},
        {"no_hop_script", [](::TInsertTrumoToXML& t) { t.SetScript<::TInsertTrumoToXML::kHOP>(""); },
         "ImportHOPScript není definován!"},
    };
    for (const auto& row : rows)
    {
        // A new tool for each row, so that what one row spoils does not reach the next.
        auto checked = kernel::MakeElement<::TInsertTrumoToXML>();
        checked->SetFileName(folder / "trumo.xml");
        checked->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
        checked->SetForestModel(model.get());
        checked->SetSourceFileName(folder / "zdroj.xml");
        for (const char* name : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
            SetPropStringByName(checked.get(), std::string("Import") + name + "Script", "x");
        // Spoiled after everything is set; otherwise the settings above would put the missing part
        // back.
        row.spoil(*checked);
        notifier->Clear();
        checked->DoIt();
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{row.message}) << row.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "trumo.xml")) << row.name;
    }
}

// The unit's line is recognised only with LHC_KOD as its first attribute, so this one is copied
// like any other line, and the file is still valid without the outline.
TEST_F(TInsertTrumoToXML, LhcLineWithTheNameFirstIsCopiedWithoutOutline)
{
    WriteSource(Cartography(), R"(<LHC LHC_NAZ="Háj" LHC_KOD="123">)");
    tool->DoIt();
    const std::string written = Read("trumo.xml");
    EXPECT_EQ(Count(written, "<LHC_OBRAZ>"), 0);
    EXPECT_NE(written.find(R"(<LHC LHC_NAZ="Háj" LHC_KOD="123">)"), std::string::npos);
    EXPECT_EQ(DtdValid("trumo.xml"), "");
}

// The model has sub-compartment a only, so the copy stops in the middle of the file, when the DIL
// line of b is reached.
TEST_F(TInsertTrumoToXML, MissingSubCompartmentStopsAndTheSourceStays)
{
    WriteSource(Join({Compartment("b"), Cartography()}));
    const std::string source = Read("zdroj.xml");
    // The output is the source itself: a copy that stopped must not replace it.
    tool->SetFileName(folder / "zdroj.xml");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Osudná chyba! Dílec 1 b v modelu není!"});
    EXPECT_EQ(Read("zdroj.xml"), source);
}

// Unit 9 is looked up before any compartment, so its message stands alone. In the second source
// the unit is the default 123 again, and ODD x reads as number 0, which the model does not have.
TEST_F(TInsertTrumoToXML, MissingCompartmentAndUnitStopWithTheirMessages)
{
    WriteSource(Join({Compartment(), Cartography()}), R"(<LHC LHC_KOD="9">)");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Osudná chyba! LHC 9 v modelu není!"});
    EXPECT_FALSE(std::filesystem::exists(folder / "trumo.xml"));
    notifier->Clear();
    WriteSource({R"(<ODD ODD="x">)", "</ODD>"});
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Osudná chyba! Oddelení 0 v modelu není!"});
}

TEST_F(TInsertTrumoToXML, RepairWritesKomAndVodAfresh)
{
    // A file written by the insert mode, then repaired in place.
    WriteSource(Join({Compartment(), Cartography()}));
    tool->DoIt();
    ASSERT_TRUE(notifier->Texts().empty());
    scripts.clear();
    // The second tool reads and writes the same file. All scripts are set, although the repair
    // mode runs only kom and vod.
    auto repair = kernel::MakeElement<::TInsertTrumoToXML>();
    repair->SetFileName(folder / "trumo.xml");
    repair->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
    repair->SetForestModel(model.get());
    repair->SetSourceFileName(folder / "trumo.xml");
    repair->SetRepairVODKOM(true);
    for (const char* name : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
    {
        std::string script = name;
        std::transform(script.begin(), script.end(), script.begin(), ::tolower);
        SetPropStringByName(repair.get(), std::string("Import") + name + "Script", script);
    }
    // Taken before the line is added to the entity that kom hands over: CES then goes from 1 to 2,
    // while PTK, VRS and the unit's outline must stay at one each, neither lost nor doubled.
    const std::string before = Read("trumo.xml");
    // The new KOM group has one line more.
    dynamic_cast<TEntity*>(work->FindElementName("lines"))->AddElement(Line(kWest + 10, kNorth, 2100));
    repair->DoIt();
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    EXPECT_EQ(scripts, (std::vector<std::string>{"kom", "vod"}));
    const std::string after = Read("trumo.xml");
    EXPECT_EQ(Count(after, "<CES "), 2);
    EXPECT_EQ(Count(before, "<CES "), 1);
    EXPECT_EQ(Count(after, "<PTK "), 1);
    EXPECT_EQ(Count(after, "<LHC_OBRAZ>"), 1);
    EXPECT_EQ(Count(after, "<VRS "), 1);
    EXPECT_EQ(DtdValid("trumo.xml"), "") << after;
}

// There is a CES but no VRS in this source, so the place of the groups cannot be told. The tool
// gives up before running a script and leaves the file, which is also its output, as it was.
TEST_F(TInsertTrumoToXML, RepairWithoutVrsWritesNothingAndKeepsTheSource)
{
    WriteSource(Join({{R"(<CES LIN_DRUH="1">)", "  <CES_OBRAZ>", "  </CES_OBRAZ>", "</CES>"}, Cartography()}));
    const std::string source = Read("zdroj.xml");
    tool->SetFileName(folder / "zdroj.xml");
    tool->SetRepairVODKOM(true);
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{
                                     "Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro Trumo, že?!"});
    EXPECT_EQ(Read("zdroj.xml"), source);
    EXPECT_TRUE(scripts.empty());
}

// No source is written for this test: the preparing mode makes the file from the LHC properties
// and the chosen groups. PAR needs no forest model either, hence the null.
TEST_F(TInsertTrumoToXML, PreparingWithOnlyParWritesTheParGroup)
{
    tool->SetPreparing(true);
    tool->SetPre<::TInsertTrumoToXML::kPAR>(true);
    tool->SetForestModel(nullptr);
    tool->SetISLH_version("2.0");
    tool->SetLHC_KOD(123);
    tool->SetLHC_NAZ("Háj & les");
    tool->SetLHP_OD("2020");
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    EXPECT_EQ(scripts, std::vector<std::string>{"par"});
    const std::string written = Read("trumo.xml");
    // The entity handed over holds eight layers, but only the two of the chosen group are written.
    EXPECT_EQ(Tags(written), (std::vector<std::string>{"DATAISLH", "LHC", "Trumo", "L_PAR", "P_PAR"})) << written;
    EXPECT_NE(written.find("<!DOCTYPE Trumo SYSTEM \"trumo.dtd\">"), std::string::npos);
    EXPECT_NE(written.find("LHC_KOD=\"123\" LHC_NAZ=\"Háj &amp; les\" LHP_OD=\"2020\""), std::string::npos) << written;
    EXPECT_EQ(DtdValid("trumo.xml"), "") << written;
}

// ZRO cannot be prepared without a forest model, unlike PAR in the test before.
TEST_F(TInsertTrumoToXML, PreparingChecksItsGroups)
{
    tool->SetPreparing(true);
    tool->SetPre<::TInsertTrumoToXML::kZRO>(true);
    tool->SetForestModel(nullptr);
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"ForestModel missing!"});
    notifier->Clear();
    // ZRO has to be switched off again, because the model is still missing and its message would
    // come first. SKP passes that check and fails on its empty script.
    tool->SetPre<::TInsertTrumoToXML::kZRO>(false);
    tool->SetPre<::TInsertTrumoToXML::kSKP>(true);
    tool->SetScript<::TInsertTrumoToXML::kSKP>("");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"ImportSKPScript není definován!"});
    EXPECT_FALSE(std::filesystem::exists(folder / "trumo.xml"));
}

// Leading blanks and tabs are skipped. Kinds 1 to 3 carry the unit's code as value, and the number
// of an ODD that is no number becomes 0. End tags, other elements, plain text and a tag cut short
// are kind 0, so they are merely copied.
TEST_F(TInsertTrumoToXML, LinesAreClassedByTheirFirstTagAndAttribute)
{
    const struct
    {
        std::string line;
        int kind;
        std::string value;
    } rows[] = {
        {R"(  <LHC LHC_KOD="123" LHC_NAZ="x">)", 1, "123"},
        {R"(<LHC LHC_NAZ="x" LHC_KOD="123">)", 0, ""},
        {R"(<LHC_OBRAZ>)", 0, ""},
        {"\t<ODD\tODD=\"12\">", 2, "12"},
        {R"(<ODD ODD="1a">)", 2, "0"},
        {R"(<DIL DIL="b">)", 3, "b"},
        {R"(<KBO BOD_DRUH="1">)", 4, ""},
        {R"(<CES_OBRAZ>)", 5, ""},
        {R"(<VRS LIN_DRUH="1">)", 6, ""},
        {R"(</ODD>)", 0, ""},
        {R"(<POR POR="1">)", 0, ""},
        {"no tag", 0, ""},
        {"<LH", 0, ""},
    };
    for (const auto& row : rows)
    {
        const auto found = ::TInsertTrumoToXML::ClassifyLine(row.line);
        EXPECT_EQ(found.kind, row.kind) << row.line;
        EXPECT_EQ(found.value, row.value) << row.line;
    }
}

} // namespace
