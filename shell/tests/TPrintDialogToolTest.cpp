/*
 * Tests the print dialog tool by giving it a desktop, sending it numbered messages and looking at
 * three things it builds: the page layout it outputs, the preview desktop and the form. Most
 * messages act on the current state of the form's controls, so a test sets a control first and
 * delivers the message after. DoIt shows the form, modally unless the tool is silent. Closing the
 * form after a print frees the tool, so the fixture watches it through a reference that becomes
 * null. Lengths are in metres, while the overlap is typed in millimetres.
 */
#include "shell/TPrintDialogTool.h"

#include "testsupport/mapdoc/PrintTestFixtures.h"

#include "device/QtDrawing.h"
#include "kernel/NumberText.h"
#include "kernel/TRealIniFile.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/output/PrintDialogText.h"
#include "mapdoc/output/TPrintPages.h"
#include "shell/TPrnDlg.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace print_dialog_tool_tests {

using fixtures::A4Paper;
using fixtures::NewDesktop;

namespace {

class TPrintDialogTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is created, and the tool creates a
        // form.
        testsupport::SharedGuiApplication();
        MapDoc_Initialize();
        // Fixed here because the tests compare formatted numbers such as "2,00".
        kernel::DecimalSeparator = ',';
        tool = kernel::NewElement<::TPrintDialogTool>();
        tool->SetPrinterDevice(paper.device.get());
    }
    void TearDown() override
    {
        // The tool may already be gone, so the reference decides and not the raw pointer, which
        // would lead to a second free. The reference is null until Open or the test itself sets
        // it; without that the tool is not freed here.
        if (TElement* alive = toolRef.Get())
            kernel::Free(alive);
    }

    /// The tool given the desktop; the reference follows the tool, which may free itself.
    void Open(TDesktop* input)
    {
        toolRef = tool;
        tool->SetInput(input);
    }

    /// Delivers one message to the tool at once.
    void Deliver(int code)
    {
        // The message goes straight to the handler, so its effects can be checked as soon as
        // Deliver returns. The handled flag is dropped because the tests judge effects only.
        auto* msg = kernel::NewElement<TMevraMessage>(code, nullptr, tool, nullptr, false);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
    }

    // TearDown runs before these members are destroyed, so the tool is freed while the printer
    // device and the desktop it was given still exist.
    testsupport::ScopedRecordingMainTool mainTool;
    fixtures::ScopedPrintServices services;
    A4Paper paper;
    kernel::ElementPtr<TDesktop> desktop{NewDesktop(0.4, 0.25)};
    ::TPrintDialogTool* tool = nullptr;
    kernel::Ref<::TPrintDialogTool> toolRef;
};

} // namespace

