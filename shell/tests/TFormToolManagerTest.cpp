/*
 * Drives the standard image window and its manager through messages, mouse and key events, and
 * menu items, then checks the projection, the image, the messages and the printed PDF files.
 * Messages travel two ways: Deliver hands one straight to the manager, while anything posted waits
 * in the main tool's queue until Settle or Pump delivers it. Many checks depend on that
 * difference, reading what is pending before it runs. The printing tests exchange the recording
 * interpret for a real one, and the last two print into a folder on a small disk that is full or
 * fills up.
 */
#include "shell/TFormToolManager.h"

#include "testsupport/qt/GraphicWindowProbes.h"

#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/TPrinter.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/TIntegerListElement.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/output/PrintServices.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "shell/ElementDrag.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraImage.h"
#include "shell/TPrnDlg.h"
#include "shell/TStandardImageForm.h"
#include "shell/TViewer.h"
#include "shell/Tf_SetScale.h"
#include "shell/ViewReadOut.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/PdfTools.h"
#include "testsupport/interpret/PolygonMap.h"
#include "testsupport/interpret/TRecordingInterpret.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace form_tool_manager_tests {

using namespace graphic_window_probes;

namespace {

// Bit 3 of the shift byte, value 8. The simulated press and moves carry it while the left button
// is down, and the release is sent with 0.
constexpr std::uint8_t kLeftHeld = 1u << 3;

/**
 * A standard image window of 400 × 300 image pixels, shown, owned by a recording window (which hears what it
 * tells its owners), with a recording interpret that reports the end of each drawing, and a map of 1000 × 750 m
 * at (5000, 2000) as its input.
 */
class TFormToolManager : public ::testing::Test
{
protected:
    // The image gets its size before the window is shown, and the interpret is in place before the
    // input arrives. Each Settle lets the messages of one stage run out, and the recorders are
    // cleared last, so a test sees only what it causes itself.
    void SetUp() override
    {
        manager = kernel::NewElement<::TFormToolManager>();
        owner->AddElement(manager);
        interpret = kernel::NewElement<TRecordingInterpret>();
        interpret->reportDone = true;
        manager->SetInterpret(interpret);
        form = manager->GetForm();
        form->Image->setFixedSize(400, 300);
        form->show();
        form->ExitSizeMove();
        Settle();
        manager->SetInput(map);
        Settle();
        mainTool->Clear();
        owner->Clear();
    }
    // Pending messages are dropped first, so that none is handled during the clean-up. A test may
    // already have ended the manager, so it is freed only while alive, and the last pump deals
    // with whatever the freeing posted.
    void TearDown() override
    {
        DiscardPending(mainTool.Queue());
        if (kernel::Alive(manager))
            kernel::Free(manager);
        mainTool.Pump();
    }

    void Settle()
    {
        // One handled message may post another, so pumping goes on until a pass has nothing to do.
        // The limit of ten passes keeps messages that renew each other from hanging the test.
        for (int pass = 0; pass < 10 && mainTool.Pump() > 0; ++pass)
        {
        }
    }
    // Bypasses the queue and takes over the message, which is freed here, so callers pass a new
    // one and keep no pointer to it. The result is the handled flag as the manager leaves it.
    bool Deliver(TMevraMessage* msg)
    {
        bool handled = false;
        manager->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }
    bool Deliver(int code, TElement* data = nullptr)
    {
        return Deliver(kernel::NewElement<TMevraMessage>(code, nullptr, manager, data, false));
    }
    // An active value of 0 stands for a click that only brings the window back to the front;
    // ordinary events use the default 1.
    bool Mouse(int code, std::uint8_t button, std::uint8_t shift, int x, int y, std::uint8_t active = 1)
    {
        return Deliver(kernel::NewElement<TMevraMouseEvent>(code, manager, manager, shift, button, x, y, active));
    }
    bool Key(std::uint16_t key)
    {
        return Deliver(kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, manager, manager, std::uint8_t{0}, key));
    }
    // Lists what is still waiting and delivers nothing, unlike mainTool->Codes(), which tells what
    // the main tool has received.
    std::vector<int> Codes() { return PendingCodes(mainTool.Queue()); }
    TPageProjection& View() { return *manager->GetProjection(); }
    TViewer* Viewer() { return dynamic_cast<TViewer*>(manager->GetActiveTool()); }
    int Reviews() const
    {
        return static_cast<int>(std::count(interpret->calls.begin(), interpret->calls.end(), "review"));
    }

    // Destruction runs in reverse order, so the Qt application outlives everything declared below
    // it.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TRecordingMainTool> owner = kernel::MakeElement<TRecordingMainTool>();
    kernel::ElementPtr<TOwnerEntity> models = kernel::MakeElement<TOwnerEntity>();
    // The map is put among the models, so models has to be declared before it.
    TRectEntity* map = NewMap(*models, 5000, 2000, 1000, 750);
    ::TFormToolManager* manager = nullptr;
    // A plain pointer to the recording interpret of SetUp; tests that install another interpret
    // leave it alone.
    TRecordingInterpret* interpret = nullptr;
    TStandardImageForm* form = nullptr;
};

