#pragma once

#include <QWidget>

class QProgressBar;

namespace forest {
class TF_gaugeForm;
} // namespace forest

namespace forest_forms {

/**
 * The progress window "F_gaugeForm" as a Qt window: a fixed client of 461 × 19 pixels filled by the bar
 * "ProgressBar", centred on the screen, titled with the window's caption. It shows what its progress window
 * holds (Update). The user may always close it: that closes the progress window itself, as its caller would.
 */
class TF_gaugeFormWindow : public QWidget
{
public:
    /// The progress window outlives this one: closing it closes this window first.
    explicit TF_gaugeFormWindow(forest::TF_gaugeForm& model);

    /// Shows the caption, the maximum and the position the progress window holds.
    void Update();
    /// Hides the window because its progress window closed (no close request goes back to it).
    void CloseFromModel();
    /// True while the user's close runs (the window must not be freed inside it).
    bool ClosingByUser() const { return m_closingByUser; }

    QProgressBar* Bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    forest::TF_gaugeForm* m_model;
    QProgressBar* m_bar;
    bool m_closedFromModel = false;
    bool m_closingByUser = false;
};

} // namespace forest_forms
