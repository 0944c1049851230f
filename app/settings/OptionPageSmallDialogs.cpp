// The small dialogs the pages open: the HTML sub-highlighter picker, the binary extension list and the syntax
// file information window.
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"
#include "SettingsSmallForms.h"

#include "app/dialogs/DialogEnvironment.h"
#include "common/MemIni.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

namespace OptionPages {

namespace {
// The returned function holds a reference to the dialog, so it must not be called after the dialog
// is gone. It lets the small forms look up texts without knowing the options dialog.
TSettingsText SmallDialogText(TOptionDialog& D) {
    return [&D](const QString& S, const QString& K, const QString& Def) { return D.LangText(S, K, Def); };
}
}  // namespace

void RunSetHighlighters(TOptionDialog& D) {
    const QString syntax = D.DataFolder() + QStringLiteral("/Syntax");
    TSetHLForm f(syntax + QStringLiteral("/HtmlMulti.ini"), syntax, SmallDialogText(D), &D);
    // Set before the form runs, so that its file picker goes through the page's own open routine.
    f.OpenFileName = [&D](const QString& Filter, const QString& Folder) { return PageOpenFile(D, Filter, Folder); };
    PageExecChild(D, f);
}

void RunOpenAsBinary(TOptionDialog& D) {
    TOpenAsBinaryForm f(D.Settings(), SmallDialogText(D), &D);
    const QString before = D.Settings().ReadString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"), QString());
    // The old list is read before the form runs because the form works on the same settings
    // object. Apply is enabled only if the form was accepted and the stored text really differs;
    // pressing OK on an unchanged list leaves the button as it was.
    if (PageExecChild(D, f) == QDialog::Accepted &&
        D.Settings().ReadString(QStringLiteral("EditorMisc"), QStringLiteral("OpenAsBinary"), QString()) != before)
        D.btnApply->setEnabled(true);
}

// Returns true only when a window was shown. With no syntax file chosen it returns false silently;
// with nothing to show it tells the user first.
bool ShowSyntaxInfo(TOptionDialog& D) {
    if (D.FSyntaxFileName.isEmpty() || D.FSyntaxPath.isEmpty()) return false;
    const QString html = SyntaxInfoHtml(D.FSyntaxPath, SmallDialogText(D));
    if (html.isEmpty()) {
        // Neither the definition nor its list is there: the user is told so.
        D.Message(D.LangText(QStringLiteral("Options Syntax"), QStringLiteral("035"),
                             QStringLiteral("There is no definition list (_list.ver) in %1: no information to show."))
                      .replace(QStringLiteral("%1"), QFileInfo(D.FSyntaxPath).absolutePath()));
        return false;
    }
    // Created on the heap with the dialog as parent because it is shown without waiting and must
    // outlive this call.
    auto* w = new TSyntaxInfo(&D);
    w->setWindowTitle(DialogEnvironment().Caption(
        D.LangText(QStringLiteral("Options Syntax"), QStringLiteral("032"), QStringLiteral("Syntax file info"))));
    w->txtInfo->setHtml(html);
    // Centred on the window that opened the settings.
    const QWidget* owner = D.parentWidget() ? D.parentWidget()->window() : &D;
    const QRect r = owner->frameGeometry();
    // For an owner centred at (959, 539) and a window of 600 by 400, the top left corner lands at
    // (659, 339).
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    if (D.ShowModeless) D.ShowModeless(*w);
    else w->show();
    return true;
}

}  // namespace OptionPages