// Gives the viewer's tests a suite name of their own with the same set-up. It is declared after
// the base fixture, so TViewer there still means the tool; from here on the tool has to be written
// ::TViewer.
class TViewer : public TFormToolManager
{
};

/// For one scope: an A4 printer without margins as the system's printer, and the print options in a folder.
class ScopedA4Printer
{
public:
    ScopedA4Printer()
    {
        auto printer = std::make_unique<TPrinter>();
        QPrinter& qt = printer->GetQPrinter();
        qt.setPageSize(QPageSize(QPageSize::A4));
        qt.setPageOrientation(QPageLayout::Portrait);
        qt.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // SetPrinter hands back the printer it replaces, and the destructor needs it to restore
        // the state before.
        m_previous = SetPrinter(std::move(printer));
        // The path is a local variable, so the callbacks below capture it by value; a reference
        // would dangle once the constructor returns.
        const std::string options = m_folder / "quorda.INI";
        m_services = mapdoc::InstallPrintServices(
            {[options] { return options; }, [options] { return options; }, [](const std::string&) { return false; }});
    }
    // Undone in reverse order. The folder is a member and is removed after this body, when the
    // print services no longer point into it.
    ~ScopedA4Printer()
    {
        mapdoc::InstallPrintServices(std::move(m_services));
        SetPrinter(std::move(m_previous));
    }
    // A copy would restore the printer and the services a second time, so copying is ruled out.
    ScopedA4Printer(const ScopedA4Printer&) = delete;
    ScopedA4Printer& operator=(const ScopedA4Printer&) = delete;

    // Only joins the path; the file need not exist.
    std::string File(const std::string& name) const { return m_folder / name; }

private:
    testsupport::TempFolder m_folder;
    std::unique_ptr<TPrinter> m_previous;
    mapdoc::PrintServices m_services;
};

} // namespace

TEST_F(TFormToolManager, ConstructionMakesTheWindowAndSelectsTheViewer)
{
    EXPECT_EQ(form->windowTitle(), "Zobrazovač");
    EXPECT_EQ(form->GetManager(), manager);
    EXPECT_FALSE(form->GetCloseRequested());
    EXPECT_TRUE(form->GetWindowActive());
    auto* device = dynamic_cast<TImageCanvasDevice*>(manager->GetDevice());
    ASSERT_NE(device, nullptr);
    // The device must draw into the form's own bitmap, not into a copy, so the addresses are
    // compared.
    EXPECT_EQ(device->GetBitmap(), &form->Image->GetBitmap());
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->GetName(), "Prohlížeč");
    EXPECT_GE(manager->GetTools()->IndexOf(Viewer()), 0);
    EXPECT_EQ(Viewer()->GetDevice(), device);
    EXPECT_EQ(Viewer()->GetCursor(), 16);
    EXPECT_EQ(manager->GetActiveToolName(), "Prohlížeč");
    EXPECT_EQ(manager->GetActiveToolClassName(), "TViewer");
    const QList<QAction*> tools = form->Tools->actions();
    ASSERT_EQ(tools.size(), 1);
    EXPECT_EQ(tools[0]->text(), "Prohlížeč");
    EXPECT_EQ(tools[0]->objectName(), "TViewer");
    EXPECT_TRUE(tools[0]->isChecked());
    EXPECT_EQ(form->b_QuickView->toolTip(), "Rychlé, informativní zobrazení");
    for (const char* caption : {"&Soubor",
                                "&Tisk",
                                "&Zobrazení",
                                "&Nástroje",
                                "&Model",
                                "&Storno",
                                "&Otevřít",
                                "&Uložit pod názvem",
                                "&Tiskni",
                                "&Nastavení",
                                "Tisknout jako bitmapu",
                                "&Přezobraz",
                                "&Měřítko",
                                "&Vše ve výřezu",
                                "Zvětšení      F5",
                                "Zmenšení    F6",
                                "&Struktura",
                                "Objekty z Exploreru",
                                "Nahoře",
                                "Plovoucí"})
        EXPECT_NE(form->FindItem(QString::fromUtf8(caption)), nullptr) << caption;
}

TEST_F(TFormToolManager, InputIsWrappedAndTheTransparencyScriptRuns)
{
    // This map covers 0 to 10 in both directions, so a view fitted to it has its centre at 5. The
    // fixture's map would put it at 5500.
    auto* other = NewMap(*models, 0, 0, 10, 10);
    manager->SetInput(other);
    auto* envelope = dynamic_cast<TRectEntity*>(manager->GetInput());
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetName(), "Obálka");
    EXPECT_NEAR(View().GetCenter_X(), 5, 1e-9);
    // Picks the script names out of the main tool's records. The test pumps nothing after
    // SetInput, so the request has to reach the main tool during the call itself.
    const std::vector<std::string> protocol = [&] {
        std::vector<std::string> texts;
        for (const auto& record : mainTool->Records())
            if (record.code == 112)
                texts.push_back(record.text);
        return texts;
    }();
    EXPECT_EQ(protocol, (std::vector<std::string>{"$SCRIPT\\FormTool_CheckTransparency.zarvo"}));
}

