/*
 * Checks how text blocks, plain texts, formatted blocks and labels hold their content and how
 * their interprets write it to a device. Expected output is compared in three ways: as calls
 * listed by a recording device, as pixels and font settings of a bitmap sheet, or as notes of a
 * bitmap device that logs each text before drawing it. Each test initialises the package first,
 * and those that draw on a bitmap also start the shared GUI application beforehand, because fonts
 * need it. Who owns a list or block after it is handed over differs between the classes, and
 * several tests pin that down.
 */
#include "mapdoc/interprets/FormatedText.h"
#include "mapdoc/interprets/LabelInterprets.h"
#include "mapdoc/interprets/TTextBlock.h"
#include "mapdoc/interprets/TextInterprets.h"

#include "DrawingProbes.h"
#include "testsupport/interpret/SheetFixtures.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "mapdoc/MapDocPackage.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "shell/TTextFileDevice.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using fixtures::Draw;
using fixtures::Recorder;
using fixtures::Sheet;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The list comes back without an owner. Pass it to a setter that takes it over, such as the text
// block's SetLines, or hold it in an ElementPtr where the receiver only reads or copies it.
TStringListElement* ListOf(const std::vector<std::string>& lines)
{
    auto* list = NewElement<TStringListElement>();
    for (const std::string& line : lines)
        list->AddString(line);
    return list;
}

std::vector<std::string> LinesOf(TTextBlock& block)
{
    std::vector<std::string> lines;
    for (int i = 0; i < block.GetLinesCount(); ++i)
        lines.push_back(block.GetLine(i));
    return lines;
}

/// Whether any pixel of the sheet is not white.
bool AnythingDrawn(const Sheet& sheet)
{
    // The bounds are those of the default sheet, 100 by 80 pixels; a sheet of another size would
    // need its own.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (sheet.Pixel(x, y) != graphics::clWhite)
                return true;
    return false;
}

/// An element whose properties are name=value entries: what label interprets read from.
kernel::ElementPtr<TStringListElement> Stand(const std::string& psk, double x, double y)
{
    auto stand = MakeElement<TStringListElement>();
    stand->SetStringByName("PSK", psk);
    // The cast drops any fraction, so 50.0 is stored as "50" where to_string on the double would
    // give "50.000000". Pass whole coordinates only.
    stand->SetStringByName("X", std::to_string(static_cast<int>(x)));
    stand->SetStringByName("Y", std::to_string(static_cast<int>(y)));
    return stand;
}

/// A bitmap device that also notes where texts go, in model units and in pixels.
class TTextNotingDevice : public TBitmapDevice
{
public:
    QUORDA_ELEMENT_CLASS(TTextNotingDevice)

    void TextOut(double x, double y, const std::string& text) override
    {
        // Model coordinates are doubles and so are noted with six decimals, as in "30.000000",
        // while the pixel coordinates of TextOutDevice are noted as plain integers. Expected
        // strings must follow the same form.
        notes.push_back("TextOut(" + std::to_string(x) + ", " + std::to_string(y) + ", " + text + ")");
        TBitmapDevice::TextOut(x, y, text);
    }
    void TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text) override
    {
        notes.push_back("TextOutDevice(" + std::to_string(x) + ", " + std::to_string(y) + ", " + text + ")");
        TBitmapDevice::TextOutDevice(x, y, text);
    }

    std::vector<std::string> notes;
};

/// The noting device on a white bitmap of 100 × 80 pixels at scale 1000 around (50, 40).
struct NotingSheet
{
    NotingSheet() : bitmap(100, 80)
    {
        // The device already exists here, since member initialisers run before the constructor's
        // body. The resolution is set before ChangeProjection, which is handed the page.
        // Resolution 1000 at scale 1000 makes one model unit one pixel, so (50, 40) is the middle
        // of the bitmap.
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({50, 40}, 1000.0, device->GetPage());
        device->Reset();
    }
    // Declared before the device so that it is destroyed after it: the device holds a plain
    // pointer to this bitmap.
    device::Bitmap bitmap;
    kernel::ElementPtr<TTextNotingDevice> device = MakeElement<TTextNotingDevice>();
};

