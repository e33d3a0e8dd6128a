#include "forest/forms/GridCellPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <utility>

namespace forest_forms {

QColor BarvaQt(forest::Barva barva)
{
    switch (static_cast<std::uint32_t>(barva))
    {
    case 0xFF000018u: // clInfoBk
        return QColor(255, 255, 225);
    case 0xFF000016u: // cl3DLight
        return QColor(227, 227, 227);
    case 0xFF00000Fu: // clBtnFace
        return QColor(240, 240, 240);
    default:
        break;
    }
    const auto b = static_cast<std::uint32_t>(barva);
    return QColor(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF);
}

namespace {

/// A text broken into the lines of a cell, with what the breaking already measured.
struct Rozlozeni
{
    QStringList radky;
    /// The last line is a whole segment that fits the width (it was measured so while breaking).
    bool posledniSedi = false;
    /// The width of the only line when the text is one segment that fits, else −1.
    int sirkaJedineRadky = -1;
};

/// The lines a text takes in a cell of that width: "@$&" starts a line, a segment too wide breaks at blanks.
Rozlozeni Rozloz(const QString& text, const QFontMetrics& metriky, int sirka)
{
    Rozlozeni rozlozeni;
    const QStringList segmenty = text.split(QString::fromLatin1(kOddelovacRadku));
    for (const QString& segment : segmenty)
    {
        if (const int sirkaSegmentu = metriky.horizontalAdvance(segment); sirkaSegmentu <= sirka - 1)
        {
            rozlozeni.radky << segment;
            rozlozeni.posledniSedi = true;
            if (segmenty.size() == 1)
                rozlozeni.sirkaJedineRadky = sirkaSegmentu;
            continue;
        }
        QString radek;
        for (const QString& slovo : segment.split(' ', Qt::SkipEmptyParts))
        {
            const QString delsi = radek.isEmpty() ? slovo : radek + ' ' + slovo;
            if (!radek.isEmpty() && metriky.horizontalAdvance(delsi) > sirka - 1)
            {
                rozlozeni.radky << radek;
                radek = slovo;
            }
            else
                radek = delsi;
        }
        rozlozeni.radky << radek;
        rozlozeni.posledniSedi = false;
    }
    return rozlozeni;
}

/// The font a point smaller while the text does not fit the cell (not below 7 points), with the text's lines at
/// that font: each size is measured once, and the lines found are the ones drawn.
std::pair<QFont, Rozlozeni> Zmensi(const QString& text, const QFont& pismo, const QRect& bunka)
{
    QFont zmensene = pismo;
    while (zmensene.pointSize() > kNejmensiBody)
    {
        const QFontMetrics metriky(zmensene);
        Rozlozeni rozlozeni = Rozloz(text, metriky, bunka.width());
        const bool vyskaSedi = static_cast<int>(rozlozeni.radky.size()) * metriky.height() <= bunka.height();
        const bool sirkaSedi = rozlozeni.radky.isEmpty() || rozlozeni.posledniSedi ||
                               metriky.horizontalAdvance(rozlozeni.radky.last()) <= bunka.width() - 1;
        if (vyskaSedi && sirkaSedi)
            return {zmensene, std::move(rozlozeni)};
        zmensene.setPointSize(zmensene.pointSize() - 1);
    }
    return {zmensene, Rozloz(text, QFontMetrics(zmensene), bunka.width())};
}

} // namespace

QStringList RadkyTextu(const QString& text, const QFont& pismo, int sirka)
{
    return Rozloz(text, QFontMetrics(pismo), sirka).radky;
}

int PotrebnaVyska(const QString& text, const QFont& pismo, int sirka)
{
    return static_cast<int>(RadkyTextu(text, pismo, sirka).size()) * QFontMetrics(pismo).height();
}

QFont ZmensenePismo(const QString& text, const QFont& pismo, const QRect& bunka)
{
    return Zmensi(text, pismo, bunka).first;
}

void NakresliBunku(QPainter& painter, const QRect& bunka, const QFont& pismo, const BunkaKResleni& obsah)
{
    painter.save();
    painter.fillRect(bunka, obsah.pozadi);
    if (obsah.znacka > 0)
    {
        const int x80 = bunka.left() + bunka.width() * 8 / 10;
        const QPolygon obrazec({QPoint(bunka.right(), bunka.top()), QPoint(x80, bunka.top() + bunka.height() * 2 / 10),
                                QPoint(x80, bunka.top() + bunka.height() * 8 / 10),
                                QPoint(bunka.right(), bunka.bottom())});
        painter.setPen(Qt::red);
        painter.setBrush(Qt::red);
        painter.drawPolygon(obrazec);
        painter.setPen(Qt::black);
        painter.setFont(QFont("Small Fonts", kNejmensiBody));
        painter.drawText(QPoint(x80, bunka.top() + bunka.height() * 2 / 10 + QFontMetrics(painter.font()).ascent()),
                         QString::number(obsah.znacka));
    }
    const auto [zmensene, rozlozeni] = Zmensi(obsah.text, pismo, bunka);
    painter.setFont(zmensene);
    painter.setPen(obsah.barvaTextu);
    const QFontMetrics metriky(zmensene);
    const QStringList& radky = rozlozeni.radky;
    const bool jedenSegment = !obsah.text.contains(QString::fromLatin1(kOddelovacRadku));
    int y = bunka.top();
    for (const QString& radek : radky)
    {
        int x = bunka.left();
        // Wrapped lines are drawn from the left; a text that fits follows the column's alignment.
        if (jedenSegment && radky.size() == 1)
        {
            const int sirka =
                rozlozeni.sirkaJedineRadky >= 0 ? rozlozeni.sirkaJedineRadky : metriky.horizontalAdvance(radek);
            if (obsah.zarovnani == 1)
                x = bunka.right() - metriky.horizontalAdvance('I') - sirka;
            else if (obsah.zarovnani == 2)
                x = (bunka.left() + bunka.right() - sirka) / 2;
        }
        painter.drawText(QPoint(x, y + metriky.ascent()), radek);
        y += metriky.height();
    }
    painter.restore();
}

} // namespace forest_forms