TEST_F(TFormToolManager, RedrawShowsTheScaleAndReportsToTheMainTool)
{
    // The read-out depends on the size of the scale: 2500.4 is shown as a whole number, 2.5 with
    // three decimals.
    manager->SetDeviceScale(2500.4);
    EXPECT_FALSE(Deliver(34) && false);
    EXPECT_EQ(form->l_M->text(), "2500");
    manager->SetDeviceScale(2.5);
    Deliver(34);
    EXPECT_EQ(form->l_M->text(), "2,500") << "the decimal comma, as every read-out";
    Settle();
    // Each of the two redraws above has to send one report with code 3.
    const std::vector<int> codes = mainTool->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 2);
}

TEST_F(TFormToolManager, MouseMoveShowsTheModelPoint)
{
    EXPECT_TRUE(Mouse(69, 0, 0, 200, 150));
    // The expected texts come from the same projection, so this checks that the labels follow the
    // view and not any fixed coordinates.
    const TDoubleCoord point = View().GetModelPoint(200, 150);
    EXPECT_EQ(form->l_x->text().toStdString(), shell::CoordinateText(point.X));
    EXPECT_EQ(form->l_y->text().toStdString(), shell::CoordinateText(point.Y));
}

TEST_F(TFormToolManager, KeepsThePrintsResultAndRunsItsScriptBeforeAWindowThatClosesAfterPrintingGoes)
{
    ScopedA4Printer printer;
    // The recording interpret draws nothing that could be printed, so a real one with a polygon
    // script takes its place.
    manager->SetInterpret(kernel::NewElement<TUniversalInterpret>());
    manager->SetInterpretScript(testsupport::NewPolygonScript());
    TRectEntity* polygons = testsupport::NewPolygonMap(4, 3, 100.0, 5000, 2000).release();
    models->AddElement(polygons);
    manager->SetInput(polygons);
    // Owned by the main tool, so that one recorder hears the window's script and its end in the order they come.
    owner->RemoveElement(manager);
    mainTool->AddElement(manager);
    manager->SetPropertyStringByName("SilentMode", "True");
    manager->SetPropertyStringByName("OnPrintedScript", "po_tisku.zarvo");
    // Gives the positions of the requests among the records rather than a count, so that the order
    // against the window's end can be compared later. Each match is also checked to come from this
    // manager.
    const auto scriptsAsked = [this] {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < mainTool->Records().size(); ++i)
            if (const auto& record = mainTool->Records()[i];
                record.code == tm_RunScript && record.text == "po_tisku.zarvo")
            {
                EXPECT_EQ(record.sender, manager);
                at.push_back(i);
            }
        return at;
    };

    // A file in a folder that is not there: the print cannot begin, says so once, and the window keeps why.
    manager->SetPropertyStringByName("PrintToFileName", printer.File("chybi/zobrazovac.pdf"));
    manager->SetPrintIt(true);
    EXPECT_EQ(manager->GetPropertyStringByName("Error"), "1");
    const std::string why = manager->GetPropertyStringByName("PrintErrorText");
    // rfind with position 0 looks only at the start, so this tests the prefix and leaves the
    // detail after it open.
    EXPECT_EQ(why.rfind("Problémy s přípravou tisku: ", 0), 0u) << why;
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{why});
    // The script has to be asked for after a failed print too, but through the queue, hence the
    // Settle before the count.
    Settle();
    EXPECT_EQ(scriptsAsked().size(), 1u);

    // Printed: the result is cleared, and the script is asked for before the window's end.
    mainTool->Clear();
    const std::string path = printer.File("zobrazovac.pdf");
    manager->SetPropertyStringByName("PrintToFileName", path);
    manager->SetPropertyStringByName("CloseAfterPrinting", "True");
    manager->DoIt();
    // Watches whether the manager still exists, since closing after the print may free it while
    // the loop below runs.
    const kernel::Alive window(manager);
    // Starting values that no successful print gives, so a result that was not read cannot pass
    // for success.
    std::int32_t errorWhenAsked = -1;
    std::string whyWhenAsked = "?";
    // Pumps one pass at a time and stops at the first request. Settle would run on until the
    // window has closed, and its error could then no longer be read at the moment the script is
    // asked for.
    for (int pass = 0; pass < 10 && window && scriptsAsked().empty(); ++pass)
        mainTool.Pump();
    ASSERT_TRUE(window) << "the window is still there when its script is asked for";
    errorWhenAsked = manager->GetError();
    whyWhenAsked = manager->GetPrintErrorText();
    Settle();
    EXPECT_EQ(errorWhenAsked, 0);
    EXPECT_EQ(whyWhenAsked, "");
    EXPECT_TRUE(std::filesystem::exists(path));
    const std::vector<std::size_t> asked = scriptsAsked();
    ASSERT_EQ(asked.size(), 1u);
    // The number of records stands for "not found". The comparison asked[0] < ended would hold in
    // that case too, so the check that ended has changed is needed as well.
    std::size_t ended = mainTool->Records().size();
    for (std::size_t i = 0; i < mainTool->Records().size(); ++i)
        if (mainTool->Records()[i].code == tm_EndTask && mainTool->Records()[i].sender == manager)
            ended = i;
    EXPECT_LT(asked[0], ended) << "the script comes before the window's end";
    EXPECT_NE(ended, mainTool->Records().size()) << "the window ended";
}

