/*
 * Completes a typed folder path by listing the parent folder on disk and extending the last part
 * as far as the matching names agree. The expanded, absolute path serves only for looking at the
 * disk; the answer is built from the text as typed, so "~" and relative paths stay as the user
 * wrote them.
 */
#include "shell/FolderCompletion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace shell {

namespace {

namespace fs = std::filesystem;

// Needs at least one name, since it starts from front(). Each further name cuts the beginning at
// the first difference: "Documents" and "Downloads" leave "Do".
std::string SharedBeginning(const std::vector<std::string>& names)
{
    std::string shared = names.front();
    for (const std::string& name : names)
    {
        const auto differ = std::mismatch(shared.begin(), shared.end(), name.begin(), name.end());
        shared.erase(differ.first, shared.end());
    }
    return shared;
}

} // namespace

std::string CompleteFolderPath(const std::string& typed, const std::string& base, const std::string& home)
{
    if (typed.empty())
        return typed;
    std::string expanded = typed;
    if (expanded == "~" || expanded.starts_with("~/"))
        expanded = home + expanded.substr(1);
    const fs::path path = fs::path(expanded).is_absolute() ? fs::path(expanded) : fs::path(base) / expanded;
    std::error_code error;
    // A whole folder's name only needs its separator, so the next Tab goes on inside it.
    if (!typed.ends_with('/') && fs::is_directory(path, error))
        return typed + '/';
    // After a trailing '/' nothing of a name is typed yet, so the search runs inside that folder
    // with an empty start.
    const std::string start = typed.ends_with('/') ? std::string() : path.filename().string();
    const fs::path parent = typed.ends_with('/') ? path : path.parent_path();
    std::vector<std::string> matches;
    for (fs::directory_iterator it(parent, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // Hidden folders complete only when their dot was typed, as in a shell.
        if (name.starts_with(start) && (start.starts_with('.') || !name.starts_with('.')) && it->is_directory(error))
            matches.push_back(name);
    }
    if (matches.empty())
        return typed;
    const std::string shared = SharedBeginning(matches);
    if (shared.size() <= start.size() && matches.size() > 1)
        return typed;
    // With "~/D" and the folders above, "D" is cut off and "Do" appended, giving "~/Do"; a further
    // Tab adds nothing.
    std::string completed = typed.substr(0, typed.size() - start.size()) + shared;
    if (matches.size() == 1)
        completed += '/';
    return completed;
}

} // namespace shell
