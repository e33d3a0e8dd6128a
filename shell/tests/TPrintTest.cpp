/*
 * Runs ::TPrint against a printer that writes PDF files and checks what comes out. The fixture
 * builds a chain: content goes into an envelope, the envelope is the input of an interpret drawing
 * on a screen device, and that interpret is the input of the print. A test sets the file name and
 * options, calls DoIt, then reads the PDF back through poppler or checks the error code and the
 * texts the notifier recorded. Several tests also check that the interpret gets back its screen
 * device, input and mode, on failure too. Messages to the window, and the end of the progress
 * dialog, are seen after a pump.
 */
#include "shell/TPrint.h"

#include "testsupport/interpret/SheetFixtures.h"
#include "testsupport/mapdoc/PrintTestFixtures.h"

#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "graphics/TText.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "shell/TPrintDialogTool.h"
#include "shell/TPrnDlg.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/PdfTools.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace print_tests {

using fixtures::NewDesktop;

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of QRgb, so a rendered pixel goes
// through device::FromQRgb before it is compared with these.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kBlue = 0xFF0000;

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body,
// before any setup; inside a helper it would leave the helper and the test would go on.
#define REQUIRE_POPPLER()                                                                                              \
    if (!testsupport::HasTool("pdfinfo") || !testsupport::HasTool("pdftoppm"))                                         \
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftoppm) not installed"

/**
 * A graphic window's drawing: a screen device of 200 × 100 pixels and an interpret owned by a window that records
 * what reaches it. The interpret's Input is an envelope holding what the window shows.
 */
class TPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapDoc_Initialize();
        printPath = printer.File("tisk.pdf");
    }
    void TearDown() override
    {
        // A test may end with the dialog tool still alive. It is freed here, while print and the
        // recording main tool still exist, because the fixture's members are destroyed after
        // TearDown.
        if (TPrintDialogTool* dialog = print->GetDialog())
            kernel::Free(dialog);
    }

    /// The window's universal interpret with the default script, drawing the envelope on the screen.
    TInterpret* UniversalInterpret()
    {
        auto* interpret = kernel::NewElement<TUniversalInterpret>();
        interpret->SetScript(CreateDefaultInterpretScript(false));
        return Adopt(interpret);
    }
    /// A probe interpret on the envelope: `onProcess` sees the device it draws on.
    fixtures::TProbeInterpret* ProbeInterpret()
    {
        auto* interpret = kernel::NewElement<fixtures::TProbeInterpret>();
        Adopt(interpret);
        return interpret;
    }
    template <class T> T* Adopt(T* interpret)
    {
        // The window takes the interpret as its element, so callers get a plain pointer they must
        // not free. Device and input are set before the interpret is handed to print; a test that
        // wants one of them missing changes it afterwards.
        window->AddElement(interpret);
        interpret->SetDevice(screen.device.get());
        interpret->SetInput(envelope.get());
        print->SetInput(interpret);
        return interpret;
    }
    bool WindowHeard(int code) const
    {
        // The codes are held in a local so that begin and end belong to the same vector.
        const std::vector<int> codes = window->Codes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    /// The progress window the print left open closes once the printer has finished.
    void LetTheDialogClose()
    {
        // The tool can outlive its form, so both are checked. The tick lets the form close, then
        // Qt's events run, and the pump at the end handles the messages through which the tool
        // itself goes.
        if (TPrintDialogTool* dialog = print->GetDialog())
            if (TPrnDlg* form = dialog->GetForm())
                form->TimerTick();
        QCoreApplication::processEvents();
        mainTool.Pump();
    }

    // Members are destroyed in reverse order: print goes first, then the envelope, the window and
    // the screen it was connected to, and the printer last. Keep that order when adding a member.
    fixtures::ScopedA4Printer printer;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    fixtures::ScopedPrintServices services;
    fixtures::Sheet screen{1000.0, {0.2, 0.125}};
    kernel::ElementPtr<TRecordingMainTool> window = kernel::MakeElement<TRecordingMainTool>();
    kernel::ElementPtr<TRectEntity> envelope = kernel::MakeElement<TRectEntity>();
    // The leading :: is needed because inside this fixture the plain name TPrint means the fixture
    // itself.
    kernel::ElementPtr<::TPrint> print = kernel::MakeElement<::TPrint>();
    std::string printPath;
};

/// The share of pixels of a colour in a rectangle of the image.
double Share(const QImage& image, QRect area, graphics::Color color)
{
    // A pixel counts on an exact match, so blended edge pixels are misses. The area must be
    // non-empty, as its size is the divisor, and must lie inside the image. QRect::bottom and
    // right are inclusive, hence the <= in both loops.
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += device::FromQRgb(image.pixel(x, y)) == color;
    return static_cast<double>(hits) / (area.width() * area.height());
}

} // namespace