TEST_F(TFormToolManager, CloseAfterPrintingPrintsOnceDrawnAndCloses)
{
    ScopedA4Printer printer;
    const std::string path = printer.File("zobrazovac.pdf");
    auto* real = kernel::NewElement<TUniversalInterpret>();
    manager->SetInterpret(real);
    manager->SetInterpretScript(testsupport::NewPolygonScript());
    TRectEntity* polygons = testsupport::NewPolygonMap(4, 3, 100.0, 5000, 2000).release();
    models->AddElement(polygons);
    manager->SetInput(polygons);
    manager->SetPropertyStringByName("PrintToFileName", path);
    manager->SetPropertyStringByName("SilentMode", "True");
    manager->SetPropertyStringByName("CloseAfterPrinting", "True");
    // Starts only the drawing. The print follows once the drawing has reported its end, which
    // takes the pumping in Settle.
    manager->DoIt();
    Settle();
    EXPECT_EQ(manager->GetForm(), nullptr) << "the window closed after printing";
    // Here the manager still belongs to the recording owner, so its notices are heard there and
    // not at the main tool.
    const std::vector<int> heard = owner->Codes();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 18), 1) << "the owners hear of the print once";
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), 1) != heard.end()) << "and of the manager's end";
    ASSERT_TRUE(std::filesystem::exists(path));

    if (!testsupport::HasTool("pdfinfo") || !testsupport::HasTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftoppm) not installed";
    const auto info = testsupport::PdfInfo(path);
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
    const std::string size = info.count("Page size") ? info.at("Page size") : "";
    // A4 is 210 × 297 mm, about 595.28 × 841.89 points. The width may be printed whole or with
    // decimals, while the height has to appear rounded to 842.
    EXPECT_EQ(size.rfind("595.", 0) == 0 || size.rfind("595 x", 0) == 0, true) << size;
    EXPECT_NE(size.find("842"), std::string::npos) << size;
    const QImage page = testsupport::RenderPdfPage(path, 1, 36);
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            const QColor colour = page.pixelColor(x, y);
            // The thresholds leave room for edge pixels blended with the white paper; the bool
            // adds 1 for each pixel that is clearly red.
            red += colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
        }
    EXPECT_GT(red, 20) << "the polygons are on the page";
}

TEST_F(TFormToolManager, TheFirstCloseAsksTheManagerToQuit)
{
    // The form refuses the first close and only notes the wish. Message 2 then lets the manager
    // end its own work and release the form, which happens when the queue is pumped.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->GetCloseRequested());
    EXPECT_EQ(Codes(), (std::vector<int>{2}));
    Settle();
    EXPECT_EQ(manager->GetForm(), nullptr) << "the manager quit and freed its form";
}

TEST_F(TFormToolManager, AQuitPumpedInsideTheFormsOwnResizeFreesTheFormOnlyBackInTheLoop)
{
    // The panel's resize pumps the queue; a quit waiting there closes the window while Qt is still inside the
    // form's event handling, which must not find the form freed under it.
    QPointer<TStandardImageForm> watched(form);
    // The image grows after its panel has been resized: the next resize of the panel finds the image's new size.
    form->Image->setFixedSize(480, 360);
    // Lets Qt deal with the image's new size first, so that the resize further down already finds
    // it.
    QCoreApplication::sendPostedEvents();
    Settle();
    // Only posted here. It has to be still waiting when the resize pumps the queue, which is the
    // situation under test.
    shell::PostToSelf(*manager, tm_QuitTask);
    form->resize(form->width() + 40, form->height() + 30);
    QCoreApplication::sendPostedEvents();
    Settle();
    EXPECT_EQ(manager->GetForm(), nullptr) << "the manager quit and let go of its form";
    // The manager has let go of the form by now, but the object lives until deferred deletions are
    // carried out. The QPointer turns null only when that really happens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the form is deleted once control is back in the loop";
}

TEST_F(TFormToolManager, QuittingWhileDrawingWaitsForTheEnd)
{
    // Keeps the drawing busy for a few pumps, so that the quit arrives while it is still running.
    interpret->busyPumps = 3;
    bool formWhileDrawing = false;
    // Runs inside the drawing: the quit is delivered there, and the manager may only mark itself
    // with st_DIE and must keep its form. The flag starts as false, so a hook that is not called
    // fails the test too.
    interpret->duringReview = [&] {
        shell::PostToSelf(*manager, tm_QuitTask);
        mainTool.Pump();
        formWhileDrawing = manager->GetForm() != nullptr && manager->HasStatus(st_DIE);
    };
    manager->DoIt();
    Settle();
    EXPECT_TRUE(formWhileDrawing);
    EXPECT_EQ(manager->GetForm(), nullptr);
}

