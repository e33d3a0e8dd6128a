#pragma once

#include <string>

namespace shell {

/**
 * Completes a folder path typed into a path field as a shell's Tab does: the last part of the path is extended to
 * the longest beginning shared by the folders of its parent that start with it (a folder's own name, with a '/'
 * after it, when only one does). A relative path is taken in `base`; "~" stands for the home folder. Answers the
 * completed text, or `typed` itself when nothing completes it (no such folder, or nothing to add).
 */
std::string CompleteFolderPath(const std::string& typed, const std::string& base, const std::string& home);

} // namespace shell
