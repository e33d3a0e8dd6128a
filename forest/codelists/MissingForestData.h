#pragma once

#include <string>

namespace forest {

/**
 * Says that a table or code list the forest data need is missing, once in this run of the program: the first time
 * as a line of the main tool's protocol and in its status line (a box only when the program runs without a main
 * tool), never again after. The text names what is missing and where it was looked for; every element that lacks
 * the same table would otherwise show it again, thousands of times over a unit. Answers whether it was said now.
 * Main thread only, as the forest model is.
 */
bool ReportMissingData(const std::string& text);

/// Forgets what was said, so that a test starts as a new run does.
void ZapomenOznameniChybejicichDat();

} // namespace forest