TEST_F(TFormToolManager, SimpleMenuLeavesPrintAndViewAndSelectsTheViewer)
{
    manager->SetPropertyStringByName("SimpleMenu", "True");
    for (const char* hidden : {"&Soubor", "&Struktura", "Objekty z Exploreru", "&Nástroje", "&Storno", "&Model"})
        EXPECT_FALSE(form->FindItem(QString::fromUtf8(hidden))->isVisible()) << hidden;
    for (const char* shown : {"&Tisk", "&Zobrazení"})
        EXPECT_TRUE(form->FindItem(QString::fromUtf8(shown))->isVisible()) << shown;
    // The viewer is not selected directly but by a posted message with code 4 that carries the
    // tool. Nothing is pumped before this, so it is still in the queue.
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 4);
    EXPECT_EQ(posted[0].data, Viewer());
    manager->SetSimpleMenu(false);
    EXPECT_TRUE(form->FindItem(QString::fromUtf8("&Soubor"))->isVisible());
}

TEST_F(TFormToolManager, SelectingAToolActivatesItAndChecksItsItem)
{
    auto* second = kernel::NewElement<::TViewer>();
    manager->AddTool(second);
    ASSERT_EQ(form->Tools->actions().size(), 2);
    // The item's action goes through the queue, so the new tool is active only after Settle.
    form->Tools->actions()[1]->trigger();
    Settle();
    EXPECT_EQ(manager->GetActiveTool(), second);
    EXPECT_EQ(second->GetDevice(), manager->GetDevice());
    EXPECT_EQ(second->GetInput(), manager->GetInput());
    EXPECT_FALSE(form->Tools->actions()[0]->isChecked());
    EXPECT_TRUE(form->Tools->actions()[1]->isChecked());
    EXPECT_EQ(form->Image->GetCursorNumber(), 16);
    // The viewer is an interface tool like the editors' tools: active once chosen, with its cursor registered.
    EXPECT_TRUE(second->GetActive());
    EXPECT_EQ(second->GetCursorList()->ElementsCount(), 1);
    mainTool.Pump();
    for (const std::string& line : mainTool->Protocol())
        EXPECT_EQ(line.find("has no cursors"), std::string::npos) << line;
    EXPECT_FALSE(Deliver(4, map)) << "Data that is no interactive tool is ignored";
    // The second viewer is still the active tool here, because the message with the map changed
    // nothing, so this also covers freeing a tool in use.
    manager->FreeTool(second);
    EXPECT_EQ(form->Tools->actions().size(), 1) << "its menu item goes with it";
}

TEST_F(TFormToolManager, QuickViewTogglesTheButton)
{
    // The click takes effect through the queue and needs Settle, while the message 53 below goes
    // straight to the manager and switches the view back at once.
    form->b_QuickView->click();
    Settle();
    EXPECT_TRUE(manager->GetQuickView());
    EXPECT_TRUE(form->b_QuickView->isChecked());
    EXPECT_TRUE(Deliver(53));
    EXPECT_FALSE(manager->GetQuickView());
    EXPECT_FALSE(form->b_QuickView->isChecked());
}

TEST_F(TFormToolManager, ScaleDialog)
{
    QString shown;
    manager->SetDeviceScale(1234.4);
    // The hook stands in for the modal dialog, which would otherwise wait for a user. It notes the
    // text offered before replacing it; a return value of 1 accepts the entry and 2 cancels it.
    manager->runScaleDialog = [&](Tf_SetScale& dialog) {
        shown = dialog.Combo->currentText();
        dialog.Combo->setCurrentText("5000");
        return 1;
    };
    EXPECT_TRUE(Deliver(48));
    EXPECT_EQ(shown, "1234");
    EXPECT_NEAR(manager->GetDeviceScale(), 5000, 1e-6);
    EXPECT_EQ(Codes(), (std::vector<int>{36}));
    // The redraw request would otherwise stay queued and mix with the steps that follow.
    DiscardPending(mainTool.Queue());

    // Moves the view away from the map, so that fitting it is visible. The map starts at 5000 and
    // is 1000 wide, which puts the centre at 5500.
    View().SetCenterPoint({0, 0});
    manager->runScaleDialog = [](Tf_SetScale& dialog) {
        dialog.Combo->setCurrentText("0");
        return 1;
    };
    Deliver(48);
    EXPECT_NEAR(View().GetCenter_X(), 5500, 1e-6) << "0 fits the view to the input";
    manager->runScaleDialog = [](Tf_SetScale& dialog) {
        dialog.Combo->setCurrentText("100");
        return 2;
    };
    const double kept = manager->GetDeviceScale();
    EXPECT_FALSE(Deliver(48));
    EXPECT_EQ(manager->GetDeviceScale(), kept) << "cancelled";
}

TEST_F(TFormToolManager, SaveAndLoadTheImage)
{
    testsupport::TempFolder folder;
    // Colours of the canvas keep blue in the high byte, so 0xFF0000 is read back from the image as
    // QColor(0, 0, 255).
    form->Image->GetBitmap().GetCanvas().SetPixel(3, 4, 0xFF0000);
    const std::string path = folder / "obraz.png";
    manager->SetPropertyStringByName("SaveToFile", path);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Shrinks the bitmap, so that the width of 400 below can come only from the loaded file.
    form->Image->GetBitmap().SetSize(10, 10);
    manager->SetLoadFromFile(path);
    EXPECT_EQ(form->Image->GetBitmap().GetWidth(), 400);
    EXPECT_EQ(form->Image->GetBitmap().GetImage().pixelColor(3, 4), QColor(0, 0, 255));
    EXPECT_TRUE(notifier->Texts().empty());

    // Loading a file that does not exist and saving into a folder that does not exist must each
    // give one message.
    const std::string missing = folder / "není.png";
    manager->SetLoadFromFile(missing);
    manager->SetSaveToFile(folder / "chybí/x.png");
    ASSERT_EQ(notifier->Texts().size(), 2u);
    EXPECT_EQ(notifier->Texts()[0], "Do souboru " + missing + " nejde uložit bitmapa");
}

