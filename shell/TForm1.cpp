/*
 * Builds a form of small developer tools and runs one handler per button, with input taken from
 * the edit fields and results mostly appended to Memo1. The handlers run on the form's own thread;
 * the long cycle pumps events itself, while the timing test and the sheet export block until done.
 * Button4 starts a worker thread that touches no widget: it queues two calls back to the form,
 * which show and then free a second window. The form owns both the worker and that window and ends
 * them in its destructor.
 */
#include "shell/TForm1.h"

#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessageDispatch.h"
#include "kernel/NumberText.h"
#include "kernel/RomanNumeral.h"
#include "kernel/Rounding.h"
#include "kernel/TElement.h"
#include "persistence/TXMLTool.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/Biff2Sheet.h"
#include "shell/HelpJump.h"
#include "shell/ProgramFiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <unistd.h>

#include <chrono>
#include <exception>
#include <fstream>
#include <random>

namespace {

// The cycle includes this number, so its last report to the main tool is at 100000.
constexpr int kCycleEnd = 100001;
constexpr int kLookups = 1000001;
constexpr int kPaletteColors = 101;
constexpr int kSheetSide = 100;
constexpr std::size_t kComputerNameBuffer = 150;

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TextOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

/// Milliseconds that `lookups` takes.
template <class Lookups> long long MillisecondsOf(Lookups&& lookups)
{
    // The steady clock does not jump when the system time is changed. The cast below drops
    // fractions, so 1.9 ms counts as 1.
    const auto start = std::chrono::steady_clock::now();
    lookups();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

} // namespace

// --- The worker ---

TThread1::TThread1(TForm1& form) : m_form(form)
{
    m_thread = std::thread([this] { Execute(); });
}

TThread1::~TThread1()
{
    // Destroying a std::thread that is still joinable terminates the program. The wait is short,
    // because Execute posts its calls without waiting for them to run.
    if (m_thread.joinable())
        m_thread.join();
}

void TThread1::Execute()
{
    // The form outlives the worker (its destructor waits for it), so it may stand as the functors' context from
    // here; Qt drops functors whose context is gone by the time the main thread reaches them.
    TForm1* form = &m_form;
    // Widgets may be used only on the main thread, so the calls are queued to the form's thread.
    // Events of equal priority for one receiver run in posting order, which puts the showing
    // before the freeing.
    QMetaObject::invokeMethod(form, [form] { form->ShowSecondForm(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(form, [form] { form->FreeSecondForm(); }, Qt::QueuedConnection);
}

// --- The form ---

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vývojářské nástroje"));

    auto* column = new QVBoxLayout(this);
    auto* edits = new QGridLayout();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range also keeps the value within the std::int8_t that RoundClick casts it to.
    SpinEdit1->setRange(-5, 0);
    SpinEdit1->setValue(0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    edits->addWidget(Edit1, 0, 0);
    edits->addWidget(Edit2, 0, 1);
    edits->addWidget(SpinEdit1, 0, 2);
    edits->addWidget(new QLabel(QStringLiteral("Reviry:"), this), 1, 0);
    edits->addWidget(new QLabel(QStringLiteral("Oddelení:"), this), 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("Cilovy revir:"), this), 1, 2);
    edits->addWidget(ComboBox1, 2, 0, 1, 3);
    column->addLayout(edits);

    auto* buttons = new QGridLayout();
    // Table order is the order on the form. Each caption also becomes the button's object name, so
    // changing one changes the other.
    const std::pair<const char*, void (TForm1::*)()> handlers[] = {
        {"test cyklu", &TForm1::TestCycleClick},
        {"XML str", &TForm1::XmlToStringClick},
        {"str XML", &TForm1::StringToXmlClick},
        {"round", &TForm1::RoundClick},
        {"RIM", &TForm1::RomanToIntegerClick},
        {"RIM <", &TForm1::IntegerToRomanClick},
        {"comp", &TForm1::ComputerNameClick},
        {"?", &TForm1::HelpClick},
        {"pal test", &TForm1::PaletteTestClick},
        {"text XLS", &TForm1::TextXlsClick},
        {"Button4", &TForm1::Button4Click},
    };
    int index = 0;
    for (const auto& [caption, handler] : handlers)
    {
        // Four buttons fill a row: index 5 lands in row 1, column 1. After the loop index is 11,
        // which puts b_Konec in row 2, column 3.
        buttons->addWidget(AddButton(caption, handler), index / 4, index % 4);
        ++index;
    }
    b_Konec = new QPushButton(QStringLiteral("Konec"), this);
    b_Konec->setObjectName(QStringLiteral("b_Konec"));
    buttons->addWidget(b_Konec, index / 4, index % 4);
    column->addLayout(buttons);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    column->addWidget(Memo1);
}

TForm1::~TForm1()
{
    // The worker is joined first, since it uses the form until it ends. The second window has no
    // parent, so it must be deleted here; deleting a null pointer does nothing.
    m_worker.reset();
    delete m_secondForm.data();
    platform::Notify().ShowInformation("Destroj");
}

QPushButton* TForm1::AddButton(const char* caption, void (TForm1::*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromUtf8(caption));
    // Passing the form as context ends the connection when the form is destroyed.
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void TForm1::Append(const std::string& line)
{
    Memo1->appendPlainText(FromUtf8(line));
}

void TForm1::TestCycleClick()
{
    // The events pumped below may destroy the form. The guard then turns null, and the loop has to
    // leave without touching a member.
    QPointer<TForm1> alive(this);
    for (int count = 1; count <= kCycleEnd; ++count)
    {
        QCoreApplication::processEvents();
        if (!alive)
            return;
        // One report per thousand steps makes 100 in a full run; without a main tool the counting
        // goes on unreported.
        if (count % 1000 == 0)
            if (TElement* mainTool = kernel::GetMainTool())
                mainTool->SetPropertyStringByName("Text", std::to_string(count));
    }
    platform::Notify().ShowInformation("Hotovo");
}

void TForm1::XmlToStringClick()
{
    auto tool = kernel::MakeElement<TXMLTool>();
    Append(tool->UnescapeText(TextOf(Edit1)));
}

void TForm1::StringToXmlClick()
{
    auto tool = kernel::MakeElement<TXMLTool>();
    Append(tool->EscapeText(TextOf(Edit1)));
}

void TForm1::RoundClick()
{
    // Input and result share Edit2, so a second click rounds the already rounded number.
    const double value = kernel::StrToExtended(TextOf(Edit2));
    const double rounded = kernel::Simple_RoundTo(value, static_cast<std::int8_t>(SpinEdit1->value()));
    Edit2->setText(FromUtf8(kernel::FloatToStr(rounded)));
}

void TForm1::RomanToIntegerClick()
{
    Append(std::to_string(kernel::RomeToInteger(TextOf(Edit1))));
}

void TForm1::IntegerToRomanClick()
{
    Append(kernel::IntegerToRome(kernel::StrToLongInt(TextOf(Edit1))));
}

void TForm1::ComputerNameClick()
{
    char name[kComputerNameBuffer] = {};
    // One byte less than the buffer is offered, because a truncated host name may come back
    // without a terminator; the zeroed last byte then ends it. A failed call and an empty name
    // give the same message.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        Append("Hyba!");
    else
        Append(name);
}

std::string TForm1::HelpContext() const
{
    // With "intro" in Edit1 the result is the help file's name followed by
    // "::/htmlhelp/intro.html".
    return platform::App().GetHelpFile() + "::/htmlhelp/" + TextOf(Edit1) + ".html";
}

void TForm1::HelpClick()
{
    HelpJump(HelpContext());
}

void TForm1::PaletteTestClick()
{
    auto palette = kernel::MakeElement<TColorPalette>();
    for (int i = 0; i < kPaletteColors; ++i)
        palette->SetNextColor(i);
    std::mt19937 random(std::random_device{}());
    // Both bounds are included, so the look-ups draw from 16 numbers.
    std::uniform_int_distribution<int> number(0, 15);
    std::int64_t sum = 0; // keeps the look-ups from being optimised away
    // Drawing the random number is timed in both runs, so the two results compare the look-ups but
    // are not their pure cost.
    const long long byDefault = MillisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i)
            sum += DejBarvicku(number(random));
    });
    const long long byPalette = MillisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i)
            sum += palette->GetColor(number(random));
    });
    Append(std::to_string(byDefault) + " Default");
    Append(std::to_string(byPalette) + " Dynamic");
    Append(" ");
    // A volatile write must really happen, which forces the sum to be computed.
    volatile std::int64_t sink = sum;
    (void)sink;
}

