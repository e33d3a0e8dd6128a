// The VGI reader and its sectioned variant: parcel objects with their lines, holes and texts, the header, range and
// coordinate-system records, the second file, and parcels named from texts in areas built from the lines.
#include "exchange/cadastral/TCreateParcelModelFromDKM.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/TtmpText.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TAreaElement.h"

#include <map>

namespace {

using cadastraltest::VfkWriter;
using cadastraltest::VgiWriter;

// Drives the VGI reader against the layers and the model that CadastralFixture provides. These
// live for the whole test, so a second Run adds to what the first one left unless the test frees
// the elements in between.
class TCreateParcelModelFromDKMTest : public cadastraltest::CadastralFixture
{
protected:
    kernel::ElementPtr<TCreateParcelModelFromDKM> Run(const std::string& path, const std::string& path1 = "",
                                                      bool test = false)
    {
        // Each call makes a new tool, so its error code, counters and flags belong to one run;
        // only the model, the layers and the messages carry over.
        auto tool = kernel::MakeElement<TCreateParcelModelFromDKM>();
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetAre_ParcelaColor(5);
        tool->SetLin_ParcelaGroup(3);
        tool->SetLin_KatastrGroup(4);
        tool->SetFileName(path);
        tool->SetFileName1(path1);
        tool->SetTest(test);
        tool->DoIt();
        mainTool.Pump();
        return tool;
    }

    // Keyed by parcel name: a later part of the same name replaces the earlier one, so the size
    // counts distinct names and not parts. Parts without a parcel share the key "?".
    std::map<std::string, Tgis_ParcelaCast*> PartsByParcel() const
    {
        std::map<std::string, Tgis_ParcelaCast*> parts;
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)))
                parts[part->GetParcela() ? part->GetParcela()->GetName() : "?"] = part;
        return parts;
    }
};

TEST_F(TCreateParcelModelFromDKMTest, ParcelObjectsGiveParcelsWithTheirAreas)
{
    // A lower-case extension is read as VGI too.
    auto tool = Run(WriteFile("dkm.vgi", VgiWriter::TwoParcels().Bytes()));
    ASSERT_EQ(tool->GetError(), 0) << testing::PrintToString(notifier->Texts());
    EXPECT_TRUE(tool->GetVGI());
    EXPECT_TRUE(tool->GetRCoord());
    EXPECT_EQ(tool->GetKU_KOD(), 600001);
    ASSERT_NE(model->FindKatastr(600001), nullptr);
    const auto parts = PartsByParcel();
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_TRUE(parts.count("123/4"));
    ASSERT_TRUE(parts.count("15"));
    EXPECT_NEAR(parts.at("123/4")->GetPlocha(), 10000, 0.01);
    EXPECT_NEAR(parts.at("15")->GetPlocha(), 10000, 0.01);
    EXPECT_EQ(parts.at("15")->GetBarva(), 5);
    // Relative coordinates get the header's offsets, and the model holds them negated.
    EXPECT_NEAR(parts.at("123/4")->GetMaxX(), -VfkWriter::kY0, 1e-6);
    // Negating swaps the ends of a range: a side from 0 to 100 lies at kX0 to kX0 + 100 in the
    // file's system and is held from -kX0 - 100 to -kX0. The far edge is therefore the minimum,
    // and the near edge the maximum.
    EXPECT_NEAR(parts.at("123/4")->GetMinY(), -VfkWriter::kX0 - 100, 1e-6);
    // One line for each of the two parcel objects, unlike the sectioned file below, whose two
    // areas are built from five separate lines.
    ASSERT_EQ(linPar->ElementsCount(), 2);
    auto* line = dynamic_cast<TDunelLineElement*>(linPar->Get(0));
    ASSERT_NE(line, nullptr);
    // The 3 is the parcel group set in Run, not the 4 given there for the cadastral area's lines.
    EXPECT_EQ(line->GetDruh(), 3);
    EXPECT_EQ(line->GetPresnost(), 3);
    // A building text (K=28) reads negative.
    TOwnerEntity* texts = tool->GetTexts();
    // The sign stays with the text here: the parcel was found above as "15", because a parcel
    // object brings its own number. In sectioned files the text names the parcel, and the sign
    // goes with it.
    ASSERT_EQ(texts->ElementsCount(), 2);
    EXPECT_EQ(static_cast<TtmpText*>(texts->Get(1))->GetText(), "-15");
}