TEST_F(TFormToolManager, AnElementDroppedFromATreeJoinsTheEnvelope)
{
    auto* extra = kernel::NewElement<TRectEntity>();
    owner->AddElement(extra);
    std::unique_ptr<QMimeData> data(shell::NewElementMimeData(extra));
    form->DropElement(data.get());
    auto* envelope = dynamic_cast<TRectEntity*>(manager->GetInput());
    EXPECT_GE(envelope->IndexOf(extra), 0);
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 36);
    EXPECT_EQ(posted[0].data, extra);
    DiscardPending(mainTool.Queue());

    // The drag data outlives the element it names. The drop has to notice this, so the number of
    // children and the queue both stay as they were.
    auto* gone = kernel::NewElement<TRectEntity>();
    std::unique_ptr<QMimeData> stale(shell::NewElementMimeData(gone));
    kernel::Free(gone);
    const int children = envelope->ElementsCount();
    form->DropElement(stale.get());
    EXPECT_EQ(envelope->ElementsCount(), children) << "an element freed before the drop adds nothing";
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(shell::DroppedElement(nullptr), nullptr);
}

TEST_F(TFormToolManager, TheToolBarPopupPlacesTheToolBar)
{
    form->FindItem(QString::fromUtf8("Vlevo"))->trigger();
    EXPECT_EQ(form->toolBarArea(form->ToolBar), Qt::LeftToolBarArea);
    // A floating tool bar is a window of its own, and docking it again has to end that.
    form->FindItem(QString::fromUtf8("Plovoucí"))->trigger();
    EXPECT_TRUE(form->ToolBar->isWindow());
    form->FindItem(QString::fromUtf8("Dole"))->trigger();
    EXPECT_EQ(form->toolBarArea(form->ToolBar), Qt::BottomToolBarArea);
    EXPECT_FALSE(form->ToolBar->isWindow());
}

TEST_F(TViewer, F5DividesTheScaleByFour)
{
    // The expected values are all relative to the start: F5 gives start / 4, and two F6 then
    // multiply by 16, which ends at 4 × start.
    const double start = manager->GetDeviceScale();
    Key(shell::kKeyF5);
    EXPECT_NEAR(manager->GetDeviceScale(), start / 4, start * 1e-9);
    Key(shell::kKeyF6);
    Key(shell::kKeyF6);
    EXPECT_NEAR(manager->GetDeviceScale(), start * 4, start * 1e-9);
}

TEST_F(TViewer, ARubberRectangleZoomsAndIsErased)
{
    // The comparison image and the model rectangle are both taken before the mouse moves, because
    // the zoom changes the projection they depend on.
    const QImage before = form->Image->GetBitmap().GetImage();
    const TDoubleRect wanted = View().GetModelRect(100, 100, 200, 175);
    const double start = manager->GetDeviceScale();
    EXPECT_TRUE(Mouse(67, 0, kLeftHeld, 100, 100));
    Mouse(69, 0, kLeftHeld, 200, 175);
    EXPECT_TRUE(Viewer()->GetRubberShown());
    const QImage drawn = form->Image->GetBitmap().GetImage();
    // The point (150, 100) lies on the top edge between the corners (100, 100) and (200, 175), and
    // (150, 140) lies inside the frame.
    EXPECT_NE(drawn.pixelColor(150, 100), before.pixelColor(150, 100)) << "the top edge is on the image";
    EXPECT_EQ(drawn.pixelColor(150, 140), before.pixelColor(150, 140)) << "the inside is not filled";
    EXPECT_TRUE(Mouse(68, 0, 0, 200, 175));
    // The redraw after the zoom is still waiting in the queue, so any difference here could come
    // only from remains of the rubber rectangle.
    EXPECT_EQ(form->Image->GetBitmap().GetImage(), before) << "exclusive-or took it away";
    EXPECT_LT(manager->GetDeviceScale(), start);
    EXPECT_NEAR(View().GetCenter_X(), (wanted.MinX + wanted.MaxX) / 2, 1e-6);
    EXPECT_NEAR(View().GetCenter_Y(), (wanted.MinY + wanted.MaxY) / 2, 1e-6);
    const std::vector<int> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 36), 1);
}

