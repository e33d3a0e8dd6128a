#pragma once

#include "shell/TMevraForm.h"

#include <string>

class QLabel;

/**
 * The application's main window: a TMevraForm with a status bar whose text is the main tool's `Text`. While its
 * own closing is off (the main tool switches it off), closing it asks the tool to quit (posts 2) and leaves the
 * decision to the tool; the menus and tool bars of the full main window are built on it.
 */
class TMainForm : public TMevraForm
{
public:
    TMainForm();

    const char* FormClassName() const override { return "TMainForm"; }

    std::string GetStatusText() const;
    void SetStatusText(const std::string& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_status;
};
