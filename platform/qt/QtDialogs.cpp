/*
 * Runs the platform's standard file, folder, font and colour dialogs and translates between the
 * platform's UTF-8 strings and structs and Qt's types. The file choices share one path: a dialog
 * is built over the active window, filled from the request, given its open or save mode, and then
 * run modally, blocking the caller until it closes. A dismissed dialog comes back as an empty
 * optional, so callers can tell it from a real choice. No state is kept between calls.
 */
#include "platform/qt/QtDialogs.h"

#include "device/QtDrawing.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace platform_qt {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A file dialog set up from the request; the caller adds what opening or saving needs. A dialog whose caller
/// gave no title still says what it does, rather than the program's name alone.
void Prepare(QFileDialog& dialog, const platform::FileDialogRequest& request, const char* untitled)
{
    // Comes before the other settings because Qt wants this option in place before a dialog's
    // properties are changed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName("FileDialog");
    dialog.setWindowTitle(request.title.empty() ? QString::fromUtf8(untitled) : FromUtf8(request.title));
    if (!request.initialDir.empty())
        dialog.setDirectory(FromUtf8(request.initialDir));
    const QStringList filters = ToQtNameFilters(request.filter);
    if (!filters.isEmpty())
    {
        dialog.setNameFilters(filters);
        // The request counts filters from 1, the list from 0. With three filters, index 3 selects
        // filters[2], while 0 or 4 falls back to filters[0].
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    // Follows setDirectory, since a name without a path is looked up in the dialog's current
    // directory.
    if (!request.fileName.empty())
        dialog.selectFile(FromUtf8(request.fileName));
}

// Runs the dialog and gives the first selected path; nothing when it is cancelled or accepted with
// an empty selection.
std::optional<std::string> Chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

QStringList ToQtNameFilters(const std::string& filter)
{
    QStringList filters;
    for (const platform::FileFilter& entry : platform::ParseFileFilter(filter))
    {
        // Masks "*.txt; *.csv" become "*.txt  *.csv" and then, with simplified() merging the
        // blanks, "*.txt *.csv", the form Qt expects inside the parentheses.
        QString masks = FromUtf8(entry.masks);
        masks.replace(';', ' ');
        filters << FromUtf8(entry.description) + " (" + masks.simplified() + ")";
    }
    return filters;
}

QString ToQtFilterText(const std::string& filter)
{
    return ToQtNameFilters(filter).join(";;");
}

std::optional<std::string> QtDialogs::OpenFile(const platform::FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    Prepare(dialog, request, "Otevřít soubor");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Chosen(dialog);
}

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(const platform::FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    Prepare(dialog, request, "Otevřít soubory");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Repeats the test made in Chosen, which would return only the first of the selected files.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    return files;
}

std::optional<std::string> QtDialogs::SaveFile(const platform::FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    Prepare(dialog, request, "Uložit soubor");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    std::string extension = request.defaultExtension;
    // ".txt" and "txt" both give the suffix "txt"; an empty extension adds none.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    dialog.setDefaultSuffix(FromUtf8(extension));
    // The option's sense is inverted: it is set when the request wants no prompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return Chosen(dialog);
}

std::optional<std::string> QtDialogs::PickFolder(const std::string& title, const std::string& initialDir)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName("FolderDialog");
    dialog.setWindowTitle(title.empty() ? QString::fromUtf8("Vybrat složku") : FromUtf8(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!initialDir.empty())
        dialog.setDirectory(FromUtf8(initialDir));
    return Chosen(dialog);
}

std::optional<platform::FontChoice> QtDialogs::PickFont(const platform::FontChoice& initial)
{
    QFont font(FromUtf8(initial.name), initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, font, QApplication::activeWindow(), QString(),
                                              QFontDialog::DontUseNativeDialog);
    // On cancel Qt hands back the initial font, so only this flag reveals it.
    if (!accepted)
        return std::nullopt;
    platform::FontChoice choice = initial;
    choice.name = chosen.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; the initial size is then kept.
    choice.size = chosen.pointSize() > 0 ? chosen.pointSize() : initial.size;
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    choice.underline = chosen.underline();
    choice.strikeOut = chosen.strikeOut();
    return choice;
}

std::optional<std::int32_t> QtDialogs::PickColor(std::int32_t initial)
{
    const QColor chosen = QColorDialog::getColor(device::ToQColor(initial), QApplication::activeWindow(), QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return device::FromQRgb(chosen.rgb());
}

} // namespace platform_qt
