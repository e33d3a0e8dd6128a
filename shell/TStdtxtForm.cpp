/*
 * Shows a running listing in a text editor and lets the user load, save, search, recode and stop
 * it. Written text collects in m_pendingLine, and each write replaces the document's last line
 * with the whole of it; finishing a line starts a new last line and empties the buffer. Every
 * change of the document, by a listing or by the user, sets m_modified, which loading and saving
 * reset and which decides whether opening or closing first offers to save. Closing is refused
 * while m_busy is set; otherwise the form lets go of its device and then frees it.
 */
#include "shell/TStdtxtForm.h"

#include "kernel/CodePage.h"
#include "kernel/TextFileLines.h"
#include "outside/interpret/TInterpret.h"
#include "platform/Dialogs.h"
#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "shell/RichTextFile.h"
#include "shell/TAnoNeDialog.h"
#include "shell/TMemoFormDevice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kSaveQuestion = "Obsah souboru byl změněn ... uložit?";
constexpr const char* kSaveFilter = "textový soubor (*.TXT)|*.txt|RTF soubor (RTF)|*.rtf";
constexpr const char* kOpenFilter = "Text, RTF|*.txt;*.rtf";

QColor ToQColor(graphics::Color color)
{
    // The lowest byte is red, then green, then blue: 0x0000FF becomes QColor(255, 0, 0).
    // FromQColor packs the bytes in the same order, so a colour survives the way there and back.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

graphics::Color FromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString FromUtf8(const std::string& text)
{
    // The size is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ReadWholeFile(const std::string& path)
{
    // A path that is no regular file reads as empty text rather than as an error.
    if (!platform::IsRegularFile(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Throws when the write fails, so SaveFile does not get as far as resetting m_modified and the
// text still counts as unsaved.
void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // Through a temporary file: a save that fails or is killed keeps the old text.
    if (const std::error_code error = platform::WriteFileAtomically(path, bytes))
        throw platform::Named<platform::Exception>(
            platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
            "Nelze vytvořit soubor " + path + ": " + error.message());
}

bool EndsWithTxt(const std::string& path)
{
    const QString name = FromUtf8(path);
    // Upper-casing the name first makes "a.txt" and "a.Txt" match alike.
    return name.toUpper().endsWith(".TXT");
}

const char* CodePageLabel(int codePage)
{
    switch (codePage)
    {
    case 1:
        return "Kameníci";
    case 2:
        return "IBM";
    case 3:
        return "několik";
    case 852:
        return "Latin 2";
    case 1250:
        return "Windows";
    default:
        return "unknown";
    }
}

} // namespace

TStdtxtForm::TStdtxtForm()
{
    setObjectName("StdtxtForm");
    setWindowTitle("Výpis");
    // An accepted close deletes the form, so it has to be created with new, and no plain pointer
    // to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_text = new QTextEdit(this);
    m_text->setObjectName("RichEdit1");
    // Pasted text arrives without its formatting, so it brings no foreign fonts or colours into
    // the listing.
    m_text->setAcceptRichText(false);
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    setCentralWidget(m_text);

    auto* bar = addToolBar("ToolBar1");
    bar->setObjectName("ToolBar1");
    connect(AddAction(bar, "Open", "Otevřít", "Otevření souboru"), &QAction::triggered, this, [this] { Open(); });
    connect(AddAction(bar, "Save", "Uložit", "Uložení do souboru"), &QAction::triggered, this, [this] { Save(); });
    connect(AddAction(bar, "FindText", "Najít text", "Vyhledání textu"), &QAction::triggered, this, [this] {
        bool accepted = false;
        const QString text = QInputDialog::getText(this, "Najít text", "Text:", QLineEdit::Normal, {}, &accepted);
        if (accepted && !text.isEmpty())
            Find(text.toStdString());
    });
    connect(AddAction(bar, "SetFont", "Změna písma", "Nastavení písma"), &QAction::triggered, this,
            [this] { SetFont(); });
    QAction* abort = AddAction(bar, "Abort", "Přerušit", "Přerušení výpisu");
    // The button exists only once the action is in the bar. Its own tool tip replaces the one it
    // took from the action, which keeps its hint.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(abort)))
        button->setToolTip("Přerušit výpis");
    connect(abort, &QAction::triggered, this, [this] { Abort(); });
    connect(AddAction(bar, "CloseForm", "Zavřít", "Zavření formuláře"), &QAction::triggered, this, [this] { close(); });
    BuildCodePageBar();

    m_caretPosition = new QLabel(this);
    m_caretPosition->setObjectName("CaretPosition");
    statusBar()->addWidget(m_caretPosition);
    connect(m_text, &QTextEdit::cursorPositionChanged, this, [this] { ShowCaretPosition(); });
    connect(m_text, &QTextEdit::selectionChanged, this, [this] { ShowCaretPosition(); });
    // A user's edit changes the text as a listing does.
    connect(m_text->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { m_modified = m_modified || removed > 0 || added > 0; });
    m_modified = false;
    resize(600, 400);
}

TStdtxtForm::~TStdtxtForm() = default;

QAction* TStdtxtForm::AddAction(QToolBar* bar, const char* name, const char* caption, const char* hint)
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    // Action() finds the command again by this object name, which works because the action is a
    // child of the form.
    action->setObjectName(name);
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(QString::fromUtf8(hint));
    bar->addAction(action);
    return action;
}

QAction* TStdtxtForm::Action(const char* name) const
{
    return findChild<QAction*>(name);
}

void TStdtxtForm::BuildCodePageBar()
{
    auto* bar = addToolBar("ToolBar2");
    bar->setObjectName("ToolBar2");
    m_wordWrap = new QCheckBox("Zalamovat řádky", bar);
    m_wordWrap->setObjectName("cb_WordWrap");
    bar->addWidget(m_wordWrap);
    // The signal comes only on a change. The box starts unchecked, which agrees with the NoWrap
    // mode set in the constructor.
    connect(m_wordWrap, &QCheckBox::toggled, this,
            [this](bool wrap) { m_text->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap); });
    auto* toggle = new QAction("CP", this);
    toggle->setObjectName("ShowCodePage");
    toggle->setCheckable(true);
    bar->addAction(toggle);
    m_codePageName = new QLineEdit(bar);
    m_codePageName->setObjectName("ed_CodePage");
    m_codePageName->setReadOnly(true);
    auto* detect = new QPushButton("CP", bar);
    detect->setObjectName("b_CP");
    m_selectionOnly = new QCheckBox("výběr", bar);
    m_selectionOnly->setObjectName("cb_Selection");
    auto* czech = new QPushButton("česky", bar);
    czech->setObjectName("b_Czech");
    // In a tool bar a widget is shown and hidden through the action addWidget returns, not through
    // the widget itself, so the actions are what is kept. The lambda below copies the list, as
    // this one ends with the method.
    QList<QAction*> controls = {bar->addWidget(m_codePageName), bar->addWidget(detect), bar->addWidget(m_selectionOnly),
                                bar->addWidget(czech)};
    for (QAction* control : controls)
        control->setVisible(false);
    connect(toggle, &QAction::toggled, this, [controls](bool shown) {
        for (QAction* control : controls)
            control->setVisible(shown);
    });
    connect(detect, &QPushButton::clicked, this, [this] { ShowCodePage(); });
    connect(czech, &QPushButton::clicked, this, [this] { ConvertToCzech(); });
}

TMemoFormDevice* TStdtxtForm::GetDevice() const
{
    return m_device.Get();
}

void TStdtxtForm::SetDevice(TMemoFormDevice* device)
{
    m_device = device;
}

// --- Writing ---

QTextCharFormat TStdtxtForm::PendingFormat() const
{
    // Only the colour is set. The font is left to the editor, so a font chosen in SetFont also
    // applies to lines written later.
    QTextCharFormat format;
    format.setForeground(ToQColor(m_textColor));
    return format;
}

// Selects the last block from its end back to its start, and inserting then replaces the
// selection. After "ab" a write of "cd" makes the pending line "abcd", which replaces "ab". The
// last block must therefore hold nothing but the pending line, and written text must contain no
// line feed: insertText would split it into several blocks, of which the next rewrite replaces
// only the last.
void TStdtxtForm::RewriteLastLine(QTextCursor& cursor)
{
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(m_pendingLine, PendingFormat());
}

void TStdtxtForm::WriteText(const std::string& text)
{
    m_pendingLine += FromUtf8(text);
    QTextCursor cursor(m_text->document());
    RewriteLastLine(cursor);
    m_modified = true;
}

void TStdtxtForm::WriteLnText(const std::string& text)
{
    // One edit block per line: the document lays the line out once, not after each of its three edits, which
    // keeps a long protocol's cost per line flat.
    m_pendingLine += FromUtf8(text);
    m_modified = true;
    QTextCursor cursor(m_text->document());
    cursor.beginEditBlock();
    RewriteLastLine(cursor);
    cursor.insertBlock(QTextBlockFormat(), PendingFormat());
    // The space is a placeholder in the new last line. The next write replaces it together with
    // the rest of the block, so it does not end up in front of the text.
    cursor.insertText(" ", PendingFormat());
    cursor.endEditBlock();
    // Must follow RewriteLastLine, which still needs the finished line; left uncleared, its text
    // would appear again in the next line.
    m_pendingLine.clear();
    // The edits above use a cursor of their own. Handing it to the editor moves the visible caret
    // to the new last line, dropping any selection the user has made, and lets the view scroll
    // along.
    m_text->setTextCursor(cursor);
    m_text->setTextColor(ToQColor(m_textColor));
    m_text->ensureCursorVisible();
}

void TStdtxtForm::ClearText()
{
    m_text->clear();
    // Without this the next write would bring the old pending line back into the emptied document.
    m_pendingLine.clear();
}

void TStdtxtForm::SetTextColor(graphics::Color color)
{
    if (color == m_textColor)
        return;
    // Set before any return below, because PendingFormat takes the colour from here at the next
    // write.
    m_textColor = color;
    // With no text to recolour, only the colour for coming input changes.
    if (m_text->document()->isEmpty())
    {
        m_text->setTextColor(ToQColor(color));
        return;
    }
    // The line being written takes the new colour as a whole.
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    // Merging changes the colour and keeps the other character properties. RewriteLastLine later
    // inserts the whole pending line in one colour as well, so both ways agree: "ab" written in
    // black turns red here, and "abcd" is then red throughout.
    cursor.mergeCharFormat(format);
    m_text->setTextColor(ToQColor(color));
}

// --- Commands ---

void TStdtxtForm::SetStartFolder(const std::string& path)
{
    // The next file dialog starts in this folder: "/data/out.txt" gives "/data".
    m_startFolder = std::filesystem::path(path).parent_path().string();
}

void TStdtxtForm::Open()
{
    // Asked before a file is chosen, because LoadFile replaces the text and resets the modified
    // flag.
    if (m_modified && AskYesNo(kSaveQuestion))
        Save();
    platform::FileDialogRequest request;
    request.filter = kOpenFilter;
    request.initialDir = m_startFolder;
    if (const std::optional<std::string> path = platform::Dialogs().OpenFile(request))
        LoadFile(*path);
}

void TStdtxtForm::LoadFile(const std::string& path)
{
    SetStartFolder(path);
    const std::string bytes = ReadWholeFile(path);
    m_text->clear();
    // The content decides here, not the extension: a ".txt" file that starts with this mark is
    // read as rich text. SaveFile, in contrast, goes by the extension.
    if (bytes.starts_with("{\\rtf"))
    {
        QTextCursor cursor(m_text->document());
        bool first = true;
        for (const ColouredLine& line : ReadRichText(bytes))
        {
            QTextCharFormat format;
            format.setForeground(ToQColor(line.color));
            // A cleared document already has one empty block, which takes the first line;
            // inserting a block for it too would leave a blank line at the top.
            if (!first)
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(FromUtf8(line.text), format);
            first = false;
        }
    }
    else
        m_text->setPlainText(FromUtf8(kernel::DecodeTextFileBytes(bytes)));
    // Has to come last, since filling the document has set the flag through contentsChange.
    m_modified = false;
}

void TStdtxtForm::Save()
{
    platform::FileDialogRequest request;
    request.title = "Uložení protokolu do souboru";
    request.filter = kSaveFilter;
    request.initialDir = m_startFolder;
    request.defaultExtension = "TXT";
    if (const std::optional<std::string> path = platform::Dialogs().SaveFile(request))
        SaveFile(*path);
}

void TStdtxtForm::SaveFile(const std::string& path)
{
    SetStartFolder(path);
    if (EndsWithTxt(path))
    {
        // The text-file rule wants CR LF line ends.
        std::string text;
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
        {
            text += block.text().toStdString();
            // Line ends go between the lines, not after the last one: "a" and "b" give "a", CR LF,
            // "b".
            if (block.next().isValid())
                text += "\r\n";
        }
        WriteWholeFile(path, kernel::EncodeTextFileBytes(text));
    }
    else
    {
        std::vector<ColouredLine> lines;
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
        {
            // One colour is kept per line, that of its first fragment, so a line the user has
            // pieced together from several colours is saved in the first. An empty line has no
            // fragment and stays at 0, black.
            graphics::Color color = 0;
            if (auto it = block.begin(); !it.atEnd())
                color = FromQColor(it.fragment().charFormat().foreground().color());
            lines.push_back({block.text().toStdString(), color});
        }
        WriteWholeFile(path, WriteRichText(lines));
    }
    m_modified = false;
}

bool TStdtxtForm::Find(const std::string& text)
{
    // After a hit the caret stands at the end of the found text, so a repeated search moves on.
    // With the caret at 0 in "abcab", a search for "ab" starts at 1 and selects 3 to 5. There is
    // no wrap to the beginning: past the last match the user gets the message.
    const int from = m_text->textCursor().position() + 1;
    const QTextCursor found = m_text->document()->find(FromUtf8(text), from);
    if (found.isNull())
    {
        platform::Notify().ShowInformation("Text " + text + " Nenalezen !");
        return false;
    }
    m_text->setTextCursor(found);
    m_text->ensureCursorVisible();
    m_text->setFocus();
    return true;
}

void TStdtxtForm::SetFont()
{
    const QFont current = m_text->font();
    platform::FontChoice initial;
    initial.name = current.family().toStdString();
    // pointSize() is -1 for a font whose size is given in pixels; the dialog then starts at 10.
    initial.size = current.pointSize() > 0 ? current.pointSize() : 10;
    initial.bold = current.bold();
    initial.italic = current.italic();
    initial.underline = current.underline();
    initial.strikeOut = current.strikeOut();
    if (const std::optional<platform::FontChoice> chosen = platform::Dialogs().PickFont(initial))
    {
        QFont font(FromUtf8(chosen->name), chosen->size);
        font.setBold(chosen->bold);
        font.setItalic(chosen->italic);
        font.setUnderline(chosen->underline);
        font.setStrikeOut(chosen->strikeOut);
        // The font belongs to the editor and applies to the whole text at once, keeping the line
        // colours. SaveFile passes on only text and colour, so the font is not part of a saved
        // file.
        m_text->setFont(font);
    }
}

// Reaches the running listing through the device: each of its owners that is an interpreter gets
// the break flag. Without a device nothing happens, and without an interpreter among the owners no
// notice is written.
void TStdtxtForm::Abort()
{
    TMemoFormDevice* device = GetDevice();
    if (!device)
        return;
    bool found = false;
    try
    {
        for (int i = 0; i < device->GetOwnersCount(); ++i)
            if (auto* interpret = dynamic_cast<TInterpret*>(device->GetOwnerEntity(i)))
            {
                interpret->SetBreak(true);
                found = true;
            }
    }
    catch (const std::exception&)
    {
        // Stopping is a request: a failure leaves the listing running.
    }
    if (found)
    {
        // The notice completes the pending line, so text already written there stays in front of
        // it. The two empty calls add blank lines below.
        WriteLnText("***** Přerušeno uživatelem !!!!!! *****");
        WriteLnText("");
        WriteLnText("");
    }
}

void TStdtxtForm::ShowCodePage()
{
    const QString text = m_selectionOnly->isChecked() ? m_text->textCursor().selectedText() : m_text->toPlainText();
    // The detection works on bytes, so the editor's Unicode text is first turned back into
    // Windows-1250 bytes.
    const std::string bytes = platform::FromUtf8(text.toStdString(), platform::CodePage::Windows1250);
    m_codePageName->setText(QString::fromUtf8(CodePageLabel(kernel::cp_GetCodePage(bytes))));
}

void TStdtxtForm::ConvertToCzech()
{
    QTextCursor cursor = m_text->textCursor();
    if (!cursor.hasSelection())
        return;
    const std::string bytes = platform::FromUtf8(cursor.selectedText().toStdString(), platform::CodePage::Windows1250);
    const int codePage = kernel::cp_GetCodePage(bytes);
    // Code page 852 is converted at once, while a mixed result (3) needs cp_Is852 to agree as
    // well. With any other result, such as 1 or 1250, the selection stays as it is.
    if (codePage == 852 || (codePage == 3 && kernel::cp_Is852(bytes)))
        cursor.insertText(FromUtf8(kernel::cp852ToWin(bytes)));
}

void TStdtxtForm::ShowCaretPosition()
{
    const QTextCursor cursor = m_text->textCursor();
    // characterCount() includes the separator that ends the last block, hence the 1 taken off. For
    // the lines "ab" and "cd" with the caret after "c" the label reads "1/1 - 4/5": line and
    // column count from 0, and the break between the lines counts as one character.
    const int length = m_text->document()->characterCount() - 1;
    m_caretPosition->setText(QString("%1/%2 - %3/%4")
                                 .arg(cursor.blockNumber())
                                 .arg(cursor.positionInBlock())
                                 .arg(cursor.position())
                                 .arg(length));
}

// --- Closing ---

void TStdtxtForm::closeEvent(QCloseEvent* event)
{
    // Changing a window's flags hides it: a refused close must leave it shown.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (wasVisible)
        show();
    // Waiting events run before m_busy is read, so the decision rests on the state they leave
    // behind.
    QCoreApplication::processEvents();
    if (m_busy)
    {
        event->ignore();
        return;
    }
    if (m_modified && AskYesNo(kSaveQuestion))
        Save();
    // Set before events are pumped again and the device is freed, so code running in either can
    // learn from IsClosing() that the window is going.
    m_closing = true;
    event->accept();
    QCoreApplication::processEvents();
    if (TMemoFormDevice* device = GetDevice())
    {
        // Cleared before the device is freed, so GetDevice() already answers null to anything that
        // calls back into the form meanwhile.
        m_device = nullptr;
        try
        {
            kernel::Free(device);
        }
        catch (const std::exception&)
        {
            // The window goes in any case.
        }
    }
}