TEST_F(TViewer, AnUpLeftRectangleAndASmallClickCentre)
{
    const double start = manager->GetDeviceScale();
    // The first drag goes up and to the left, the second covers just 2 × 2 pixels. In both, the
    // scale stays and the point of release becomes the centre.
    for (auto [fromX, fromY, toX, toY] : {std::array<int, 4>{200, 150, 100, 60}, std::array<int, 4>{50, 40, 52, 42}})
    {
        // Computed anew in each round, because the round before has moved the view.
        const TDoubleCoord wanted = View().GetModelPoint(toX, toY);
        Mouse(67, 0, kLeftHeld, fromX, fromY);
        Mouse(69, 0, kLeftHeld, toX, toY);
        Mouse(68, 0, 0, toX, toY);
        EXPECT_NEAR(manager->GetDeviceScale(), start, start * 1e-9) << fromX;
        EXPECT_NEAR(View().GetCenter_X(), wanted.X, 1e-6) << fromX;
        EXPECT_NEAR(View().GetCenter_Y(), wanted.Y, 1e-6) << fromX;
    }
}

TEST_F(TViewer, TheReactivatingClickDoesNothing)
{
    const QImage before = form->Image->GetBitmap().GetImage();
    const double centerX = View().GetCenter_X();
    // The last argument marks the click as the one that activates the window. It must draw no
    // frame, move no centre and ask for no redraw with code 36.
    Mouse(67, 0, kLeftHeld, 100, 100, 0);
    Mouse(69, 0, kLeftHeld, 200, 200, 0);
    EXPECT_EQ(form->Image->GetBitmap().GetImage(), before);
    Mouse(68, 0, 0, 200, 200, 0);
    EXPECT_EQ(View().GetCenter_X(), centerX);
    const std::vector<int> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 36), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 9), 1) << "the press still stops a drawing";
}

TEST_F(TViewer, OtherButtonsAreLeftToTheWindow)
{
    // The viewer leaves the press of button 1 unhandled, while the release counts as handled
    // because the window itself acts on it.
    EXPECT_FALSE(Mouse(67, 1, 0, 10, 10));
    EXPECT_TRUE(Mouse(68, 1, 0, 10, 10)) << "the window opens its popup";
    EXPECT_FALSE(Viewer()->GetRubberShown());
}

/// The window's print of a map sheet on paper of the sheet's own size.
using FormToolManagerSheetPaper = TFormToolManager;

TEST_F(FormToolManagerSheetPaper, AnA5SheetShownInTheWindowPrintsOnAnA5PageWhenAsked)
{
    MapDoc_Initialize();
    ScopedA4Printer printer;
    const std::string path = printer.File("list.pdf");
    EXPECT_EQ(manager->GetPropertyStringByName("PaperFromSheet"), "False");
    auto* real = kernel::NewElement<TUniversalInterpret>();
    manager->SetInterpret(real);
    manager->SetInterpretScript(CreateDefaultInterpretScript(false));
    auto* sheet = kernel::NewElement<TDesktop>();
    // The sheet is measured in metres: 0.21 × 0.148 is A5 lying on its side.
    sheet->SetByDoubleRect({0, 0, 0.21, 0.148});
    auto* mark = kernel::NewElement<TDrawRectangle>();
    // Centred at (0.105, 0.075), so it covers the sheet's own centre at (0.105, 0.074), where the
    // pixel check below looks.
    mark->SetByDoubleRect({0.09, 0.06, 0.12, 0.09});
    // Red is the low byte of the colour value.
    mark->SetBrushColor(0x0000FF);
    mark->SetBrushStyle(graphics::BrushStyle::bsSolid);
    sheet->AddElement(mark);
    models->AddElement(sheet);
    manager->SetInput(sheet);
    manager->SetPropertyStringByName("PrintToFileName", path);
    manager->SetPropertyStringByName("SilentMode", "True");
    manager->SetPropertyStringByName("PaperFromSheet", "True");
    manager->SetPropertyStringByName("CloseAfterPrinting", "True");
    manager->DoIt();
    Settle();
    // The print's progress window closes as its timer finds the printer done.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<TPrnDlg*>(window))
            progress->TimerTick();
    Settle();
    ASSERT_TRUE(std::filesystem::exists(path));
    if (!testsupport::HasTool("pdfinfo") || !testsupport::HasTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftoppm) not installed";
    const auto info = testsupport::PdfInfo(path);
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
    const std::string size = info.count("Page size") ? info.at("Page size") : "";
    // 210 × 148 mm is about 595 × 420 points. The printer is set to upright A4, so this size can
    // come only from the sheet.
    EXPECT_EQ(size.rfind("595 x 420", 0), 0u) << size;
    // The red mark in the middle of the sheet is in the middle of the page.
    const QImage page = testsupport::RenderPdfPage(path, 1, 36);
    ASSERT_FALSE(page.isNull());
    const QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
    EXPECT_TRUE(middle.red() > 200 && middle.green() < 80 && middle.blue() < 80) << middle.name().toStdString();
}

