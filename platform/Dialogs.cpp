/*
 * Turns filter text into entries, completes file names, and keeps the one dialog service the
 * program shares. Dialogs() lends a reference to that service, and InstallDialogs exchanges it and
 * hands the former one to its caller, so an earlier reference lasts only while that caller keeps
 * the object.
 */
#include "platform/Dialogs.h"

namespace platform {

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The `<=` lets a closing bar yield a last empty part: "a|" gives "a" and "".
    while (start <= filter.size())
    {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // Parts pair up as description and masks: "A|*.a|B" gives {A, *.a} and {B, *}.
    for (std::size_t i = 0; i < parts.size(); i += 2)
    {
        FileFilter entry{parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()};
        if (entry.description.empty() && entry.masks.empty())
            continue;
        if (entry.masks.empty())
            entry.masks = "*";
        filters.push_back(std::move(entry));
    }
    return filters;
}

std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExtension)
{
    std::string extension = defaultExtension;
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    if (extension.empty() || fileName.empty())
        return fileName;
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    // A dot counts only behind the last slash: "a.b/c" with "txt" becomes "a.b/c.txt", while
    // ".profile" stays as it is.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return fileName;
    return fileName + "." + extension;
}

namespace {

std::unique_ptr<StandardDialogs>& Slot()
{
    static std::unique_ptr<StandardDialogs> dialogs = std::make_unique<HeadlessDialogs>();
    return dialogs;
}

} // namespace

StandardDialogs& Dialogs()
{
    return *Slot();
}

std::unique_ptr<StandardDialogs> InstallDialogs(std::unique_ptr<StandardDialogs> dialogs)
{
    if (!dialogs)
        dialogs = std::make_unique<HeadlessDialogs>();
    // The slot never holds null, so Dialogs() may dereference it unchecked.
    std::swap(dialogs, Slot());
    return dialogs;
}

} // namespace platform