/// A block of two paragraphs "A" and "B" whose style is in pixels, for the interpret to take.
TFormatedTextBlock* TwoParagraphs(std::int32_t textSize, std::int32_t lineSize)
{
    // The block is returned without an owner; the interpret it is given to becomes responsible for
    // it.
    auto* block = NewElement<TFormatedTextBlock>();
    SetPropStringByName(block, "NewStyle", "True");
    TParagraphStyle* style = block->GetParagraphStyle();
    EXPECT_NE(style, nullptr);
    style->SetTextSize(textSize);
    style->SetLineSize(lineSize);
    // Naming the next paragraph adds it and makes it the actual one, so the text set right after
    // goes into that paragraph. The name must therefore come before its text.
    block->SetNextParagraphName("P1");
    block->GetActualParagraph()->SetText("A");
    block->SetNextParagraphName("P2");
    block->GetActualParagraph()->SetText("B");
    return block;
}

} // namespace

// Stands at global scope although the class is in the unnamed namespace, whose names stay visible
// through the rest of the file. It completes the class macro used inside TTextNotingDevice.
QUORDA_DEFINE_ELEMENT_CLASS(TTextNotingDevice, TBitmapDevice);

// --- Text blocks ---

TEST(TTextBlock, OwnsItsLinesAndStartsWithTheUsualHeights)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TTextBlock"));
    auto* block = dynamic_cast<TTextBlock*>(created.get());
    ASSERT_NE(block, nullptr);
    EXPECT_DOUBLE_EQ(block->GetLineHeight(), 0.015);
    EXPECT_DOUBLE_EQ(block->GetTextHeight(), 0.01);
    EXPECT_EQ(GetPropStringByName(block, "LinesCount"), "0");
    TStringListElement* first = block->GetLines();
    EXPECT_EQ(block->GetLines(), first) << "created once";
    // The block takes this list over. Its lines keep the order given until Sorted is switched on,
    // which reorders the lines already there.
    block->SetLines(ListOf({"b", "a"}));
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"b", "a"}));
    SetPropStringByName(block, "Sorted", "True");
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"a", "b"}));
    // Sorted is still on. "č" has to fall between "c" and "d", which a comparison of bytes would
    // not give, as its UTF-8 bytes are above those of "d".
    block->SetLines(ListOf({"č", "c", "d"}));
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"c", "č", "d"})) << "a list given is sorted too";
    // Null is a valid argument and leaves a block of no lines.
    block->SetLines(nullptr);
    EXPECT_EQ(block->GetLinesCount(), 0);
}

TEST(TTextBlock, LinesPlusAddsAColumnOnlyToAListOfTheSameLength)
{
    MapDoc_Initialize();
    auto block = MakeElement<TTextBlock>();
    // The column stays with the test: LinesPlus only reads it, which is why the same list can be
    // given again further down.
    kernel::ElementPtr<TStringListElement> column(ListOf({"1", "2"}));
    block->SetLinesPlus(column.get());
    EXPECT_EQ(block->GetLinesCount(), 0) << "a block without lines stays so";
    block->SetLines(ListOf({"Smrk", "Buk"}));
    block->SetDelimiter(": ");
    kernel::ElementPtr<TStringListElement> longer(ListOf({"1", "2", "3"}));
    // Three entries against two lines: the lengths differ, so no line is touched, not even the
    // first two.
    block->SetLinesPlus(longer.get());
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"Smrk", "Buk"}));
    SetObjectPropByName(block.get(), "LinesPlus", column.get());
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"Smrk: 1", "Buk: 2"}));
}

TEST(TTextBlock, AFileNameLoadsTheLinesOfAFileThatIsThere)
{
    MapDoc_Initialize();
    testsupport::TempFolder folder;
    {
        // The inner scope closes the stream, so the text is on disk before the block reads it.
        // Binary mode keeps the \r\n exactly as written on any platform.
        std::ofstream file(folder / "legenda.txt", std::ios::binary);
        file << "Porost\r\nLouka\r\n";
    }
    auto block = MakeElement<TTextBlock>();
    block->SetFileName(folder / "legenda.txt");
    // The line ends are stripped, and the one after "Louka" does not add an empty third line.
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"Porost", "Louka"}));
    block->SetFileName(folder / "chybi.txt");
    EXPECT_EQ(block->GetFileName(), folder / "chybi.txt");
    EXPECT_EQ(LinesOf(*block), (std::vector<std::string>{"Porost", "Louka"})) << "a missing file changes nothing";
}

