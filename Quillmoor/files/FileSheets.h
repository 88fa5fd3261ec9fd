#pragma once

class QWidget;

// The sheets for a file tab's open requests, each of which must exist. They pass every answer on to the session, and
// it is for their owner to open them and to close them when the request has gone.

namespace qm {

class FileBrowserSession;
class Sheet;

Sheet* makePromptSheet(QWidget* owner, FileBrowserSession& browser);
Sheet* makeConflictSheet(QWidget* owner, FileBrowserSession& browser);
Sheet* makeDeleteSheet(QWidget* owner, FileBrowserSession& browser);

} // namespace qm