TEST_F(TPrint, DesktopOfTwoPagesPrintsSilentlyToAPdfOfTwoA4Pages)
{
    REQUIRE_POPPLER();
    // The desktop is 0.4 m wide and an A4 page 0.21 m, so two pages are needed. Together they
    // cover 0.42 m, which leaves 0.01 m over on either side; in height 0.297 − 0.25 leaves 0.0235
    // m above and below.
    TDesktop* desktop = NewDesktop(0.4, 0.25);
    envelope->AddElement(desktop);
    fixtures::Filled({0.05, 0.10, 0.15, 0.15}, kRed, desktop);
    fixtures::Filled({0.25, 0.10, 0.35, 0.15}, kBlue, desktop);
    // The labels span 0.05 to 0.17 m and 0.25 to 0.37 m, so neither crosses the page boundary at
    // 0.2 m and each text must appear whole on one page.
    for (const auto& [text, left] : {std::pair<const char*, double>{"Levá polovina", 0.05}, {"Pravá polovina", 0.25}})
    {
        auto* label = kernel::NewElement<TText>();
        label->SetText(text);
        label->SetByDoubleRect({left, 0.17, left + 0.12, 0.18});
        desktop->AddElement(label);
    }
    TInterpret* interpret = UniversalInterpret();
    print->SetFileName(printPath);
    print->SetSilent(true);
    print->DoIt();
    // DoIt switches the interpret to the printer for the job; once it returns, the printer must be
    // idle and the interpret back on the screen and out of output mode.
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_EQ(interpret->GetDevice(), screen.device.get());
    EXPECT_FALSE(interpret->ProcessOutput());
    mainTool.Pump();
    EXPECT_TRUE(WindowHeard(18));
    EXPECT_TRUE(notifier->Texts().empty());

    auto info = testsupport::PdfInfo(printPath);
    EXPECT_EQ(info["Pages"], "2");
    EXPECT_NE(info["Page size"].find("(A4)"), std::string::npos) << info["Page size"];
    // At 50 dpi an A4 page is 413 × 585 pixels. The pages are centred on the desktop: the first shows the sheet
    // from x = −0.01 m, the second from x = 0.2 m, both from y = 0.2735 m down.
    const double pixelsPerMetre = 50 / 0.0254;
    // Samples the inside of a mark, given the mark's left edge on its page. The red mark starts at
    // 0.05 m, which is 0.06 m from the first page's edge, and is 0.1 m wide; the sample runs from
    // 0.07 to 0.15 m. Vertically the mark lies 0.1235 to 0.1735 m down and the sample 0.13 to 0.16
    // m, so rounding to pixels cannot reach an edge.
    const auto marks = [&](double left) {
        return QRect(static_cast<int>((left + 0.01) * pixelsPerMetre), static_cast<int>(0.13 * pixelsPerMetre),
                     static_cast<int>(0.08 * pixelsPerMetre), static_cast<int>(0.03 * pixelsPerMetre));
    };
    const QImage first = testsupport::RenderPdfPage(printPath, 1, 50);
    const QImage second = testsupport::RenderPdfPage(printPath, 2, 50);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_GT(Share(first, marks(0.06), kRed), 0.95) << "the red mark on the left half";
    EXPECT_GT(Share(second, marks(0.05), kBlue), 0.95) << "the blue mark on the right half";
    // The first page ends at x = 0.2 m and the blue mark starts at 0.25 m, so a single pixel of
    // the other colour would mean that the split is wrong.
    EXPECT_EQ(Share(first, first.rect(), kBlue), 0.0);
    EXPECT_EQ(Share(second, second.rect(), kRed), 0.0);
    // Each half's text, read back from its page by poppler's text extraction.
    const auto pageText = [&](int page) {
        // Equal -f and -l limit pdftotext to one page, and the final "-" sends the text to
        // standard output, from where RunTool returns it.
        int exitCode = -1;
        const std::string number = std::to_string(page);
        return testsupport::RunTool("pdftotext", {"-f", number, "-l", number, printPath, "-"}, exitCode);
    };
    const std::string firstText = pageText(1);
    const std::string secondText = pageText(2);
    EXPECT_NE(firstText.find("Levá polovina"), std::string::npos) << firstText;
    EXPECT_EQ(firstText.find("Pravá"), std::string::npos) << firstText;
    EXPECT_NE(secondText.find("Pravá polovina"), std::string::npos) << secondText;
    EXPECT_EQ(secondText.find("Levá"), std::string::npos) << secondText;

    LetTheDialogClose();
    EXPECT_EQ(print->GetDialog(), nullptr);
    EXPECT_TRUE(notifier->Texts().empty()) << "a silent print ends without a message";
}

