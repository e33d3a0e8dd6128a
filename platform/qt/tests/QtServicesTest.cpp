/*
 * Exercises the Qt versions of timers, file and colour dialogs, the busy cursor, form windows and
 * translations against a live Qt application. A modal dialog blocks its caller, so a dialog test
 * first registers a callback with WhenModalOpens and then makes the blocking call; the callback
 * fills in the dialog and accepts or rejects it, which lets the call return its answer. What the
 * callback sees goes out through captured locals that are checked afterwards. The application
 * object is created before anything that needs Qt, so it is also destroyed last.
 */
#include "device/Canvas.h"
#include "device/TFormDevice.h"
#include "kernel/TElement.h"
#include "platform/BusyCursor.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtTimers.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(QtTimer, FiresFromTheQtLoopAndNeverWithIntervalZero)
{
    testsupport::ScopedQtApplication application;
    platform_qt::QtTimerService service;
    auto zero = service.CreateTimer();
    auto one = service.CreateTimer();
    int zeroFired = 0;
    int oneFired = 0;
    zero->SetHandler([&] { ++zeroFired; });
    one->SetHandler([&] { ++oneFired; });
    // The interval is set before enabling, so the timer is switched on with 0 already in place and
    // has to stay silent although it is enabled.
    zero->SetInterval(0);
    zero->SetEnabled(true);
    one->SetInterval(1);
    one->SetEnabled(true);
    // A 0 ms QTimer would have fired on each of these passes.
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return oneFired >= 3; }, 100000));
    EXPECT_EQ(zeroFired, 0);
    one->SetEnabled(false);
    // The count is taken right after disabling, so a tick that was already waiting in the event
    // loop at that moment would also show up as a difference.
    const int stoppedAt = oneFired;
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(oneFired, stoppedAt);
}

TEST(QtDialogs, FiltersBecomeQtNameFilters)
{
    // The filter text alternates descriptions and patterns, split at '|'. The semicolons inside a
    // pattern become spaces in Qt's parentheses, so four pieces give two name filters here.
    EXPECT_EQ(platform_qt::ToQtNameFilters("Tvary|*.shp;*.SHP|Vše|*.*"),
              (QStringList{"Tvary (*.shp *.SHP)", QString::fromUtf8("Vše (*.*)")}));
    // An empty text gives an empty list, not a list with one blank filter.
    EXPECT_TRUE(platform_qt::ToQtNameFilters("").isEmpty());

    struct Case
    {
        const char* filter;
        const char* qt;
    };
    // ToQtFilterText gives the same filters joined by ";;". A description without a pattern gets
    // "*", blanks around a semicolon are dropped, and the empty pieces after "||" add no further
    // filter.
    for (const Case& c : {Case{"Popis|*.txt;*.csv|Vše|*.*", "Popis (*.txt *.csv);;Vše (*.*)"},
                          Case{"Tabulky|*.dbf", "Tabulky (*.dbf)"}, Case{"Jen popis", "Jen popis (*)"},
                          Case{"Mezery|*.a ; *.b||", "Mezery (*.a *.b)"}, Case{"", ""}})
        EXPECT_EQ(platform_qt::ToQtFilterText(c.filter).toStdString(), c.qt) << c.filter;
}

TEST(QtDialogs, OpenSeveralFilesAnswersEveryChosenFile)
{
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    // Both files must exist before the dialog opens, because a dialog in ExistingFiles mode does
    // not accept names it cannot find.
    testsupport::WriteBytes(folder / "a.txt", "a");
    testsupport::WriteBytes(folder / "b.txt", "b");
    // Starts with a mode other than the expected one, so the check below also fails when the
    // callback never ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A failed ASSERT inside a lambda returns from the lambda alone; the test body goes on
        // after the dialog call.
        ASSERT_NE(dialog, nullptr);
        mode = dialog->fileMode();
        // Several names go into the dialog's name field quoted and separated by a space. They are
        // relative, so they are found only because initialDir names the folder.
        dialog->selectFile("\"a.txt\" \"b.txt\"");
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so going through the base still runs the file dialog's own checks.
        static_cast<QDialog*>(dialog)->accept();
    });
    platform::FileDialogRequest request;
    request.initialDir = folder.Path();
    platform_qt::QtDialogs dialogs;
    const auto files = dialogs.OpenFiles(request);
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, (std::vector<std::string>{folder / "a.txt", folder / "b.txt"}));
}

