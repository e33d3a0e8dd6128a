#pragma once

#include <QString>

#include <string>

// Texts cross between the system (UTF-8 in std::string) and Qt's widgets here, one way each.

namespace platform_qt {

inline QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace platform_qt