TEST(TTextBlock, ItsLinesAndSettingsComeBackFromAStream)
{
    MapDoc_Initialize();
    Persistence_Initialize();
    auto block = MakeElement<TTextBlock>();
    block->SetByDoubleRect({0.01, 0.02, 0.1, 0.08});
    block->SetText("Legenda");
    // Differs from the starting height of 0.015, so the check after loading cannot pass on a
    // default value.
    block->SetLineHeight(0.02);
    block->SetDelimiter(" - ");
    // The empty line in the middle must survive saving and loading as a line of its own.
    block->SetLines(ListOf({"Smrk", "", "Buk"}));

    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    auto saver = MakeElement<TSave>();
    saver->SetInput(block.get());
    saver->SetFileName(folder / "blok.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(folder / "blok.mev");
    loader->DoIt();
    // The loader hands over its output, so the test has to own it.
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* read = dynamic_cast<TTextBlock*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetText(), "Legenda");
    EXPECT_DOUBLE_EQ(read->GetLineHeight(), 0.02);
    EXPECT_EQ(read->GetDelimiter(), " - ");
    EXPECT_DOUBLE_EQ(read->GetMaxY(), 0.08);
    EXPECT_EQ(LinesOf(*read), (std::vector<std::string>{"Smrk", "", "Buk"}));
}

TEST(TTextBlock, TheInterpretWritesOnlyTheLinesThatStartInsideTheBox)
{
    MapDoc_Initialize();
    auto block = MakeElement<TTextBlock>();
    block->SetByDoubleRect({10, 40, 50, 60});
    block->SetLineHeight(8);
    block->SetLines(ListOf({"1", "2", "3", "4", "5"}));
    auto interpret = MakeElement<TTextBlockInterpret>();
    auto device = Recorder();
    Draw(*interpret, *device, block.get());
    // Lines start at the top edge and step down by the line height: 60, 52, 44. The fourth would
    // start at 36, below the bottom edge of 40. The third is written although its 8 units reach
    // past that edge, because only the start counts.
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{"TextOut(10, 60, \"1\")", "TextOut(10, 52, \"2\")", "TextOut(10, 44, \"3\")"}));
    block->SetLineHeight(12);
    // A new recorder starts with an empty list, so the calls of the first drawing do not mix with
    // these. At height 12 the starts are 60 and 48, and 36 is out again.
    device = Recorder();
    Draw(*interpret, *device, block.get());
    EXPECT_EQ(device->Drawing(), (std::vector<std::string>{"TextOut(10, 60, \"1\")", "TextOut(10, 48, \"2\")"}));
}

// --- Plain texts ---

TEST(TTextBlock, APlainTextUnderTwoPixelsIsLeftOffACanvasButListedElsewhere)
{
    MapDoc_Initialize();
    testsupport::SharedGuiApplication(); // fonts
    auto text = MakeElement<TText>();
    text->SetText("Mapa");
    // The box is 1.5 units high, which is 1.5 pixels on the sheet and so under the limit of two.
    // The recorder is no canvas, so there the text is still written, at the left and top of its
    // box.
    text->SetByDoubleRect({10, 40, 60, 41.5});
    auto interpret = MakeElement<TTextInterpret>();
    Sheet sheet;
    Draw(*interpret, *sheet.device, text.get());
    EXPECT_FALSE(AnythingDrawn(sheet));
    auto device = Recorder();
    Draw(*interpret, *device, text.get());
    EXPECT_EQ(device->Drawing(), std::vector<std::string>{"TextOut(10, 41.5, \"Mapa\")"});

    text->SetByDoubleRect({10, 40, 60, 52});
    Draw(*interpret, *sheet.device, text.get());
    EXPECT_TRUE(AnythingDrawn(sheet));
    // The font takes its size from the box: 52 - 40 = 12 units, one pixel each, stored with a
    // minus sign.
    EXPECT_EQ(sheet.device->GetFont()->height, -12);
}

TEST(TTextBlock, TheTextDeviceInterpretListsNamesOnTextFileDevicesOnly)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TTextDeviceInterpret>();
    auto text = MakeElement<TText>();
    text->SetName("Nadpis");
    auto device = Recorder();
    Draw(*interpret, *device, text.get());
    EXPECT_TRUE(device->Drawing().empty()) << "a device that is no text-file device";

    // The shell registers its text-file device when it starts; this library only knows it by that name.
    if (!GetMevraClass("TTextFileDevice"))
        RegisterMevraClass(TTextFileDevice::StaticClass());
    testsupport::TempFolder folder;
    auto listing = MakeElement<TTextFileDevice>();
    listing->SetFileName(folder / "vypis.txt");
    Draw(*interpret, *listing, text.get());
    // Closing comes before the file is read back, so that the whole listing is in it.
    listing->Close();
    std::ifstream file(folder / "vypis.txt", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "TDI: Nadpis\r\n");
}