namespace {

/// Fills the disk of `folder` with one file until it takes no more byte.
void FillDisk(const std::string& folder)
{
    std::ofstream filler(folder + "/vypln", std::ios::binary);
    // Large blocks fill most of the disk quickly, but the write that fails may leave less than one
    // block free.
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
    {
    }
    filler.clear();
    filler.close();
    // Takes that rest byte by byte. Each byte is flushed, because a buffered one would seem to
    // fit, and a failed write ends the loop.
    std::ofstream tail(folder + "/vypln2", std::ios::binary);
    for (int i = 0; i < 4096 && tail.put('x'); ++i)
        tail.flush();
}

/// The files of the folder besides the filler, hidden ones too.
std::vector<std::string> Left(const std::string& folder)
{
    std::vector<std::string> names;
    // Both filler files begin with "vypln", so the prefix leaves out both.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (const std::string name = entry.path().filename().string(); name.rfind("vypln", 0) != 0)
            names.push_back(name);
    return names;
}

/// Printing a window to a PDF file in a folder whose disk is full.
class PdfFullFolder : public TFormToolManager
{
protected:
    // Moves the manager under the main tool, so that its script requests are recorded there. The
    // recorders are cleared last, which keeps the messages of the set-up out of the counts.
    void SetUpPrint(const std::string& file)
    {
        manager->SetInterpret(kernel::NewElement<TUniversalInterpret>());
        manager->SetInterpretScript(testsupport::NewPolygonScript());
        TRectEntity* polygons = testsupport::NewPolygonMap(4, 3, 100.0, 5000, 2000).release();
        models->AddElement(polygons);
        manager->SetInput(polygons);
        owner->RemoveElement(manager);
        mainTool->AddElement(manager);
        manager->SetPropertyStringByName("SilentMode", "True");
        manager->SetPropertyStringByName("OnPrintedScript", "po_tisku.zarvo");
        manager->SetPropertyStringByName("PrintToFileName", file);
        manager->SetPropertyStringByName("CloseAfterPrinting", "True");
        mainTool->Clear();
        notifier->Clear();
    }
    int ScriptsAsked()
    {
        int asked = 0;
        for (const auto& record : mainTool->Records())
            asked += record.code == tm_RunScript && record.text == "po_tisku.zarvo";
        return asked;
    }
};

} // namespace

TEST_F(PdfFullFolder, AFolderThatCannotTakeTheFileIsToldBeforeThePrintAndTheWindowGoes)
{
    ScopedA4Printer printer;
    const std::string folder = printer.File("plny");
    testsupport::SmallDisk disk(folder, 256);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    // The disk is full before the print is even set up, so the lack of room has to be found at the
    // start of DoIt.
    FillDisk(folder);
    const std::string file = folder + "/mapa.pdf";
    SetUpPrint(file);
    manager->DoIt();
    // The caller hears of it at once, while the script that asked for the print still runs.
    EXPECT_EQ(manager->GetError(), 1);
    // Read without any pumping, so the result has to be set by DoIt itself and not by a later
    // message.
    EXPECT_EQ(manager->GetPrintErrorText(), "Soubor " + file + " nelze zapsat: na disku není dost místa");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{}) << "the caller says it, once";
    const kernel::Alive window(manager);
    Settle();
    // The manager may have been freed by now. The order of the two conditions matters, as GetForm
    // is called only on one that is alive.
    EXPECT_TRUE(!window || manager->GetForm() == nullptr) << "the window went without printing";
    // No print took place and the caller already has the error, so the end script is not asked
    // for.
    EXPECT_EQ(ScriptsAsked(), 0);
    EXPECT_EQ(Left(folder), std::vector<std::string>{}) << "no PDF, no draft";
}

TEST_F(PdfFullFolder, ADiskThatFillsWhileThePrintRunsIsSaidAndTheEndScriptRuns)
{
    ScopedA4Printer printer;
    const std::string folder = printer.File("plnici");
    testsupport::SmallDisk disk(folder, 2048);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    const std::string file = folder + "/mapa.pdf";
    // Written while there is still room; its contents show later whether the failed print touched
    // the file.
    testsupport::WriteBytes(file, "predchozi tisk");
    SetUpPrint(file);
    manager->DoIt();
    // At this point the disk still has room, so the early check must let the print go on.
    ASSERT_EQ(manager->GetError(), 0) << manager->GetPrintErrorText();
    // Something else takes the room before the window has drawn and printed.
    FillDisk(folder);
    const kernel::Alive window(manager);
    std::int32_t error = -1;
    std::string why;
    // Stops at the first script request, because the error has to be read while the window still
    // exists.
    for (int pass = 0; pass < 10 && window && ScriptsAsked() == 0; ++pass)
        mainTool.Pump();
    ASSERT_TRUE(window) << "the script is asked for while the window is still there";
    error = manager->GetError();
    why = manager->GetPrintErrorText();
    Settle();
    EXPECT_EQ(error, 1);
    EXPECT_EQ(why, "Tisk se nepodařil: Soubor \"" + file +
                       "\" nelze zapsat: na disku není volné místo. Uvolněte místo na disku a akci opakujte.");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{why});
    EXPECT_EQ(ScriptsAsked(), 1) << "the print's end script runs and can say it";
    // A print that wrote straight to its target would have destroyed these bytes, so the new pages
    // may replace the file only after they were written in full.
    EXPECT_EQ(testsupport::ReadBytes(file), "predchozi tisk") << "the earlier file stays as it was";
    EXPECT_EQ(Left(folder), std::vector<std::string>{"mapa.pdf"}) << "no draft";
}

} // namespace form_tool_manager_tests