TEST_F(TPrint, NothingWhileThePrinterStillPrints)
{
    UniversalInterpret();
    // The running job has a file of its own, so a file at printPath could come only from the print
    // under test. The page number staying at 1 shows that the running job was not disturbed
    // either.
    printer->SetOutputFile(printer.File("jiny.pdf"));
    printer->BeginDoc();
    print->SetFileName(printPath);
    print->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Dosud se tiskne"}));
    EXPECT_EQ(print->GetError(), ::TPrint::kPrintBusy);
    EXPECT_EQ(printer->GetPageNumber(), 1);
    printer->EndDoc();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(printPath)));
}

TEST_F(TPrint, AnInterpretWithoutDeviceIsRefused)
{
    // Adopt has just set the screen device, so it is taken away again to reach the refusal.
    UniversalInterpret()->SetDevice(nullptr);
    print->SetFileName(printPath);
    print->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Není nastaveno zařízení interpretru"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(printPath)));
}

TEST_F(TPrint, AJobThatCannotBeginIsAPreparationProblem)
{
    TInterpret* interpret = UniversalInterpret();
    // The folder "chybi" is not created, so the printer cannot open its output and the job fails
    // at its beginning, before a page is drawn.
    print->SetFileName(printer.File("chybi/tisk.pdf"));
    print->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(notifier->Texts()[0].rfind("Problémy s přípravou tisku: ", 0), 0u) << notifier->Texts()[0];
    EXPECT_EQ(print->GetError(), ::TPrint::kPrintFailed);
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_EQ(interpret->GetDevice(), screen.device.get());
    EXPECT_FALSE(interpret->ProcessOutput());
    mainTool.Pump();
    EXPECT_TRUE(WindowHeard(18));
}

TEST_F(TPrint, AWindowWithoutDesktopPrintsOnePageAtItsCentreAndScale)
{
    REQUIRE_POPPLER();
    fixtures::TProbeInterpret* interpret = ProbeInterpret();
    std::string deviceName;
    TDoubleCoord center{};
    double scale = 0;
    bool output = false;
    // The callback runs inside DoIt, while the interpret is switched to the printer, and copies
    // out what would be restored by the time DoIt returns. If it never ran, deviceName would stay
    // empty and the test would fail.
    interpret->onProcess = [&](TDevice& device, TElement*) {
        deviceName = device.GetName();
        center = {device.GetProjection()->GetCenter_X(), device.GetProjection()->GetCenter_Y()};
        scale = device.GetProjection()->GetScale();
        output = interpret->ProcessOutput();
    };
    // The values differ from the fixture's own projection, so finding them on the printer proves
    // they were taken from the screen at the time of printing.
    screen.device->GetProjection()->ChangeProjection({700, 300}, 2500, screen.device->GetPage());
    print->SetFileName(printPath);
    print->DoIt();
    EXPECT_EQ(deviceName, "PRINTER");
    EXPECT_DOUBLE_EQ(center.X, 700);
    EXPECT_DOUBLE_EQ(center.Y, 300);
    EXPECT_DOUBLE_EQ(scale, 2500);
    EXPECT_TRUE(output);
    EXPECT_EQ(testsupport::PdfInfo(printPath)["Pages"], "1");
    EXPECT_EQ(print->GetDialog(), nullptr);
}