// --- Formatted text blocks ---

TEST(TFormatedTextBlock, ParagraphsTextsAndStylesAreBuiltAsScriptsBuildThem)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TFormatedTextBlock"));
    auto* block = dynamic_cast<TFormatedTextBlock*>(created.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetParagraphStyle(), nullptr);
    SetPropStringByName(block, "NewStyle", "True");
    TParagraphStyle* style = block->GetParagraphStyle();
    ASSERT_NE(style, nullptr);
    // Writing True acts as a command rather than a setting: a second write builds a new style in
    // place of the first. Pointers to the earlier style, such as `style` here, must not be used
    // afterwards.
    SetPropStringByName(block, "NewStyle", "True");
    EXPECT_NE(block->GetParagraphStyle(), nullptr);
    EXPECT_EQ(block->ElementsCount(), 1) << "the old style is freed";

    SetPropStringByName(block, "NextParagraphName", "Hlavicka");
    TParagraph* paragraph = block->GetActualParagraph();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->GetName(), "Hlavicka");
    // NextTextName adds a text of that name to the paragraph, and NextText then adds the given
    // one, which makes the two children counted below.
    SetPropStringByName(paragraph, "NextTextName", "Nadpis");
    auto* variable = NewElement<TVariableText>();
    SetObjectPropByName(paragraph, "NextText", variable);
    EXPECT_EQ(paragraph->ElementsCount(), 2);
    // The new paragraph becomes the actual one, so the search that follows really has to move back
    // to "Hlavicka".
    SetPropStringByName(block, "NextParagraphName", "Dalsi");
    SetPropStringByName(block, "FindParagraphName", "Hlavicka");
    EXPECT_EQ(block->GetActualParagraph(), paragraph);
    // A name that is not found leaves no actual paragraph at all, not the previous one. Callers
    // must check for null before they use it.
    SetPropStringByName(block, "FindParagraphName", "Nic");
    EXPECT_EQ(block->GetActualParagraph(), nullptr);

    // A plain text has no style of its own and ignores one given.
    auto plain = MakeElement<TPlainText>();
    auto given = MakeElement<TTextStyle>();
    plain->SetTextStyle(given.get());
    // Neither handing over a style nor asking for a new one may give the plain text a style or a
    // child.
    plain->SetNewStyle(true);
    EXPECT_EQ(plain->GetTextStyle(), nullptr);
    EXPECT_EQ(plain->ElementsCount(), 0);
}

TEST(TFormatedTextBlock, APlainTextBlockCopiesAndLoadsItsLines)
{
    MapDoc_Initialize();
    testsupport::TempFolder folder;
    {
        std::ofstream file(folder / "radky.txt", std::ios::binary);
        file << "jedna\r\ndva\r\n";
    }
    auto block = MakeElement<TPlainTextBlock>();
    // Unlike the text block above, this class copies the list, so the test keeps ownership and the
    // two pointers must differ.
    kernel::ElementPtr<TStringListElement> given(ListOf({"x"}));
    block->SetLines(given.get());
    EXPECT_NE(block->GetLines(), given.get());
    EXPECT_EQ(block->GetLines()->CreateStringList(), std::vector<std::string>{"x"});
    // Loading replaces the copied line "x" instead of adding to it.
    block->SetFileName(folder / "radky.txt");
    EXPECT_EQ(block->GetLines()->CreateStringList(), (std::vector<std::string>{"jedna", "dva"}));
}

// --- Labels ---

TEST(TGeneralTextInterpret, LabelsAreMadeOfLiteralsAndPropertiesEachFollowedByABlank)
{
    MapDoc_Initialize();
    struct Case
    {
        const char* propText;
        const char* label;
    };
    // Commas separate the parts, except inside quotes, and a doubled quote in a literal stands for
    // one. A blank before a property name is skipped. A property the element lacks gives an empty
    // text, of which only the trailing blank remains.
    const Case cases[] = {
        {"'Por.',PSK", "Por. 12a "},  {"PSK", "12a "}, {"'it''s'", "it's "},
        {"'a, b', PSK", "a, b 12a "}, {"Chybi", " "},
    };
    auto interpret = MakeElement<TGeneralTextInterpret>();
    auto stand = Stand("12a", 50, 40);
    for (const Case& c : cases)
    {
        interpret->SetPropText(c.propText);
        EXPECT_EQ(interpret->LabelOf(stand.get()), c.label) << c.propText;
    }
}

