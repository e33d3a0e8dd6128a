#pragma once

#include "forest/model/PropertyColours.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace forest_forms {

/// The separator that starts a new line inside a cell text.
inline constexpr const char* kOddelovacRadku = "@$&";
/// Cell texts shrink to fit, but never below this size.
inline constexpr int kNejmensiBody = 7;

/// The screen colour of a forest colour (0x00BBGGRR, or one of the system colours the fields use).
QColor BarvaQt(forest::Barva barva);

struct BunkaKResleni
{
    QColor pozadi;
    QColor barvaTextu;
    int znacka = 0;      ///< the red mark's number; none at 0
    QString text;
    int zarovnani = 0;   ///< 0 left, 1 right, 2 centred
};

/// The lines a text takes in a cell of that width: "@$&" starts a line, a segment too wide breaks at blanks.
QStringList RadkyTextu(const QString& text, const QFont& pismo, int sirka);
/// The font the text is drawn with: a point smaller while it does not fit the cell, but not below 7 points.
QFont ZmensenePismo(const QString& text, const QFont& pismo, const QRect& bunka);
/// The height the text needs in a cell of that width at the given font.
int PotrebnaVyska(const QString& text, const QFont& pismo, int sirka);
void NakresliBunku(QPainter& painter, const QRect& bunka, const QFont& pismo, const BunkaKResleni& obsah);

} // namespace forest_forms
