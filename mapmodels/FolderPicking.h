#pragma once

class QLineEdit;
class QPushButton;

namespace mapmodels {

/**
 * Lets `button` fill `edit` with a folder from the platform's folder picker, which may create a new folder after
 * asking for its name. The picker starts at the edit's folder when that exists; cancelling leaves the edit as it was.
 */
void PickFolderOnClick(QPushButton* button, QLineEdit* edit);

} // namespace mapmodels
