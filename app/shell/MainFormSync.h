// The window side of folder synchronisation: the synchronise dialog wired to the program (its questions, the
// open documents' time stamps, the toolbar pictures) and the file manager's opener.
#pragma once
#include <QStringList>

class TFMForm;
class TMainFormHelper;
class TSyncReportDialog;
class QWidget;

// The program's answers for a synchronise dialog of any opener.
void WireSyncDialog(TMainFormHelper* Helper, TSyncReportDialog& Dialog);
// The file manager's Sync: its left folder against the remote pane's folder over the shared connection, limited
// to Selection when the dialog asks for it; both lists are refreshed after a run and the remote folder is
// listed again when the dialog closes.
// A site's Sync: its local root against RemotePath of the server of Profile, over a connection of the run's own.
void SiteSync(TMainFormHelper* Helper, QWidget* Owner, const QString& Profile, const QString& LocalPath,
              const QString& RemotePath, bool IncludeHidden, const QStringList& Selection);
void FileManagerSync(TMainFormHelper* Helper, TFMForm* Form, const QStringList& Selection);
