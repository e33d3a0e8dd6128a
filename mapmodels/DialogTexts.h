#pragma once

#include "platform/qt/QtText.h"

#include <QString>

#include <string>

class TElement;

/** Texts of the map models' dialogs: UTF-8 to and from Qt, and areas in hectares as the dialogs show them. */
namespace mapmodels::dialogs {

using platform_qt::FromUtf8;
using platform_qt::ToUtf8;

/// Square metres as hectares with up to four decimals ("0.####").
QString Hectares(double squareMetres);

/// The area of a drawn geometry in square metres; 0 for anything that is no polygon.
double AreaOf(TElement* geometry);

} // namespace mapmodels::dialogs
