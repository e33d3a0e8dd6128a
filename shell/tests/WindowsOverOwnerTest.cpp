// Where the program's windows open under its window placement: a question box, a folder dialog, a file dialog and a
// dialog tool's form open over the window that asked, not where a window without a position stands (the screen's
// top left corner), and a file or folder dialog says what it is for even when its caller gave it no title.
#include "shell/DialogNotifier.h"
#include "shell/TMevraDialog.h"
#include "shell/WindowPlacement.h"

#include "platform/Services.h"
#include "platform/qt/QtDialogs.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

/// What a window showed when it opened.
struct Opened
{
    std::string title;
    QRect frame;
};

class WindowsOverOwner : public ::testing::Test
{
protected:
    WindowsOverOwner() : m_previous(platform::InstallNotifier(std::make_unique<DialogNotifier>()))
    {
        application->SetTitle("Ryx");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The main window away from the top left corner, as a user leaves it on a large screen.
        main.setWindowTitle("Quorda");
        main.setGeometry(screen.left() + screen.width() / 3, screen.top() + screen.height() / 4, screen.width() / 2,
                         screen.height() / 2);
        placement = new shell::WindowPlacement(main);
        main.show();
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    ~WindowsOverOwner() override
    {
        delete placement;
        platform::InstallNotifier(std::move(m_previous));
    }

    /// Keeps the title and frame of the next modal window, then closes it with `close`.
    static void WhenOpens(Opened& opened, std::function<void(QWidget&)> close)
    {
        testsupport::WhenModalOpens([&opened, close](QWidget* modal) {
            opened.title = modal->windowTitle().toStdString();
            opened.frame = modal->frameGeometry();
            close(*modal);
        });
    }

    /// Whether `frame` lies over `owner`: centred on it, as far as the screen lets it be.
    static void ExpectOver(const QRect& frame, const QWidget& owner) { ExpectOver(frame, owner.frameGeometry()); }
    static void ExpectOver(const QRect& frame, const QRect& owner)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect centred = frame;
        centred.moveCenter(owner.center());
        const QRect expected = shell::FitIntoArea(centred, screen);
        EXPECT_LE((frame.topLeft() - expected.topLeft()).manhattanLength(), 12)
            << "opened at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << ", over its owner at " << expected.x() << "," << expected.y();
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    QWidget main;
    shell::WindowPlacement* placement = nullptr;

private:
    std::unique_ptr<platform::Notifier> m_previous;
};

void Reject(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

} // namespace

TEST_F(WindowsOverOwner, AQuestionBoxOpensOverTheWindowThatAsked)
{
    Opened opened;
    WhenOpens(opened, [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    platform::Notify().AskYesNoCancel("Projekt Demo změněn - přejete si ho uložit ?");
    ExpectOver(opened.frame, main);
}

TEST_F(WindowsOverOwner, FileAndFolderDialogsOpenOverTheirWindowAndSayWhatTheyAreFor)
{
    platform_qt::QtDialogs dialogs;
    const struct
    {
        const char* what;
        std::function<void()> open;
        const char* title;
    } cases[] = {
        {"a folder", [&] { dialogs.PickFolder("", QDir::tempPath().toStdString()); }, "Vybrat složku"},
        {"a file to open", [&] { dialogs.OpenFile({}); }, "Otevřít soubor"},
        {"a file to save", [&] { dialogs.SaveFile({}); }, "Uložit soubor"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(&main);
        Opened opened;
        WhenOpens(opened, Reject);
        c.open();
        EXPECT_EQ(opened.title, c.title);
        ExpectOver(opened.frame, main);
    }
}

TEST_F(WindowsOverOwner, ADialogToolsFormOpensOverTheWindowItWasOpenedFrom)
{
    // The first dialog over the main window; one it opens goes over it, not over the main window.
    auto first = kernel::MakeElement<TMevraDialog>();
    first->SetCaption("Export do Dunelu");
    Opened outer, inner;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        outer = {modal->windowTitle().toStdString(), modal->frameGeometry()};
        // The user drags it to the right before opening the folder dialog from it.
        modal->move(modal->pos() + QPoint(120, 40));
        QApplication::setActiveWindow(modal);
        const QRect moved = modal->frameGeometry();
        WhenOpens(inner, Reject);
        platform_qt::QtDialogs().PickFolder("Složka řídících souborů", QDir::tempPath().toStdString());
        ExpectOver(inner.frame, moved);
        if (auto* cancel = modal->findChild<QPushButton*>("b_Storno"))
            cancel->click();
    });
    first->DoIt();
    EXPECT_EQ(outer.title.rfind("Export do Dunelu", 0), 0u) << outer.title;
    ExpectOver(outer.frame, main);
}

TEST_F(WindowsOverOwner, AListingOpenedOverAPassingWindowStaysInFrontOfTheMainWindowWhenThatWindowGoes)
{
    // The protocol opens while a progress window is the active one; the progress window goes when its work ends,
    // and the protocol must not be left in front of nothing, behind the main window at its next click.
    auto* progress = new QWidget;
    progress->setWindowTitle("Porostní mapa");
    progress->show();
    QApplication::setActiveWindow(progress);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    QWidget listing;
    listing.setWindowTitle("Výpis");
    listing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&listing));
    ASSERT_NE(listing.windowHandle(), nullptr);
    EXPECT_EQ(listing.windowHandle()->transientParent(), progress->windowHandle()) << "in front of where it opened";

    delete progress;
    EXPECT_EQ(listing.windowHandle()->transientParent(), main.windowHandle());
}
