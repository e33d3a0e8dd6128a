#include "forest/forms/GridCellPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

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

QStringList RadkyTextu(const QString& text, const QFont& pismo, int sirka)
{
    const QFontMetrics metriky(pismo);
    QStringList radky;
    for (const QString& segment : text.split(QString::fromLatin1(kOddelovacRadku)))
    {
        if (metriky.horizontalAdvance(segment) <= sirka - 1)
        {
            radky << segment;
            continue;
        }
        QString radek;
        for (const QString& slovo : segment.split(' ', Qt::SkipEmptyParts))
        {
            const QString delsi = radek.isEmpty() ? slovo : radek + ' ' + slovo;
            if (!radek.isEmpty() && metriky.horizontalAdvance(delsi) > sirka - 1)
            {
                radky << radek;
                radek = slovo;
            }
            else
                radek = delsi;
        }
        radky << radek;
    }
    return radky;
}

int PotrebnaVyska(const QString& text, const QFont& pismo, int sirka)
{
    return static_cast<int>(RadkyTextu(text, pismo, sirka).size()) * QFontMetrics(pismo).height();
}

QFont ZmensenePismo(const QString& text, const QFont& pismo, const QRect& bunka)
{
    QFont zmensene = pismo;
    while (zmensene.pointSize() > kNejmensiBody)
    {
        const QStringList radky = RadkyTextu(text, zmensene, bunka.width());
        const bool vyskaSedi = PotrebnaVyska(text, zmensene, bunka.width()) <= bunka.height();
        const bool sirkaSedi =
            radky.isEmpty() || QFontMetrics(zmensene).horizontalAdvance(radky.last()) <= bunka.width() - 1;
        if (vyskaSedi && sirkaSedi)
            break;
        zmensene.setPointSize(zmensene.pointSize() - 1);
    }
    return zmensene;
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
    const QFont zmensene = ZmensenePismo(obsah.text, pismo, bunka);
    painter.setFont(zmensene);
    painter.setPen(obsah.barvaTextu);
    const QFontMetrics metriky(zmensene);
    const QStringList radky = RadkyTextu(obsah.text, zmensene, bunka.width());
    const bool jedenSegment = !obsah.text.contains(QString::fromLatin1(kOddelovacRadku));
    int y = bunka.top();
    for (const QString& radek : radky)
    {
        int x = bunka.left();
        // Wrapped lines are drawn from the left; a text that fits follows the column's alignment.
        if (jedenSegment && radky.size() == 1)
        {
            const int sirka = metriky.horizontalAdvance(radek);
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