TEST_F(TPrintDialogTool, PreviewHoldsTheLayoutAndARedFrameOfTheDesktop)
{
    Open(desktop.get());
    auto* pages = dynamic_cast<TPrintPages*>(tool->GetOutput());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetArea(), desktop.get());
    // At scale 1 the desktop is 0.4 wide and an A4 sheet 0.21, which takes two sheets across; the
    // height of 0.25 fits within 0.297.
    EXPECT_EQ(pages->PageCount(), 2);
    TDesktop* preview = tool->GetPreview();
    ASSERT_NE(preview, nullptr);
    // The tool replaces its input with the preview. The desktop it was given stays reachable as
    // the layout's area.
    EXPECT_EQ(tool->GetInput(), preview);
    ASSERT_EQ(preview->ElementsCount(), 2);
    EXPECT_EQ(preview->Get(0), pages);
    auto* frame = dynamic_cast<TDrawRectangle*>(preview->Get(1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPenColor(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(frame->GetPenWidth(), 0.002);
    EXPECT_EQ(frame->GetBrushStyle(), graphics::BrushStyle::bsClear);
    EXPECT_DOUBLE_EQ(frame->GetMaxX(), 0.4);
}

TEST_F(TPrintDialogTool, OnlyADesktopIsTaken)
{
    // Open accepts only a desktop, so the reference is set by hand; TearDown needs it to free the
    // tool.
    toolRef = tool;
    auto entity = kernel::MakeElement<TRectEntity>();
    tool->SetInput(entity.get());
    EXPECT_EQ(tool->GetInput(), nullptr);
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

TEST_F(TPrintDialogTool, RedrawShowsWhitePagesOnGrey)
{
    Open(desktop.get());
    Deliver(34);
    const QImage image = tool->GetForm()->PreviewBitmap().GetImage();
    // Qt's pixel is converted to the program's own colour order before comparing. The corner lies
    // outside the sheets, while a quarter of the width at half height falls inside the first of
    // the two pages.
    EXPECT_EQ(device::FromQRgb(image.pixel(1, 1)), 0x808080u) << "the page outside the preview is grey";
    EXPECT_EQ(device::FromQRgb(image.pixel(image.width() / 4, image.height() / 2)), graphics::clWhite);
}

TEST_F(TPrintDialogTool, FitToPageLeavesTwiceTheOverlap)
{
    Open(desktop.get());
    TPrnDlg* form = tool->GetForm();
    form->ed_Overlap->setText("5");
    // setText alone does not reach the layout; OverlapExit takes the text over, here 5 mm on each
    // side.
    ASSERT_TRUE(form->OverlapExit());
    Deliver(200);
    form->b_FitToPage->setChecked(true);
    Deliver(198);
    // The scale divides: at 2 the desktop prints as 0.2 by 0.125, which fits the 0.2 by 0.287 left
    // on the sheet. The width decides, since the height alone would ask for only about 0.87.
    auto* pages = dynamic_cast<TPrintPages*>(tool->GetOutput());
    // 0.4 / (0.21 − 0.01) = 2 against 0.25 / (0.297 − 0.01).
    EXPECT_NEAR(pages->GetPrintScale(), 2.0, 1e-9);
    EXPECT_EQ(form->ed_Scale->text().toStdString(), "2,00");
    // Released, fitting does nothing.
    form->b_FitToPage->setChecked(false);
    // The scale is moved away from 2 first, otherwise an unwanted fit would go unnoticed.
    pages->SetPrintScale(1);
    Deliver(198);
    EXPECT_DOUBLE_EQ(pages->GetPrintScale(), 1.0);
}

TEST_F(TPrintDialogTool, ScaleAndOverlapFieldsRefuseWhatTheyCannotTake)
{
    Open(desktop.get());
    TPrnDlg* form = tool->GetForm();
    auto* pages = dynamic_cast<TPrintPages*>(tool->GetOutput());
    struct Case
    {
        bool scaleField;
        const char* text;
        double taken; ///< the scale or overlap the layout gets; 0 when the text is refused
    };
    // The scale accepts a comma or a point. The overlap takes whole millimetres, so "10" becomes
    // 0.01 and "1,5" is refused, as are negative values and "210", the full width of the sheet.
    const Case cases[] = {
        {true, "abc", 0},  {true, "", 0},     {true, "2,5", 2.5}, {true, "2.5", 2.5}, {false, "abc", 0},
        {false, "1,5", 0}, {false, "300", 0}, {false, "210", 0},  {false, "-5", 0},   {false, "10", 0.01},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case starts from scale 1, overlap 0 and fitting switched on, so a refused text must
        // leave exactly these values. For "abc" in the scale field the expected value is therefore
        // 1.0, and for "210" in the overlap field 0.0.
        pages->SetPrintScale(1);
        pages->SetOverlap(0);
        form->b_FitToPage->setChecked(true);
        QLineEdit* field = c.scaleField ? form->ed_Scale : form->ed_Overlap;
        field->setText(c.text);
        const bool taken = c.scaleField ? form->ScaleExit() : form->OverlapExit();
        QCoreApplication::processEvents();
        EXPECT_EQ(taken, c.taken != 0);
        const double value = c.scaleField ? pages->GetPrintScale() : pages->GetOverlap();
        EXPECT_DOUBLE_EQ(value, c.taken != 0 ? c.taken : (c.scaleField ? 1.0 : 0.0));
        EXPECT_EQ(form->b_FitToPage->isChecked(), c.taken == 0) << "a taken value releases fitting";
    }
}

TEST_F(TPrintDialogTool, RasterLinesGoToTheOptionsFile)
{
    Open(desktop.get());
    TPrnDlg* form = tool->GetForm();
    form->b_RasterLines->setChecked(true);
    Deliver(202);
    // The file is opened anew with false as the fallback, so true can only come from what the tool
    // wrote.
    EXPECT_TRUE(TRealIniFile(services.optionsFile).ReadBool("PRINT", "RasterizeLinesByMevra", false));
    form->b_CenterPage->setChecked(true);
    Deliver(201);
    EXPECT_TRUE(dynamic_cast<TPrintPages*>(tool->GetOutput())->GetCentered());
}

TEST_F(TPrintDialogTool, SilentDialogDisablesItsControlsAndEndsWithoutAMessage)
{
    testsupport::ScopedRecordingNotifier notifier;
    // Written before Open so that the setting is in the file whenever the form reads it.
    TRealIniFile(services.optionsFile).WriteBool("PRINT", "RasterizeLinesByMevra", true);
    Open(desktop.get());
    tool->SetSilent(true);
    tool->SetFileName("/tmp/out/mapa.pdf");
    // In silent mode DoIt returns while the form is still open, so no click on a modal window has
    // to be arranged.
    tool->DoIt();
    TPrnDlg* form = tool->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(), "Tisk: mapa.pdf");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->b_RasterLines->isChecked()) << "read from the options file";
    EXPECT_TRUE(form->b_CenterPage->isChecked());
    EXPECT_FALSE(form->g_Pages->isVisible()) << "only a multi-page desktop chooses pages";
    // The element type is spelled out because buttons and line edits have different types, from
    // which a braced list cannot deduce a common one.
    for (QWidget* control :
         std::initializer_list<QWidget*>{form->OKBtn, form->b_FitToPage, form->b_CenterPage, form->b_CutMark,
                                         form->b_RasterLines, form->ed_Scale, form->ed_Overlap})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(form->TimerRunning());
    // The printer does not print: the timer closes the form, which frees the tool.
    form->TimerTick();
    // Two queues have to run, Qt's and then the main tool's, before the tool is gone. After that
    // neither form nor tool may be used, only toolRef.
    QCoreApplication::processEvents();
    mainTool.Pump();
    EXPECT_EQ(toolRef.Get(), nullptr);
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TPrintDialogTool, ClosingAfterThePrintTellsItsEnd)
{
    testsupport::ScopedRecordingNotifier notifier;
    Open(desktop.get());
    tool->SetFileName("mapa.pdf");
    // The click must be arranged beforehand, because DoIt does not return until the modal form is
    // answered.
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<TPrnDlg*>(modal)->OKBtn->click(); });
    tool->DoIt();
    TPrnDlg* form = tool->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->OKBtn->isEnabled());
    // Starting the clock now keeps the duration under ten seconds, which the expected "0:00:0"
    // relies on; the last digit is left open.
    form->SetStartTime(platform::CurrentClock().Now());
    form->CancelBtn->click();
    QCoreApplication::processEvents();
    mainTool.Pump();
    EXPECT_EQ(toolRef.Get(), nullptr);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    const std::string text = notifier->Texts()[0];
    EXPECT_NE(text.find("\r\rUkončen tisk na \""), std::string::npos) << text;
    EXPECT_NE(text.find("\"\r\rTrvání: 0:00:0"), std::string::npos) << text;
}

