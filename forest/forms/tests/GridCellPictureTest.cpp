// The data-entry grid's cell painting against a plain rendering of its rules, pixel for pixel: the text broken at
// "@$&" and at blanks, the font made a point smaller while the text does not fit (not below 7 points), a text that
// fits on one line aligned by the column, the red mark in the corner. The plain rendering measures every line
// again wherever the rules need it.
#include "forest/forms/GridCellPainter.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <gtest/gtest.h>

#include <string>

namespace {

using forest_forms::BunkaKResleni;
using forest_forms::kNejmensiBody;
using forest_forms::kOddelovacRadku;

QStringList PlainLines(const QString& text, const QFont& pismo, int sirka)
{
    const QFontMetrics metriky(pismo);
    QStringList radky;
    // split() keeps empty parts, so "smrk@$&" gives two lines, the second empty, and an empty text
    // gives one empty line.
    for (const QString& segment : text.split(QString::fromLatin1(kOddelovacRadku)))
    {
        // One pixel of the width stays free. A segment that fits is kept as it is, including
        // doubled blanks; only a segment that has to be wrapped loses them.
        if (metriky.horizontalAdvance(segment) <= sirka - 1)
        {
            radky << segment;
            continue;
        }
        QString radek;
        for (const QString& slovo : segment.split(' ', Qt::SkipEmptyParts))
        {
            const QString delsi = radek.isEmpty() ? slovo : radek + ' ' + slovo;
            // The first word of a line is accepted whatever its width, so a word is never split
            // and no empty line comes before an overlong one.
            if (!radek.isEmpty() && metriky.horizontalAdvance(delsi) > sirka - 1)
            {
                radky << radek;
                radek = slovo;
            }
            else
                radek = delsi;
        }
        // The last line of a segment is still open when the words run out.
        radky << radek;
    }
    return radky;
}

QFont PlainShrunkFont(const QString& text, const QFont& pismo, const QRect& bunka)
{
    QFont zmensene = pismo;
    // From 10 points the sizes 10, 9 and 8 are tried; 7 is taken without a test, so a text that
    // fits at no size still gets a font.
    while (zmensene.pointSize() > kNejmensiBody)
    {
        const QStringList radky = PlainLines(text, zmensene, bunka.width());
        // Wrapping depends on the font, so the lines are worked out again for each size before
        // their total height is compared with the cell.
        const bool vyskaSedi =
            static_cast<int>(PlainLines(text, zmensene, bunka.width()).size()) * QFontMetrics(zmensene).height() <=
            bunka.height();
        // Only the last line is measured; an overlong word on an earlier line does not make the
        // font smaller by its width.
        const bool sirkaSedi =
            radky.isEmpty() || QFontMetrics(zmensene).horizontalAdvance(radky.last()) <= bunka.width() - 1;
        if (vyskaSedi && sirkaSedi)
            break;
        zmensene.setPointSize(zmensene.pointSize() - 1);
    }
    return zmensene;
}

void PlainCell(QPainter& painter, const QRect& bunka, const QFont& pismo, const BunkaKResleni& obsah)
{
    painter.save();
    // The background comes first, the mark next and the text last, so the text lies over the mark
    // where they meet.
    painter.fillRect(bunka, obsah.pozadi);
    if (obsah.znacka > 0)
    {
        // Multiplied before dividing, since 8 / 10 alone is 0 in integers. For a cell at (3, 2) of
        // 60 by 18 this gives 3 + 48 = 51, the right edge is 62, and the slanted sides meet x = 51
        // at y = 5 and y = 16.
        const int x80 = bunka.left() + bunka.width() * 8 / 10;
        const QPolygon obrazec({QPoint(bunka.right(), bunka.top()), QPoint(x80, bunka.top() + bunka.height() * 2 / 10),
                                QPoint(x80, bunka.top() + bunka.height() * 8 / 10),
                                QPoint(bunka.right(), bunka.bottom())});
        painter.setPen(Qt::red);
        painter.setBrush(Qt::red);
        painter.drawPolygon(obrazec);
        painter.setPen(Qt::black);
        painter.setFont(QFont("Small Fonts", kNejmensiBody));
        // drawText takes the baseline, so the ascent is added to place the top of the number at
        // the mark's upper left corner.
        painter.drawText(QPoint(x80, bunka.top() + bunka.height() * 2 / 10 + QFontMetrics(painter.font()).ascent()),
                         QString::number(obsah.znacka));
    }
    const QFont zmensene = PlainShrunkFont(obsah.text, pismo, bunka);
    // Replaces the font and pen left by the mark; without this, a marked cell would show its text
    // in the mark's font.
    painter.setFont(zmensene);
    painter.setPen(obsah.barvaTextu);
    const QFontMetrics metriky(zmensene);
    const QStringList radky = PlainLines(obsah.text, zmensene, bunka.width());
    const bool jedenSegment = !obsah.text.contains(QString::fromLatin1(kOddelovacRadku));
    int y = bunka.top();
    for (const QString& radek : radky)
    {
        int x = bunka.left();
        // Alignment applies to a text that has no separator and stays on one line; wrapped and
        // separated lines all start at the left edge, whatever the column says.
        if (jedenSegment && radky.size() == 1)
        {
            const int sirka = metriky.horizontalAdvance(radek);
            // Right alignment keeps a gap as wide as the letter "I". Centring with edges 3 and 62
            // and a text 20 wide starts at (65 - 20) / 2 = 22.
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

template <class Draw> QImage Picture(const QSize& size, Draw draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so without the fill the pixels around the cell could
    // differ between two equal pictures.
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

TEST(GridCellPicture, CellsArePaintedAsThePlainRenderingPaintsThem)
{
    testsupport::ScopedQtApplication application;
    QFont tucne("Arial CE", 10);
    // Ten points leaves three sizes to shrink through before the limit of 7.
    tucne.setBold(true);
    const QString dlouhy = QString::fromUtf8("velmi dlouhý text poznámky k porostu, který se nevejde");
    struct Case
    {
        const char* what;
        QString text;
        QSize size;
        int zarovnani;
        int znacka;
    };
    const Case cases[] = {
        {"fits, left", "SM", {60, 18}, 0, 0},
        {"fits, right", "123", {60, 18}, 1, 0},
        {"fits, centred", "4a", {60, 18}, 2, 0},
        {"empty", "", {60, 18}, 1, 0},
        {"shrinks to fit", "2B5C7D", {40, 18}, 1, 0},
        {"wraps and shrinks", dlouhy, {80, 18}, 0, 0},
        {"wraps in a tall cell", dlouhy, {90, 120}, 2, 0},
        {"one word too long at any size", "nejdelsislovobezmezer", {30, 18}, 1, 0},
        {"doubled blanks", "a  b   c", {12, 60}, 1, 0},
        {"lines from the separator", "smrk@$&buk@$&jedle", {60, 60}, 1, 0},
        {"separator, a line too wide", "smrk@$&buk jedle modrin borovice", {50, 70}, 2, 0},
        {"trailing separator", "smrk@$&", {60, 40}, 0, 0},
        {"with a mark", "SM", {60, 18}, 1, 3},
        {"narrow cell", "12", {1, 18}, 1, 0},
    };
    for (const Case& c : cases)
    {
        BunkaKResleni obsah;
        obsah.pozadi = QColor(255, 255, 225);
        obsah.barvaTextu = Qt::black;
        obsah.text = c.text;
        obsah.zarovnani = c.zarovnani;
        obsah.znacka = c.znacka;
        // The cell does not start at the origin and the picture leaves 3 pixels at each side and 2
        // above and below it. Painting that ignores the cell's offset or spills into that margin
        // therefore changes the comparison.
        const QRect bunka(QPoint(3, 2), c.size);
        const QSize plocha(c.size.width() + 6, c.size.height() + 4);
        const QImage painted =
            Picture(plocha, [&](QPainter& painter) { forest_forms::NakresliBunku(painter, bunka, tucne, obsah); });
        const QImage plain = Picture(plocha, [&](QPainter& painter) { PlainCell(painter, bunka, tucne, obsah); });
        EXPECT_EQ(painted, plain) << c.what;
        // The font and the lines are also compared on their own, so a failure shows which step
        // differs. The lines are taken at the full 10 points, a size the painting may have shrunk
        // away from.
        EXPECT_EQ(forest_forms::ZmensenePismo(c.text, tucne, bunka), PlainShrunkFont(c.text, tucne, bunka)) << c.what;
        EXPECT_EQ(forest_forms::RadkyTextu(c.text, tucne, c.size.width()), PlainLines(c.text, tucne, c.size.width()))
            << c.what;
    }
}

} // namespace