TEST(TGeneralTextInterpret, WritesTheLabelCentredOnThePointOrAtItWithDontCenter)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TGeneralTextInterpret"));
    auto* interpret = dynamic_cast<TGeneralTextInterpret*>(created.get());
    ASSERT_NE(interpret, nullptr);
    interpret->SetProcessClassName("TStringListElement");
    interpret->SetPropText("'Por.',PSK");
    interpret->SetPropX("X");
    interpret->SetPropY("Y");
    auto stand = Stand("12a", 50, 40);
    auto device = Recorder();
    // Fixed metrics, 2 wide and 10 high per character, make the centred position computable
    // without a real font.
    device->SetTextMetrics(2, 10);
    Draw(*interpret, *device, stand.get());
    // "Por. 12a " is 9 characters of 2 pixels (model units here), 10 high.
    EXPECT_EQ(device->LinesOf("TextOut"), std::vector<std::string>{"TextOut(41, 45, \"Por. 12a \")"});
    interpret->SetDontCenter(true);
    device = Recorder();
    Draw(*interpret, *device, stand.get());
    EXPECT_EQ(device->LinesOf("TextOut"), std::vector<std::string>{"TextOut(50, 40, \"Por. 12a \")"});
}

TEST(TGeneralTextInterpret, AStandOfThreePartsIsLabelledThreeTimesAtTheReferencePointsOfItsParts)
{
    MapDoc_Initialize();
    auto object = MakeElement<TGeometryElement>();
    auto* multi = NewElement<TMultiAreaElement>();
    for (const double x : {10.0, 40.0, 70.0})
    {
        auto* part = NewElement<TAreaElement>();
        part->AddXY(x, 10);
        part->AddXY(x, 20);
        part->AddXY(x + 10, 20);
        part->AddXY(x + 10, 10);
        part->RecalculateRect();
        multi->AddElement(part);
    }
    multi->RecalculateRect();
    object->SetGeometry(multi);
    auto interpret = MakeElement<TGeneralTextInterpret>();
    // PropX and PropY are left unset, so the place has to come from the geometry. Each part then
    // gets its own label at its corner (x, 10).
    interpret->SetPropText("'P'");
    interpret->SetDontCenter(true);
    auto device = Recorder();
    interpret->Reset(device.get());
    interpret->Process(object.get());
    EXPECT_EQ(
        device->LinesOf("TextOut"),
        (std::vector<std::string>{"TextOut(10, 10, \"P \")", "TextOut(40, 10, \"P \")", "TextOut(70, 10, \"P \")"}));
}

TEST(TGeneralTextInterpret, OnACanvasTheHeightIsInSheetUnitsAtTheNominalOrTheDeviceScale)
{
    MapDoc_Initialize();
    struct Case
    {
        double valHeight;
        bool absSize;
        bool drawn;
        std::int32_t fontHeight;
    };
    // The sheet shows scale 1000 and the nominal scale is 5000 until set.
    const Case cases[] = {
        {0.0, false, false, 0}, {-1.0, true, false, 0}, {0.003, false, true, -15}, {0.012, true, true, -12}};
    testsupport::SharedGuiApplication(); // fonts
    for (const Case& c : cases)
    {
        // Each case gets a fresh white sheet, as a label left from an earlier case would count as
        // drawn.
        Sheet sheet;
        auto interpret = MakeElement<TGeneralTextInterpret>();
        interpret->SetPropText("PSK");
        interpret->SetPropX("X");
        interpret->SetPropY("Y");
        interpret->SetValHeight(c.valHeight);
        interpret->SetAbsSize(c.absSize);
        interpret->SetValFont("Arial");
        interpret->SetValColor(0xFF0000);
        auto stand = Stand("1a", 50, 40);
        interpret->Reset(sheet.device.get());
        interpret->Process(stand.get());
        EXPECT_EQ(AnythingDrawn(sheet), c.drawn) << c.valHeight;
        if (!c.drawn)
            continue;
        EXPECT_EQ(sheet.device->GetFont()->height, c.fontHeight) << c.valHeight;
        EXPECT_EQ(sheet.device->GetFont()->name, "Arial");
        EXPECT_EQ(sheet.device->GetFont()->color, 0xFF0000);
    }
}

// --- Formatted text block interpret ---

