// The info panel's window, offscreen: its shape and labels, the file it shows, the check's course with the timers
// fired by hand, dragging, dropped files, the update question and the addresses it opens.
#include "panel/TForm1.h"
#include "panel/tests/PanelApplication.h"

#include "platform/FileVersion.h"
#include "platform/Http.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/ElfWithSection.h"
#include "testsupport/HttpStub.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"

#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The default background for Show, taken from the source tree.
const std::string kPicture = std::string(QUORDA_SOURCE_DIR) + "/panel/mevrapanel.jpg";

/// A program file with these version strings (and version 1.2.3.4).
void WriteProgram(const std::string& path, const std::vector<std::pair<std::string, std::string>>& strings)
{
    const std::uint32_t fixed[13] = {0xFEEF04BDu, 0x00010000u, 0x00010002u, 0x00030004u, 0x00010002u, 0x00030004u,
                                     0x3Fu,       0u,          0u,          1u,          0u,          0u,
                                     0u};
    testsupport::WriteElfWithSection(path, platform::kVersionSectionName,
                                     platform::EncodeVersionSection(fixed, 0x0405, 1250, strings));
}

// Gives every test a program file, settings, and recorders for the questions the window asks and
// the commands it starts. Tests adjust the settings first, then call Show, then drive the timers
// by hand.
class TForm1Test : public ::testing::Test
{
protected:
    TForm1Test()
    {
        // Must come first, since Qt allows no widget before the QApplication exists.
        paneltest::PanelApplication();
        WriteProgram(program, {{"ProductName", "Lesník"}, {"CompanyName", "Zentel"}, {"FileVersion", "1.2.3.4"},
                               {"FileDescription", "Plánování"}, {"LegalCopyright", "2026"}});
        settings.www = "https://www.example.cz/";
        // The test's servers answer; the limit only keeps a lost answer from hanging the test.
        settings.timeout = std::chrono::seconds(60);
        // Stays installed for the whole test, because the window starts its check itself and needs
        // the service until WaitForCheck returns.
        m_previousHttp = platform::InstallHttpService(panel::MakeHttpService(settings));
    }
    // The windows are local to the test bodies, so they are gone before the service is taken back.
    ~TForm1Test() override { platform::InstallHttpService(std::move(m_previousHttp)); }

    // The arguments have the form main passes, without the program's own name, and their number
    // picks the behaviour: none, one for the splash, two for the about window. Server and web
    // address must be in the settings before this call.
    std::unique_ptr<TForm1> Show(std::vector<std::string> arguments, const std::string& picture = kPicture)
    {
        auto form = std::make_unique<TForm1>(std::move(arguments), settings, picture);
        form->show();
        return form;
    }

    // A label that does not exist gives "<missing>", so a comparison with an empty text fails
    // instead of passing by accident or dereferencing null.
    static QString Text(const TForm1& form, const char* label)
    {
        const auto* found = form.findChild<QLabel*>(label);
        return found ? found->text() : QString("<missing>");
    }
    static QWidget* Child(const TForm1& form, const char* name) { return form.findChild<QWidget*>(name); }
    // Finds the timer by its object name and gives null when there is none.
    static QTimer* Timer(const TForm1& form, const char* name) { return form.findChild<QTimer*>(name); }

    /// Runs the version check as the second timer would, and delivers its result.
    static void Check(TForm1& form)
    {
        form.Timer2Timer();
        // Timer2Timer only starts the check. The result text, the Zavřít control and the update
        // question come with this call, so a test must script its answer beforehand.
        form.WaitForCheck();
    }