TEST(PrintEndText, NamesWhereThePrintWentAndNoEmptyQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HP LaserJet", "\r\rUkončen tisk na \"HP LaserJet\"\r\rTrvání: 0:00:05"},
        {"/home/lesnik/mapa.pdf", "\r\rUkončen tisk na \"/home/lesnik/mapa.pdf\"\r\rTrvání: 0:00:05"},
        {"", "\r\rUkončen tisk\r\rTrvání: 0:00:05"}, // a print to a file the system's dialog named
    };
    for (const auto& [where, ending] : cases)
    {
        const std::string text = mapdoc::PrintEndText(platform::CurrentClock().Now(), where, "0:00:05");
        // Without this check a text shorter than the ending would make the unsigned subtraction
        // wrap, and substr would throw. Only the ending is compared because the text begins with
        // the current time.
        ASSERT_GE(text.size(), std::string(ending).size());
        EXPECT_EQ(text.substr(text.size() - std::string(ending).size()), ending) << text;
    }
}

TEST_F(TPrintDialogTool, CancellingTheDialogLeavesNoOutput)
{
    Open(desktop.get());
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<TPrnDlg*>(modal)->CancelBtn->click(); });
    tool->DoIt();
    // The tool is still alive after a cancelled dialog and has let go of its output, input and
    // form; TearDown frees it.
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(tool->GetInput(), nullptr);
    EXPECT_EQ(tool->GetForm(), nullptr);
}

TEST_F(TPrintDialogTool, QuitFreesFormAndPreview)
{
    Open(desktop.get());
    // The reference is taken before the message, so a freed preview reads as null where a plain
    // pointer would dangle.
    kernel::Ref<TDesktop> preview(tool->GetPreview());
    Deliver(2);
    EXPECT_EQ(tool->GetForm(), nullptr);
    EXPECT_EQ(preview.Get(), nullptr);
}

} // namespace print_dialog_tool_tests