TEST(QtDialogs, SaveAddsTheDefaultExtensionAndSelectsTheFilter)
{
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    QStringList filters;
    QString selectedFilter;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Qt asks before overwriting unless this option is set, so a save must leave it unset.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        // The name is given without an extension; the request's defaultExtension has to turn
        // "projekt" into "projekt.mpr", even though the selected filter is "*.*".
        dialog->selectFile(QString::fromStdString(folder / "projekt"));
        static_cast<QDialog*>(dialog)->accept();
    });
    platform::FileDialogRequest request;
    request.filter = "Projekty|*.mpr|Vše|*.*";
    // The index counts from 1, so 2 selects the second filter, "Vše (*.*)".
    request.filterIndex = 2;
    request.initialDir = folder.Path();
    request.defaultExtension = "mpr";
    platform_qt::QtDialogs dialogs;
    EXPECT_EQ(dialogs.SaveFile(request), folder / "projekt.mpr");
    EXPECT_EQ(filters, (QStringList{"Projekty (*.mpr)", QString::fromUtf8("Vše (*.*)")}));
    EXPECT_EQ(selectedFilter, QString::fromUtf8("Vše (*.*)"));
}

TEST(QtDialogs, CancelledDialogsAnswerNothing)
{
    testsupport::ScopedQtApplication application;
    platform_qt::QtDialogs dialogs;
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(dialogs.OpenFile({}));
    // The callback is registered again for the second dialog, before the call that opens it.
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(dialogs.PickColor(0));
}

TEST(QtDialogs, OpenFolderAndColourAnswerTheChoice)
{
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "les.mev", "MEV0");
    platform_qt::QtDialogs dialogs;

    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(folder / "les.mev"));
        static_cast<QDialog*>(dialog)->accept();
    });
    platform::FileDialogRequest request;
    request.initialDir = folder.Path();
    EXPECT_EQ(dialogs.OpenFile(request), folder / "les.mev");

    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        // The dialog's own way to a new folder, as its "new folder" button takes it.
        QDir(QString::fromStdString(folder.Path())).mkdir("nova");
        // The folder made above exists by now, which Directory mode requires before it accepts the
        // choice.
        dialog->selectFile(QString::fromStdString(folder / "nova"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.PickFolder("Složka", folder.Path()), folder / "nova");

    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The colour is packed as 0x00BBGGRR with red in the lowest byte, so red 0x11, green 0x22 and
    // blue 0x33 give 0x332211.
    EXPECT_EQ(dialogs.PickColor(0), 0x332211);
}

TEST(QtBusyCursor, ShowsTheWaitCursorWhileAScopeIsOpen)
{
    testsupport::ScopedQtApplication application;
    // The display hook is shared by the whole process. The one found here is kept and put back at
    // the end so that other tests are not affected.
    auto previous = platform::InstallBusyCursorDisplay({});
    platform_qt::InstallQtBusyCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        platform::BusyCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Qt stacks override cursors. The check after the block finds none left, so nested scopes
        // must not leave an extra one behind.
        platform::BusyCursor inner;
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    platform::InstallBusyCursorDisplay(std::move(previous));
}

TEST(FormWindow, AFormDeviceDrawsInAWindowThatShowsIt)
{
    testsupport::ScopedQtApplication application;
    platform_qt::InstallFormWindows();
    auto device = kernel::MakeElement<TFormDevice>();
    // The factory is emptied as soon as the device exists, so later tests do not get windows;
    // GetForm must still answer the Qt surface for this device.
    device::InstallFormSurfaceFactory({});
    auto* surface = dynamic_cast<platform_qt::QtFormSurface*>(device->GetForm());
    ASSERT_NE(surface, nullptr);
    device->SetCaption("Náhled");
    device->SetVisible(true);
    EXPECT_TRUE(surface->GetWindow().isVisible());
    EXPECT_EQ(surface->GetWindow().windowTitle(), QString::fromUtf8("Náhled"));

    device::Canvas& canvas = surface->GetCanvas();
    canvas.GetBrush().color = 0x0000FF; // red as 0x00BBGGRR
    canvas.FillRect(TRect{10, 10, 30, 30});
    // The fill covers 10 to 30 in both directions, so pixel (20, 20) lies inside it and (5, 5)
    // outside, where the white background must remain.
    const QImage shown = surface->GetWindow().grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 20)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(255, 255, 255));
    device->SetVisible(false);
    EXPECT_FALSE(surface->GetWindow().isVisible());
}

TEST(QtServices, QtsOwnTextsAreCzech)
{
    platform_qt::GuiApplication& application = testsupport::SharedGuiApplication();
    ASSERT_TRUE(platform_qt::InstallQtTranslations(application)) << "Debian's qt6-translations-l10n is installed";
    // Without a matching translation Qt answers the source text itself, here "Cancel", so context
    // and source have to match Qt's own catalogue exactly.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Zrušit");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open").toStdString(), "Otevřít");
}
