/*
 * Connects a button's click to the platform folder picker and writes the chosen path into a line
 * edit.
 */
#include "mapmodels/FolderPicking.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <string>

namespace mapmodels {

void PickFolderOnClick(QPushButton* button, QLineEdit* edit)
{
    // The edit is the connection's context object, so Qt drops the connection with it and the
    // captured pointer is not used afterwards.
    QObject::connect(button, &QPushButton::clicked, edit, [edit] {
        const std::string current = edit->text().toStdString();
        const std::string start = platform::DirectoryExists(current) ? current : std::string();
        if (std::optional<std::string> chosen = platform::Dialogs().PickFolder(std::string(), start))
            edit->setText(QString::fromStdString(*chosen));
    });
}

} // namespace mapmodels
