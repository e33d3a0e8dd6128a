#pragma once

#include <QString>

#include <string>

class TElement;

/** Texts of the map models' dialogs: UTF-8 to and from Qt, and areas in hectares as the dialogs show them. */
namespace mapmodels::dialogs {

inline QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

inline std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

/// Square metres as hectares with up to four decimals ("0.####", with the program's decimal separator).
QString Hectares(double squareMetres);

/// The area of a drawn geometry in square metres; 0 for anything that is no polygon.
double AreaOf(TElement* geometry);

} // namespace mapmodels::dialogs