TEST_F(TPrint, OnlyTheListedPagesOfAMultiPageDesktop)
{
    REQUIRE_POPPLER();
    auto* pages = kernel::NewElement<TMultiPageDesktop>();
    envelope->AddElement(pages);
    // Four pages lie side by side, each 0.2 m wide with its mark 0.05 m in. For i = 1 the page
    // spans 0.2 to 0.4 m and its blue mark 0.25 to 0.35 m. Even i gives red and odd i blue, so the
    // second and fourth pages are blue.
    for (int i = 0; i < 4; ++i)
    {
        auto* page = kernel::NewElement<TDesktop>();
        page->SetByDoubleRect({0.2 * i, 0, 0.2 * i + 0.2, 0.25});
        fixtures::Filled({0.2 * i + 0.05, 0.1, 0.2 * i + 0.15, 0.15}, i % 2 ? kBlue : kRed, page);
        pages->AddElement(page);
    }
    TInterpret* interpret = UniversalInterpret();
    print->SetFileName(printPath);
    // The handler must be registered before DoIt, which does not return while the modal dialog is
    // open. The radio button is clicked first because it enables the page field.
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* form = static_cast<TPrnDlg*>(modal);
        EXPECT_TRUE(form->g_Pages->isVisibleTo(form));
        form->r_Pages->click();
        EXPECT_TRUE(form->ed_Pages->isEnabled());
        form->ed_Pages->setText("2, 4");
        form->OKBtn->click();
    });
    print->DoIt();
    EXPECT_EQ(interpret->GetInput(), envelope.get()) << "the interpret gets its input back";
    EXPECT_EQ(testsupport::PdfInfo(printPath)["Pages"], "2");
    // Pages 2 and 4 carry the blue marks.
    for (int page : {1, 2})
    {
        const QImage image = testsupport::RenderPdfPage(printPath, page, 30);
        EXPECT_GT(Share(image, image.rect(), kBlue), 0.0) << page;
        EXPECT_EQ(Share(image, image.rect(), kRed), 0.0) << page;
    }
    // The last page printed stays the actual one.
    EXPECT_EQ(pages->GetActualNumber(), 4);
    LetTheDialogClose();
    EXPECT_EQ(notifier->Texts().size(), 1u) << "the end of the print is told";
}

TEST_F(TPrint, ASheetMissingObjectsTheDrawingCouldNotDrawIsPrintedButSaidToBeIncomplete)
{
    // The drawing leaves out what it cannot draw and counts it on the device (an area whose rings fail, a label
    // that cannot be written): the job goes out with the rest, and the print says what it lacks.
    fixtures::TProbeInterpret* interpret = ProbeInterpret();
    // Two notes on one printed page give the 2 in the expected text. The message appears although
    // the print is silent: silence covers success, not a sheet with gaps.
    interpret->onProcess = [](TDevice& device, TElement*) {
        device.NoteUndrawn();
        device.NoteUndrawn();
    };
    print->SetFileName(printPath);
    print->SetSilent(true);
    print->DoIt();
    const std::string said = "Tisk není úplný: 2 objektů nebo jejich částí se nepodařilo vykreslit, na výtisku chybí.";
    EXPECT_EQ(print->GetError(), ::TPrint::kPrintIncomplete);
    EXPECT_EQ(print->GetErrorText(), said);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{said});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(printPath))) << "the rest of the sheet is kept";
    EXPECT_EQ(screen.device->GetUndrawnCount(), 0) << "counted on the printer, not on the window's device";

    // The next print that draws everything answers 0 again.
    notifier->Clear();
    // The same print object is used again with its file name and silent setting kept, so the 0 and
    // the empty text show that DoIt clears the previous result.
    interpret->onProcess = [](TDevice&, TElement*) {};
    print->DoIt();
    EXPECT_EQ(print->GetError(), 0);
    EXPECT_EQ(print->GetErrorText(), "");
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TPrint, AFailingPageAbortsAMultiPagePrint)
{
    auto* pages = kernel::NewElement<TMultiPageDesktop>();
    envelope->AddElement(pages);
    for (int i = 0; i < 3; ++i)
    {
        auto* page = kernel::NewElement<TDesktop>();
        page->SetByDoubleRect({0.2 * i, 0, 0.2 * i + 0.2, 0.25});
        pages->AddElement(page);
    }
    fixtures::TProbeInterpret* interpret = ProbeInterpret();
    TDesktop* failing = pages->Page(2);
    // The interpret is handed the pages one at a time, so comparing the element picks out one page
    // and lets the others draw. The exception's text must come back after the "Problémy s tiskem:
    // " prefix.
    interpret->onProcess = [failing](TDevice&, TElement* element) {
        if (element == failing)
            throw std::runtime_error("stránka nejde vykreslit");
    };
    print->SetFileName(printPath);
    print->SetSilent(true);
    print->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Problémy s tiskem: stránka nejde vykreslit"}));
    EXPECT_EQ(print->GetError(), ::TPrint::kPrintFailed) << "an aborted job is no print";
    EXPECT_FALSE(printer->GetPrinting());
    // Unlike an incomplete sheet, whose file is kept, an exception during drawing leaves no file
    // behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(printPath))) << "the job is aborted";
    EXPECT_EQ(interpret->GetInput(), envelope.get());
    EXPECT_EQ(interpret->GetDevice(), screen.device.get());
    EXPECT_FALSE(interpret->ProcessOutput());
    mainTool.Pump();
    EXPECT_TRUE(WindowHeard(18));
    LetTheDialogClose();
}