TEST(TGeneralFormatedTextBlockInterpret, PixelModeStepsDownByTheLineSizeAndNeedsATextSize)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TGeneralFormatedTextBlockInterpret"));
    auto* interpret = dynamic_cast<TGeneralFormatedTextBlockInterpret*>(created.get());
    ASSERT_NE(interpret, nullptr);
    testsupport::SharedGuiApplication(); // fonts
    auto element = Stand("1", 0, 0);
    interpret->SetProcessClassName("TStringListElement");
    // Pixel positions are whole numbers rounded to the nearest: 10.4 becomes 10 and 20.6 becomes
    // 21, which shows in the notes.
    interpret->SetValX(10.4);
    interpret->SetValY(20.6);

    NotingSheet sheet;
    // A block given to the interpret, owned by nothing else, goes when another takes its place.
    interpret->SetTextBlock(TwoParagraphs(12, 14));
    Draw(*interpret, *sheet.device, element.get());
    // Pixel rows grow downwards, so the second paragraph is at 21 + 14 = 35. In model mode the
    // next line lowers Y instead.
    EXPECT_EQ(sheet.device->notes, (std::vector<std::string>{"TextOutDevice(10, 21, A)", "TextOutDevice(10, 35, B)"}));
    EXPECT_EQ(sheet.device->GetFont()->height, -12);

    NotingSheet empty;
    // A text size of 0 suppresses the whole block even though the line size is valid.
    interpret->SetTextBlock(TwoParagraphs(0, 14));
    Draw(*interpret, *empty.device, element.get());
    EXPECT_TRUE(empty.device->notes.empty());
    interpret->SetTextBlock(nullptr);
}

TEST(TGeneralFormatedTextBlockInterpret, ModelModeReadsThePlaceAndTheVariableTextsFromTheElement)
{
    MapDoc_Initialize();
    testsupport::SharedGuiApplication(); // fonts
    auto interpret = MakeElement<TGeneralFormatedTextBlockInterpret>();
    interpret->SetProcessClassName("TStringListElement");
    interpret->SetPropX("X");
    interpret->SetPropY("Y");
    TFormatedTextBlock* block = interpret->GetTextBlock();
    EXPECT_EQ(interpret->GetTextBlock(), block) << "made once and kept";
    SetPropStringByName(block, "NewStyle", "True");
    // Heights here are in sheet units. At the nominal scale 5000, 0.002 becomes 10 model units, or
    // 10 pixels on this sheet, hence the font height of -10 below.
    block->GetParagraphStyle()->SetTextHeight(0.002);
    block->GetParagraphStyle()->SetLineHeight(0.003);
    block->SetNextParagraphName("P1");
    block->GetActualParagraph()->SetText("Por.");
    auto* variable = NewElement<TVariableText>();
    // The name of a variable text is the property it reads from the element. Drawing stores the
    // value in the text itself, which is why GetText returns "12a" at the end.
    variable->SetName("PSK");
    block->GetActualParagraph()->SetNextText(variable);
    block->SetNextParagraphName("P2");
    block->GetActualParagraph()->SetText("x");

    NotingSheet sheet;
    auto stand = Stand("12a", 30, 60);
    Draw(*interpret, *sheet.device, stand.get());
    ASSERT_EQ(sheet.device->notes.size(), 3u);
    EXPECT_EQ(sheet.device->notes[0], "TextOut(30.000000, 60.000000, Por.)");
    // The X of the second text depends on how wide "Por." comes out in the font at hand, so only
    // its Y and content are compared.
    EXPECT_NE(sheet.device->notes[1].find(", 60.000000, 12a)"), std::string::npos) << sheet.device->notes[1];
    // The nominal scale 5000 makes 0.003 sheet units 15 model units.
    EXPECT_EQ(sheet.device->notes[2], "TextOut(30.000000, 45.000000, x)");
    EXPECT_EQ(sheet.device->GetFont()->height, -10);
    EXPECT_EQ(variable->GetText(), "12a");

    // A block given by its owner stays with it when another takes its place.
    auto owner = MakeElement<TOwnerEntity>();
    auto* owned = NewElement<TFormatedTextBlock>();
    owner->AddElement(owned);
    // This block already has an owner, so the interpret may only borrow it. If it freed the block
    // when the next one is set, the owner would be left with a dangling child.
    interpret->SetTextBlock(owned);
    interpret->SetTextBlock(nullptr);
    EXPECT_EQ(owner->Get(0), owned);
}