    /// A left-button press, move and release at window points, sent to the widget under the press.
    static void Drag(TForm1& form, QPoint from, QPoint to)
    {
        // A press on the picture, or where no child lies, goes to the window itself; a press on
        // any other child goes to that child.
        QWidget* target = form.childAt(from);
        if (!target || target->objectName() == "Image1")
            target = &form;
        // The press needs the widget's own coordinates: the window point (120, 100) over FileName,
        // which sits at (88, 80), becomes (32, 20).
        const QPoint local = target->mapFrom(&form, from);
        QMouseEvent press(QEvent::MouseButtonPress, local, form.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // Move and release go to the window whichever widget took the press, so a pressed label
        // does not see its own release.
        QMouseEvent move(QEvent::MouseMove, to, form.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
        // The global point is worked out after the move was handled. If the window followed by
        // (40, 25), this point lies that much further too, and the release must not shift the
        // window again.
        QMouseEvent release(QEvent::MouseButtonRelease, to, form.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&form, &release);
    }

    testsupport::TempFolder folder;
    // Built from folder, which therefore has to be declared before it.
    std::string program = folder / "lesnik";
    panel::PanelSettings settings;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingProcesses processes;

private:
    std::unique_ptr<platform::HttpService> m_previousHttp;
};

using TForm1 = TForm1Test;

// From here on TForm1 names the fixture within this namespace, not the window class, so the test
// bodies hold the window through auto.
TEST_F(TForm1, IsAFramelessStayOnTopRoundedPictureWithItsLabelsInPlace)
{
    auto form = Show({program, "1"});
    EXPECT_EQ(form->size(), QSize(503, 416));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // The shape is inset from the window's edges and has cut corners: (251, 4) is inside while (4,
    // 4), at the same height, is not.
    const QRegion mask = form->mask();
    EXPECT_TRUE(mask.contains(QPoint(251, 208)));
    EXPECT_TRUE(mask.contains(QPoint(251, 4))) << "the top edge between the corners";
    for (const QPoint outside : {QPoint(1, 200), QPoint(200, 1), QPoint(4, 4), QPoint(500, 413), QPoint(6, 410)})
        EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();

    struct Place
    {
        const char* name;
        QPoint at;
    };
    // The web address is left out of this table; further down only its right edge is bounded, by
    // the window's width.
    for (const Place& p : {Place{"FileName", {88, 80}}, Place{"Company", {104, 40}}, Place{"Label3", {318, 140}},
                           Place{"FileVersion", {374, 140}}, Place{"FileDescription", {104, 252}},
                           Place{"Label2", {8, 384}}, Place{"Copyright", {28, 384}}, Place{"l_newversion", {176, 215}},
                           Place{"l_Close", {384, 344}}, Place{"Bevel", {384, 337}}})
    {
        const QWidget* child = Child(*form, p.name);
        ASSERT_NE(child, nullptr) << p.name;
        EXPECT_EQ(child->pos(), p.at) << p.name;
    }
    // The size is set in pixels, so the text does not grow with the screen's resolution and keeps
    // fitting the picture.
    EXPECT_EQ(Child(*form, "FileName")->font().pixelSize(), 47);
    EXPECT_TRUE(Child(*form, "FileDescription")->font().italic());
    // Until the check starts, the line holds 36 dots.
    EXPECT_EQ(Text(*form, "l_newversion"), QString(36, '.'));
    EXPECT_EQ(Text(*form, "l_www"), "https://www.example.cz/");
    EXPECT_LE(Child(*form, "l_www")->geometry().right(), 503);
    const auto* image = form->findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().size(), QSize(503, 416)) << "the JPEG background is decoded";
}

TEST_F(TForm1, ShowsTheProgramsVersionDataAsReadelfSeesThemAndNothingForAFileWithout)
{
    // The built panel serves as its own example here, so its version section can be compared with
    // what an independent tool reads.
    auto form = Show({QUORDA_PANEL_FILE, "1"});
    const std::string dump = testsupport::CommandOutput(std::string("readelf --string-dump=.quorda_version '") +
                                                        QUORDA_PANEL_FILE + "'");
    // readelf's string dump shows ASCII faithfully; the Czech description is the one the build gave.
    for (const char* label : {"FileName", "FileVersion"})
    {
        const std::string text = Text(*form, label).toStdString();
        // Comes first because an empty text could match an empty entry in the dump.
        EXPECT_FALSE(text.empty()) << label;
        // readelf prints each string after its bracketed offset, so the "]  " before and the line
        // break after make the whole string match, not just a part of it.
        EXPECT_NE(dump.find("]  " + text + "\n"), std::string::npos) << label << ": " << text << " not in\n" << dump;
    }
    EXPECT_EQ(Text(*form, "FileName"), "Quorda");
    EXPECT_EQ(Text(*form, "FileDescription"), "Quorda – informační panel");

    // The labels still hold the panel's own data at this point, so empty texts prove that a file
    // without version data clears what was shown before.
    form->ZobrazInfoOSouboru(folder / "no-such-file");
    for (const char* label : {"FileName", "Company", "FileVersion", "FileDescription", "Copyright"})
        EXPECT_EQ(Text(*form, label), "") << label;
}

TEST_F(TForm1, WithOneArgumentItClosesFourSecondsAfterTheCheckWithTwoItStays)
{
    for (const std::size_t count : {std::size_t(1), std::size_t(2)})
    {
        SCOPED_TRACE(count);
        std::vector<std::string> arguments{program, "1"};
        // A count of 1 drops the "1" and leaves the splash; a count of 2 keeps both for the about
        // window.
        arguments.resize(count);
        auto form = Show(arguments);
        EXPECT_EQ(Text(*form, "FileName"), "Lesník");
        EXPECT_EQ(Text(*form, "Company"), "Zentel");
        EXPECT_EQ(Text(*form, "Copyright"), "2026");
        ASSERT_TRUE(Timer(*form, "Timer2")->isActive());
        EXPECT_EQ(Timer(*form, "Timer2")->interval(), 1000);
        EXPECT_FALSE(Child(*form, "l_Close")->isVisible());

        // Called directly instead of waiting a second for the timer to fire.
        form->Timer2Timer();
        // The timer stops itself on its first shot, so the check runs once per window.
        EXPECT_FALSE(Timer(*form, "Timer2")->isActive());
        EXPECT_EQ(Text(*form, "l_newversion"), "Kontrola existence nové verze .......");
        form->WaitForCheck();
        EXPECT_EQ(Text(*form, "l_newversion"), "Kontrolu verze nelze provést.......") << "no server is set";
        EXPECT_TRUE(Child(*form, "l_Close")->isVisible());
        EXPECT_TRUE(Child(*form, "Bevel")->isVisible());
        // Both windows check and report in the same way. Only the splash then starts the closing
        // timer, though its interval is 4000 ms in either case.
        EXPECT_EQ(Timer(*form, "Timer1")->isActive(), count == 1);
        EXPECT_EQ(Timer(*form, "Timer1")->interval(), 4000);
        if (count == 1)
        {
            form->Timer1Timer();
            EXPECT_FALSE(form->isVisible());
        }
        else
            EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(TForm1, WithoutArgumentsZavritShowsNothingIsCheckedAndEscapeCloses)
{
    testsupport::HttpStub stub;
    // A server is set on purpose, so that the absence of requests at the end comes from the
    // missing arguments and not from the settings.
    settings.server = stub.Url("/");
    auto form = Show({});
    EXPECT_EQ(Text(*form, "FileName"), "Mevra");
    EXPECT_FALSE(Timer(*form, "Timer2")->isActive());
    EXPECT_FALSE(Timer(*form, "Timer1")->isActive());
    // With no check to wait for, the closing control is there from the start.
    EXPECT_TRUE(Child(*form, "l_Close")->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(stub.Requests().empty());
}

TEST_F(TForm1, ZavritLowersItsBevelWhilePressedAndClosesOnRelease)
{
    auto form = Show({program, "1"});
    // Zavřít stays hidden until the check has ended, so it cannot be pressed before this.
    Check(*form);
    auto* close = form->findChild<QLabel*>("l_Close");
    auto* bevel = form->findChild<QFrame*>("Bevel");
    // The press alone only changes the bevel; closing waits for the release over the same label.
    QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(bevel->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(form->isVisible());
    QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(bevel->frameShadow(), QFrame::Raised);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm1, APressOnZavritOrTheWebAddressDoesNotDragAPressElsewhereDoes)
{
    auto form = Show({program, "1"});
    Check(*form);
    // These rectangles are in window coordinates, so they remain right when the window moves in
    // the cases below.
    const QRect close = Child(*form, "l_Close")->geometry();
    const QRect www = Child(*form, "l_www")->geometry();
    EXPECT_FALSE(form->StartsDrag(close.center()));
    EXPECT_FALSE(form->StartsDrag(www.center()));
    // A point on the border of the rectangle counts as outside and starts a drag.
    EXPECT_TRUE(form->StartsDrag(close.topLeft())) << "only strictly inside";
    EXPECT_TRUE(form->StartsDrag(QPoint(20, 20)));

    struct Case
    {
        const char* what;
        QPoint from;
        bool moves;
    };
    // The last case presses on a label too: only Zavřít and the web address hold back a drag, the
    // other labels pass it on.
    for (const Case& c : {Case{"Zavřít", close.center(), false}, Case{"web address", www.center(), false},
                          Case{"picture", QPoint(30, 300), true}, Case{"product name", QPoint(120, 100), true}})
    {
        // Read anew for each case, as an earlier drag may have moved the window.
        const QPoint before = form->pos();
        Drag(*form, c.from, c.from + QPoint(40, 25));
        EXPECT_EQ(form->pos() != before, c.moves) << c.what;
        if (c.moves)
            EXPECT_EQ(form->pos(), before + QPoint(40, 25)) << c.what;
    }
    EXPECT_TRUE(form->isVisible()) << "a press on Zavřít that moved away does not close";
    EXPECT_TRUE(processes->Vectors().empty()) << "a press on the web address that moved away opens nothing";
}

TEST_F(TForm1, DroppedFilesShowTheirDataInTurnSoTheLastStays)
{
    auto form = Show({});
    const std::string first = folder / "prvni";
    const std::string second = folder / "druhy";
    WriteProgram(first, {{"ProductName", "První"}, {"FileVersion", "1.0"}});
    WriteProgram(second, {{"ProductName", "Druhý"}, {"FileVersion", "2.0"}});
    // Both events below keep only a pointer to this data, so it has to outlive them.
    QMimeData data;
    // The web address in the middle is no local file and must neither stop the series nor blank
    // the labels. The second program comes last, so its texts remain.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl("https://not.a.file/"),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    // Qt delivers a drop only after the enter event was accepted, so real drops depend on this.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(Text(*form, "FileName"), "Druhý");
    EXPECT_EQ(Text(*form, "FileVersion"), "2.0");
}

TEST_F(TForm1, TheUpdateQuestionOpensOnlyASecurePageOnYesAndKeepsTheRedText)
{
    testsupport::HttpStub stub;
    settings.server = stub.Url("/");
    struct Case
    {
        const char* what;
        platform::Answer answer;
        const char* url;
        bool opened;
    };
    for (const Case& c : {Case{"yes", platform::Answer::Yes, "https://q.example/2.0", true},
                          Case{"no", platform::Answer::No, "https://q.example/2.0", false},
                          Case{"cancel", platform::Answer::Cancel, "https://q.example/2.0", false},
                          Case{"yes, plain http", platform::Answer::Yes, "http://q.example/2.0", false},
                          Case{"yes, a file", platform::Answer::Yes, "file:///etc/passwd", false},
                          Case{"yes, a command", platform::Answer::Yes, "--help", false}})
    {
        SCOPED_TRACE(c.what);
        stub.Answer(testsupport::HttpStub::Mode::Body,
                    std::string("<valid>1</valid><new>1</new><newversion>2.0</newversion><url>") + c.url + "</url>");
        // The recorder serves all cases, so the texts of the case before are dropped first.
        notifier->Clear();
        notifier->ScriptAnswer(c.answer);
        auto form = Show({program, "1"});
        Check(*form);
        // The question is put in every case, even when the address will not be opened; the address
        // is judged only after the answer.
        EXPECT_EQ(notifier->Texts(),
                  std::vector<std::string>{"Je k dispozici aktualizace 2.0, chcete otevřít stránku s detaily?"});
        const auto* label = form->findChild<QLabel*>("l_newversion");
        EXPECT_EQ(label->text(), "Je k dispozici aktualizace : 2.0");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The window stays whatever the answer, and the red line goes on telling of the new
        // version.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(Child(*form, "l_Close")->isVisible());
        using Vectors = std::vector<std::vector<std::string>>;
        // The address is expected as an argument of its own, separate from the command's name.
        const Vectors expected = c.opened ? Vectors{{"xdg-open", c.url}} : Vectors{};
        EXPECT_EQ(processes->Vectors(), expected);
        *processes = testsupport::RecordingProcesses();
    }
}

TEST_F(TForm1, TheCurrentProgramSaysSoAndTheWebAddressOpensOnlyWhenSecure)
{
    testsupport::HttpStub stub;
    stub.Answer(testsupport::HttpStub::Mode::Body, "<valid>1</valid><new>0</new>");
    settings.server = stub.Url("/");
    for (const char* www : {"https://www.example.cz/", "http://www.example.cz/", "file:///etc/passwd"})
    {
        SCOPED_TRACE(www);
        // Must be set before Show, which hands the settings to the window.
        settings.www = www;
        auto form = Show({program});
        Check(*form);
        EXPECT_EQ(Text(*form, "l_newversion"), "Aplikace je aktuální.......");
        // A current program is reported in the label only, without a question.
        EXPECT_TRUE(notifier->Texts().empty());
        auto* label = form->findChild<QLabel*>("l_www");
        // Press and release both fall on the label, which counts as a click, unlike the drag test
        // where the pointer moves away.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        const bool secure = std::string(www).starts_with("https://");
        using Vectors = std::vector<std::vector<std::string>>;
        const Vectors expected = secure ? Vectors{{"xdg-open", www}} : Vectors{};
        EXPECT_EQ(processes->Vectors(), expected);
        *processes = testsupport::RecordingProcesses();
    }
}

TEST_F(TForm1, WithoutItsPictureTheLabelsStayReadableOnAPlainBackground)
{
    // The second path is an existing file that holds no image, so a picture that cannot be decoded
    // is covered as well as one that is missing.
    for (const std::string& picture : {folder / "missing.jpg", program})
    {
        auto form = Show({program, "1"}, picture);
        const auto* image = form->findChild<QLabel*>("Image1");
        EXPECT_TRUE(image->pixmap().isNull()) << picture;
        const QImage shot = form->grab().toImage();
        // This point lies above the Company label at 40 and the product name at 80, so it shows
        // bare background.
        const QColor background = shot.pixelColor(250, 30);
        const QColor ink = form->findChild<QLabel*>("FileName")->palette().color(QPalette::WindowText);
        // Lightness runs from 0 to 255, so text and background must differ by more than half the
        // range.
        EXPECT_GT(std::abs(background.lightness() - ink.lightness()), 128) << picture;
        EXPECT_EQ(Text(*form, "FileName"), "Lesník");
    }
}

// Runs the built program as a process of its own, which covers the argument check and the event
// loop in main that the other tests bypass.
TEST(TForm1Program, RefusesAnEmptyPathAndTheSplashEndsByItself)
{
    paneltest::PanelApplication();
    QProcess refused;
    // main returns 2 for an empty path before it creates its QApplication, so this run opens no
    // window.
    refused.start(QUORDA_PANEL_FILE, {""});
    ASSERT_TRUE(refused.waitForFinished(120000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_NE(refused.readAllStandardError().toStdString().find("usage: mevrapanel"), std::string::npos);

    // The built panel with its shipped settings (no server): the check fails at once, the splash ends 4 s later.
    QProcess splash;
    splash.start(QUORDA_PANEL_FILE, {QUORDA_PANEL_FILE});
    // The run takes about five seconds, one until the check and four after it; the long limit only
    // allows for a slow machine.
    ASSERT_TRUE(splash.waitForFinished(120000)) << "the splash did not close itself";
    // The exit code means something only when the process did not crash, so this is looked at
    // first.
    EXPECT_EQ(splash.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(splash.exitCode(), 0);
}

} // namespace
