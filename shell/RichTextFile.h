#pragma once

#include "graphics/DrawingTools.h"

#include <string>
#include <string_view>
#include <vector>

/** One line of a text window and its colour (a platform colour 0x00BBGGRR). */
struct ColouredLine
{
    std::string text; ///< UTF-8, without the line end
    graphics::Color color = 0;
    bool operator==(const ColouredLine&) const = default;
};

/**
 * Writes lines as an RTF document: a colour table of the colours used, each line one paragraph in its colour.
 * Characters of Windows-1250 go as `\'hh` under `\ansicpg1250`, others as `\u` escapes with "?" for readers
 * that do not know them.
 */
std::string WriteRichText(const std::vector<ColouredLine>& lines);

/**
 * Reads the text and the colours of an RTF document: paragraphs and line breaks end lines, `\cf` picks the
 * colour of the colour table, `\'hh` reads by the document's code page (Windows-1250 unless `\ansicpg` names
 * 852 or ISO 8859-2), `\u` escapes skip their fallback characters. Groups of destinations it does not show
 * (font and style tables, information, pictures, "\*" groups) are skipped. Never throws on malformed input:
 * what it cannot read it leaves out.
 */
std::vector<ColouredLine> ReadRichText(std::string_view rtf);