TEST_F(TCreateParcelModelFromDKMTest, RangeAndCoordinateSystemRecords)
{
    // R at the end of the range record means relative coordinates; A or no letter at all means
    // absolute ones. Of the three systems only S=1 needs no transformation, and S is found whether
    // it stands before or after other attributes of its record.
    const struct
    {
        const char* range;
        const char* system;
        bool relative;
        int coordinateSystem;
        bool trafoRequired;
    } cases[] = {
        {"&R 0 0 1000 1000 X R", "&D S=2", true, 2, true},
        {"&R 0 0 1000 1000 X A", "&D A=1 S=1", false, 1, false},
        {"&R 0 0 1000 1000", "&D S=3 X=1", false, 3, true},
    };
    for (const auto& c : cases)
    {
        VgiWriter file;
        file.Add("&V 600001 1000 2000");
        file.Add(c.system);
        file.Add(c.range);
        file.Parcel("1", 0, 0, "1");
        // All three are emptied for each case, because every case makes parcel "1" in the same
        // cadastral area and the count below expects exactly one part.
        arePar->FreeAll();
        linPar->FreeAll();
        model->FreeAll();
        auto tool = Run(WriteFile("range.VGI", file.Bytes()));
        ASSERT_EQ(tool->GetError(), 0) << c.range;
        EXPECT_EQ(tool->GetRCoord(), c.relative) << c.range;
        EXPECT_EQ(tool->GetCoordinateSystem(), c.coordinateSystem) << c.system;
        EXPECT_EQ(tool->GetTrafoRequired(), c.trafoRequired) << c.system;
        ASSERT_EQ(arePar->ElementsCount(), 1);
        // The parcel starts at 0, so its largest X is the negated first offset of the header, -(0
        // + 1000) = -1000, when coordinates are relative. Absolute ones ignore the offsets and
        // give 0; taking the second offset by mistake would give -2000.
        EXPECT_NEAR(static_cast<TRectEntity*>(arePar->Get(0))->GetMaxX(), c.relative ? -1000 : 0, 1e-6) << c.range;
    }
}

TEST_F(TCreateParcelModelFromDKMTest, TwoNLRowsCutAHoleAndReturnToTheOuterRing)
{
    VgiWriter file;
    file.Add("&V 600001 0 0");
    file.Add("&O KLADPAR 1");
    file.Add("&A PARCIS=9");
    file.Add("&L P 0 0 T=1");
    file.Add("L 0 100");
    file.Add("L 100 100");
    // The hole comes in the middle of the outer ring, which has reached 100 100 and is still open.
    file.Square(25, 25, 50, "NL");
    // Repeats the point where the outer ring was left, so the following rows carry on that ring to
    // 100 0 and 0 0 and do not become another hole.
    file.Add("NL 100 100");
    file.Add("L 100 0");
    file.Add("L 0 0");
    file.Add("&T 10 10 \"9\" K=1");
    auto tool = Run(WriteFile("hole.vgi", file.Bytes()));
    ASSERT_EQ(tool->GetError(), 0);
    ASSERT_EQ(arePar->ElementsCount(), 1);
    auto* part = static_cast<Tgis_ParcelaCast*>(arePar->Get(0));
    auto* area = dynamic_cast<TAreaElement*>(part->GetGeometry());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetHoles(), nullptr);
    EXPECT_EQ(area->GetHoles()->ElementsCount(), 1);
    EXPECT_NEAR(part->GetPlocha(), 10000 - 2500, 0.01);
    // The two NL rows break the border into three lines: the outer ring up to 100 100, the hole,
    // and the rest of the outer ring.
    EXPECT_EQ(linPar->ElementsCount(), 3);
}

