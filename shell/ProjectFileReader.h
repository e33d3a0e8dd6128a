#pragma once

#include "kernel/TElement.h"
#include "shell/TMevraProject.h"

#include <string>

namespace shell {

/**
 * Reads a project file: the element the object-model stream holds, taken as the project only when it is a
 * forest project (TMevraLHCProject) whose name is a plain file name, so the files named after it stay in the
 * project's folder. Anything else raises EBadStream (the file's name and " ... neznámý typ souboru") after
 * freeing what was read; a file cut short or broken raises EBadStream naming it as a damaged project file with
 * how many of its bytes could be read; a missing file raises what the stream reader raises. Only the project's
 * classes and plain named elements and entities are made: a class record of any other class (a tool, the main
 * tool) raises EBadStream naming the class before any element of it exists. Older project files in the component
 * stream form are read too, each record's class looked at in the same way before its element is made.
 */
kernel::ElementPtr<TMevraLHCProject> ReadProjectFile(const std::string& file);

} // namespace shell
