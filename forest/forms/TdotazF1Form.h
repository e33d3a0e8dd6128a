#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace forest_forms {

/**
 * The question box "dotazF1" as a Qt dialog: three bold lines (Label1 to Label3) in a framed bevel above the
 * buttons OKBtn "Ano", CancelBtn "Ne", ButAnoVsem "Ano všem" and ButNeVsem "Ne všem". It shows what the question
 * box holds: caption, lines, which "all" buttons show, the active control (focused and pressed by Enter), and the
 * left edge and width when they are set, else it is centred. Every button closes it; closing it without a button
 * answers "Ne".
 */
class TdotazF1Form : public QDialog
{
public:
    explicit TdotazF1Form(const forest::TdotazF1& box, QWidget* parent = nullptr);

    /// The button that closed the box ("Ne" while none did).
    forest::TlacitkoDotazu Stisknuto() const { return m_pressed; }
    QPushButton* Button(forest::TlacitkoDotazu button) const { return m_buttons[static_cast<int>(button)]; }
    QLabel* Line(int index) const { return m_lines.at(index); }

private:
    std::array<QPushButton*, 4> m_buttons{};
    std::array<QLabel*, 3> m_lines{};
    forest::TlacitkoDotazu m_pressed = forest::TlacitkoDotazu::Ne;
};

} // namespace forest_forms