TEST_F(TCreateParcelModelFromDKMTest, ATextBeforeTheLinesLeavesThePartWithoutThemAndSaysSo)
{
    VgiWriter file;
    file.Add("&V 600001 0 0");
    file.Add("&O KLADPAR 1");
    file.Add("&A PARCIS=31.2");
    file.Add("&T 50 50 \"31/2\" K=1");
    // The same records as in a regular object, only in another order: the part is still made, but
    // the lines that follow the text do not reach the line layer.
    file.Square(0, 0, 100);
    auto tool = Run(WriteFile("late.vgi", file.Bytes()));
    ASSERT_EQ(tool->GetError(), 0);
    ASSERT_EQ(arePar->ElementsCount(), 1);
    EXPECT_EQ(linPar->ElementsCount(), 0);
    // Looks only for the parcel number in the protocol, so the message may be reworded as long as
    // it still names the parcel.
    bool named = false;
    for (const std::string& line : mainTool->Protocol())
        named = named || line.find("31/2") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(mainTool->Protocol());
}

TEST_F(TCreateParcelModelFromDKMTest, SectionedFilesNameParcelsFromTextsInAreas)
{
    auto tool = Run(WriteFile("dkm.txt", VgiWriter::Sectioned().Bytes()));
    ASSERT_EQ(tool->GetError(), 0) << testing::PrintToString(notifier->Texts());
    EXPECT_FALSE(tool->GetVGI());
    EXPECT_EQ(linPar->ElementsCount(), 5);
    // The name outside every area only counts.
    EXPECT_EQ(tool->GetTXErr(), 1);
    const auto parts = PartsByParcel();
    ASSERT_EQ(parts.size(), 2u) << testing::PrintToString(notifier->Texts());
    ASSERT_TRUE(parts.count("-15"));
    ASSERT_TRUE(parts.count("7/2"));
    EXPECT_NEAR(parts.at("-15")->GetPlocha(), 10000, 0.01);
    EXPECT_NE(model->FindKatastr(600002), nullptr);
    // Windows-1250 texts arrive as UTF-8.
    EXPECT_EQ(static_cast<TtmpText*>(tool->GetTexts()->Get(2))->GetText(), "Hůrka");
}

TEST_F(TCreateParcelModelFromDKMTest, TestModeOnlyPlacesTheLines)
{
    auto tool = Run(WriteFile("dkm.txt", VgiWriter::Sectioned().Bytes()), "", true);
    ASSERT_EQ(tool->GetError(), 0);
    // As many lines as the full run of the same file gives, while the parts and the model stay
    // empty.
    EXPECT_EQ(linPar->ElementsCount(), 5);
    EXPECT_EQ(arePar->ElementsCount(), 0);
    EXPECT_EQ(model->ElementsCount(), 0);
}

TEST_F(TCreateParcelModelFromDKMTest, TheSecondFileAddsToTheSameModel)
{
    VgiWriter second;
    second.Add("&V 600001 0 0");
    second.Parcel("40", 500, 500, "40");
    auto tool = Run(WriteFile("a.vgi", VgiWriter::TwoParcels().Bytes()), WriteFile("b.vgi", second.Bytes()));
    ASSERT_EQ(tool->GetError(), 0);
    // The size counts names, so "40" has to differ from the "123/4" and "15" of the first file for
    // the sum 2 + 1 to show.
    EXPECT_EQ(PartsByParcel().size(), 3u);
}

