#pragma once

#include <string>

class TElement;
class TStringElement;

namespace mapmodels {

/// A property read as text; one whose reading fails reads empty.
std::string ReadPropertyText(TElement& element, const std::string& name);

/// Whether the element's published property of that name holds an element (or a handler): a transfer model
/// carries text values, and text written there would name some other element by chance.
bool HoldsAnElement(TElement& element, const std::string& property);

/// The protocol text of a transfer-model item left out because its target property holds an element.
std::string SkippedLinkItemText(const TStringElement& item);

} // namespace mapmodels