TEST_F(TPrint, ACancelledDialogPrintsNothing)
{
    envelope->AddElement(NewDesktop(0.4, 0.25));
    TInterpret* interpret = UniversalInterpret();
    print->SetFileName(printPath);
    // Cancel closes the dialog before a job begins, so there is no file and no message. The window
    // still hears code 18, as after a real print, and the dialog tool goes with the pump alone,
    // without a timer tick.
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<TPrnDlg*>(modal)->CancelBtn->click(); });
    print->DoIt();
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(printPath)));
    EXPECT_TRUE(notifier->Texts().empty());
    EXPECT_EQ(interpret->GetDevice(), screen.device.get());
    mainTool.Pump();
    EXPECT_EQ(print->GetDialog(), nullptr);
    EXPECT_TRUE(WindowHeard(18));
}

/// The print of a map sheet on paper of the sheet's own size.
using PaperFromSheet = TPrint;

TEST_F(PaperFromSheet, AnA3SheetPrintsOnOneA3PageCornerToCornerAndThePrinterKeepsItsA4)
{
    REQUIRE_POPPLER();
    // 0.42 × 0.297 m is A3 on its side. In points that is 0.42 / 0.0254 × 72 = 1190.6 by 841.9,
    // which pdfinfo reports as 1191 x 842.
    TDesktop* desktop = NewDesktop(0.42, 0.297);
    envelope->AddElement(desktop);
    // Marks in two opposite corners: on a page of the sheet's size both are where the sheet has them.
    fixtures::Filled({0.0, 0.0, 0.03, 0.02}, kRed, desktop);
    fixtures::Filled({0.39, 0.277, 0.42, 0.297}, kBlue, desktop);
    UniversalInterpret();
    print->SetFileName(printPath);
    print->SetSilent(true);
    print->SetPaperFromSheet(true);
    print->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());

    auto info = testsupport::PdfInfo(printPath);
    EXPECT_EQ(info["Pages"], "1");
    // The start of the text is compared because pdfinfo may add a paper name after the size.
    EXPECT_EQ(info["Page size"].rfind("1191 x 842 pts", 0), 0u) << info["Page size"];
    // At 50 dpi the page is 827 × 585 pixels; 1 cm is about 20 pixels.
    const QImage page = testsupport::RenderPdfPage(printPath, 1, 50);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 827, 1);
    const double pixelsPerMetre = 50 / 0.0254;
    const auto px = [&](double metres) { return static_cast<int>(metres * pixelsPerMetre); };
    // Sheet y grows upwards while image y grows downwards, so the red mark at the sheet's origin
    // is at the bottom left and the blue one at the top right. Each sample keeps 3 mm inside its
    // 30 × 20 mm mark: for red, 3 to 27 mm across and 3 to 17 mm above the bottom edge.
    EXPECT_GT(Share(page, QRect(px(0.003), page.height() - px(0.017), px(0.024), px(0.014)), kRed), 0.95);
    EXPECT_GT(Share(page, QRect(page.width() - px(0.027), px(0.003), px(0.024), px(0.014)), kBlue), 0.95);
    EXPECT_EQ(printer->GetQPrinter().pageLayout().pageSize().id(), QPageSize::A4) << "the paper comes back";
    LetTheDialogClose();
}

TEST_F(PaperFromSheet, WithoutASheetThePrintKeepsThePrintersPaper)
{
    REQUIRE_POPPLER();
    UniversalInterpret();
    print->SetFileName(printPath);
    // The option is on but the envelope holds no desktop to take a size from, so the fixture
    // printer's A4 stays.
    print->SetPaperFromSheet(true);
    print->DoIt();
    EXPECT_NE(testsupport::PdfInfo(printPath)["Page size"].find("(A4)"), std::string::npos);
}

/// The progress window of a desktop print.
using PrintProgressWindow = TPrint;

TEST_F(PrintProgressWindow, ClosesWhenTheJobEndsSoThatAPrintFollowedByTheProgramsEndFreesItsTool)
{
    envelope->AddElement(NewDesktop(0.2, 0.1));
    UniversalInterpret();
    print->SetFileName(printPath);
    print->SetSilent(true);
    print->DoIt();
    // A script that prints and quits at once gives the form's timer no turn: the form must not wait for it.
    TPrintDialogTool* dialog = print->GetDialog();
    // No timer tick or pump has run since DoIt, so the form must already be gone while the tool
    // still waits for its message. The assertion stops the test here because the next line
    // dereferences the tool.
    ASSERT_NE(dialog, nullptr) << "the tool goes by its own message";
    EXPECT_EQ(dialog->GetForm(), nullptr);
    mainTool.Pump();
    EXPECT_EQ(print->GetDialog(), nullptr);
}

} // namespace print_tests