TEST_F(TCreateParcelModelFromDKMTest, MissingFilesAndParametersStopWithTheirMessages)
{
    const std::string present = WriteFile("a.vgi", VgiWriter::TwoParcels().Bytes());
    // The first file is good and only the second is missing, yet the model must stay empty: one
    // missing file stops the whole load.
    auto tool = Run(present, folder / "none.vgi");
    EXPECT_EQ(tool->GetError(), 1);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Soubor " + (folder / "none.vgi") + " neexistuje .. KONEC!");
    EXPECT_EQ(model->ElementsCount(), 0);

    // Built by hand because Run sets every parameter. Here ARE_PAR alone is left out, and the
    // message covers either layer.
    auto noLayer = kernel::MakeElement<TCreateParcelModelFromDKM>();
    noLayer->SetParcelModel(model.get());
    noLayer->SetLIN_PAR(linPar.get());
    noLayer->SetFileName(present);
    noLayer->DoIt();
    EXPECT_EQ(noLayer->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(), "Povinný parametr ARE_PAR nebo LIN_PAR  chybí, operace končí");

    // Both the model and the layers are missing here, and the message names the model: that check
    // comes before the one for the layers.
    auto noModel = kernel::MakeElement<TCreateParcelModelFromDKM>();
    noModel->SetFileName(present);
    noModel->DoIt();
    EXPECT_EQ(noModel->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(), "Model parcel chybí nebo není modelem parcel, operace končí");
    EXPECT_EQ(linPar->ElementsCount(), 0);
}

} // namespace

TEST_F(TCreateParcelModelFromDKMTest, AReadErrorInTheSecondFileLeavesTheModelAsItWas)
{
    // The earlier load uses another cadastral area, 600002, so the test can tell what must survive
    // from what must go: 600001 may exist only through the failed load.
    VgiWriter earlier;
    earlier.Add("&V 600002 0 0");
    earlier.Parcel("7", 900, 900, "7");
    ASSERT_EQ(Run(WriteFile("earlier.vgi", earlier.Bytes()))->GetError(), 0);
    const std::multiset<std::string> before = ModelContents();
    ASSERT_EQ(PartsByParcel().size(), 1u);
    const int lines = linPar->ElementsCount();

    // The first file's parcels are made, then the second file fails: the load is taken back whole.
    auto tool = Run(WriteFile("a.vgi", VgiWriter::TwoParcels().Bytes()), kUnreadableFile);
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(), "při načítání souboru nastala neznámá katastrofa, operace končí!");
    EXPECT_EQ(ModelContents(), before) << "no empty parcel or area of the failed load stays";
    EXPECT_EQ(model->FindKatastr(600001), nullptr);
    EXPECT_EQ(PartsByParcel().size(), 1u);
    EXPECT_EQ(linPar->ElementsCount(), lines);
}

TEST_F(TCreateParcelModelFromDKMTest, AFileWithoutARecordIsRefusedAndTheModelStaysAsItWas)
{
    ASSERT_EQ(Run(WriteFile("earlier.vgi", VgiWriter::TwoParcels().Bytes()))->GetError(), 0);
    const std::multiset<std::string> before = ModelContents();

    // A letter, and a second file that is one, after a good first file: each is refused by name, nothing stays.
    const std::string letter = WriteFile("dopis.vgi", "Toto je dopis,\r\nne výkres.\r\n");
    // Both pairs are spelled with std::string, since the braced list needs elements of one type.
    // The whole list is built before the first round, so a.vgi is already written when the letter
    // is tried alone.
    for (const auto& [first, second] : {std::pair{letter, std::string()},
                                        std::pair{WriteFile("a.vgi", VgiWriter::TwoParcels().Bytes()), letter}})
    {
        auto tool = Run(first, second);
        EXPECT_EQ(tool->GetError(), 1);
        EXPECT_EQ(notifier->Texts().back(),
                  "Soubor " + letter + " neobsahuje data výměnného formátu grafických informací (VGI): nemá jediný "
                                       "záznam \"&\". Model parcel zůstal beze změny.");
        EXPECT_EQ(ModelContents(), before);
    }
}
