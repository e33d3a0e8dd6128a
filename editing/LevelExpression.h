#pragma once

#include <string>
#include <string_view>

class TElement;
class TEntity;

/**
 * Levels (the layers editors, selectors and dialogs work on) are named by script expressions such as
 * `World.ObjectModel:FindElementByName("DATA"):FindElementByName("$USR")`, so each user edits a level of their own.
 * The script command line evaluates the expression; its result is the decimal handle of an element.
 */
namespace editing {

/// The text with every "$USR", in any letter case, replaced by the user folder text (kernel::USR).
std::string ReplaceUserFolder(std::string_view text);

/**
 * Evaluates `expression` as it stands with the script command line (`input` as the script's Input) and answers
 * the live entity whose handle the result line holds. None for an empty expression, a result that is not a
 * whole decimal number, the handle of a freed element or of an element that is no entity, and a failed run (the
 * command line reports the script error itself).
 */
TEntity* EvaluateLevel(const std::string& expression, TElement* input = nullptr);

} // namespace editing