void TForm1::TextXlsClick()
{
    shell::Biff2Sheet sheet;
    // Cells are added column by column, and the text names the column first: row 2 of column 5
    // holds "Cell: 5,2".
    for (int column = 0; column < kSheetSide; ++column)
        for (int row = 0; row < kSheetSide; ++row)
            sheet.AddLabel(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column),
                           "Cell: " + std::to_string(column) + "," + std::to_string(row));
    try
    {
        const std::string path = shell::DataFileToWrite(kSheetFileName);
        // An error code that tests true means the write failed; failures thrown as exceptions are
        // reported by the handler below.
        if (const std::error_code error = platform::WriteFileAtomically(path, sheet.Bytes()))
            platform::Notify().ShowError("Nelze zapsat soubor " + path + ": " + error.message());
    }
    catch (const std::exception& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
}

void TForm1::Button4Click()
{
    // The previous worker is joined before the new one is created. Assignment alone would start
    // the new thread first and let the two overlap.
    m_worker.reset();
    m_worker = std::make_unique<TThread1>(*this);
}

void TForm1::ShowSecondForm()
{
    // A window left from an earlier call is removed first, so the form holds at most one.
    delete m_secondForm.data();
    m_secondForm = new QWidget();
    m_secondForm->setWindowTitle(QStringLiteral("jsem to já"));
    m_secondForm->move(20, 20);
    m_secondForm->show();
}

void TForm1::FreeSecondForm()
{
    // The notice is raised while the window still exists. Deleting it clears the guarded pointer,
    // so a later delete finds null.
    platform::Notify().ShowInformation("je videt");
    delete m_secondForm.data();
}
