#include "editing/LevelExpression.h"

#include "kernel/ElementHandle.h"
#include "kernel/PathHelpers.h"
#include "kernel/TEntity.h"
#include "outside/zarvo/TCommandLine.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace editing {

namespace {

constexpr std::string_view kUserMarker = "$USR";

bool UserMarkerAt(std::string_view text, std::size_t at)
{
    if (text.size() - at < kUserMarker.size())
        return false;
    for (std::size_t i = 0; i < kUserMarker.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != kUserMarker[i])
            return false;
    return true;
}

/// The whole text as a decimal number; 0 for anything else ("12a", "1.5", "", " 3").
std::int64_t WholeDecimal(const std::string& text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

} // namespace

std::string ReplaceUserFolder(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        if (text[at] == '$' && UserMarkerAt(text, at))
        {
            result += kernel::USR;
            at += kUserMarker.size();
        }
        else
            result += text[at++];
    }
    return result;
}

TEntity* EvaluateLevel(const std::string& expression, TElement* input)
{
    if (expression.empty())
        return nullptr;
    // A bare handle (what the program writes into level names itself) evaluates to itself: no script run needed.
    if (const std::int64_t handle = WholeDecimal(expression); handle != 0)
        return static_cast<TEntity*>(kernel::ElementOfHandle(handle, TEntity::StaticClass()));
    auto commandLine = kernel::MakeElement<TCommandLine>();
    commandLine->SetLine(expression);
    commandLine->SetInput(input);
    commandLine->DoIt();
    if (commandLine->GetError() != 0)
        return nullptr;
    // A handle names an element only while it lives, so a stale result resolves to nothing.
    return static_cast<TEntity*>(
        kernel::ElementOfHandle(WholeDecimal(commandLine->GetResultLine()), TEntity::StaticClass()));
}

} // namespace editing
