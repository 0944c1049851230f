// The Text compare page: the difference algorithm and the ignore options of the built-in comparison, and the
// external compare program (stored by OK and Apply, as the save routine does for it).
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFileDialog>
#include <QVBoxLayout>

namespace OptionPages {

// Asks the user for one file and returns its path. A hook in D.OpenFileName takes the place of
// Qt's dialog when it is set: it gets the filter in its raw form, and Folder is not passed to it.
// Qt's dialog gives an empty string on cancel, which callers must test for.
QString PageOpenFile(TOptionDialog& D, const QString& Filter, const QString& Folder) {
    if (D.OpenFileName) return D.OpenFileName(Filter, 1, QString());
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // The filter holds pairs of caption and pattern split by bars, while Qt wants the patterns in
    // brackets after the caption: "Text|*.txt;*.log" becomes "Text (*.txt *.log)". The test on i +
    // 1 drops a last caption that has no pattern and keeps parts[i + 1] in range.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ') + u')';
    return QFileDialog::getOpenFileName(&D, QString(), Folder, filters.join(QStringLiteral(";;")));
}

// Runs a child dialog modally and returns its result code, unless a hook in D.ExecChild is set,
// which then decides the result.
int PageExecChild(TOptionDialog& D, QDialog& Dialog) { return D.ExecChild ? D.ExecChild(Dialog) : Dialog.exec(); }

void CompareBrowse(TOptionDialog& D) {
    // BuildComparePage sets this pointer, so before the page is built there is no box to fill.
    if (!D.txtCompare) return;
    // Programs here have no extension of their own: any file may be one.
    const QString file = PageOpenFile(D, D.LangText(QStringLiteral("Options Customize"), QStringLiteral("CompareFilter"),
                                                    QStringLiteral("All files")) +
                                             QStringLiteral("|*"));
    // After a cancel the old program and the state of Apply stay as they are.
    if (file.isEmpty()) return;
    D.txtCompare->setText(file);
    // setText does not send textEdited, so the handler that enables Apply on typing stays silent
    // here and the button has to be enabled by hand.
    D.btnApply->setEnabled(true);
}

void BuildComparePage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgIntegratedTools, 12105, 12105);
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const int st = lsCompare;

    k.Section("panelTextCompare");
    {
        QGroupBox* g = k.Group("gbDiffAlgorithm", kLC, "200", QStringLiteral("Compare algorithm"));
        QRadioButton* np = k.Radio("rbDiffNP", kLC, "202", QStringLiteral("Wu,Manber,Myers O(NP) Sequence Comparison Algorithm"), g);
        QRadioButton* nd = k.Radio("rbDiffND", kLC, "201", QStringLiteral("Myers O(ND) Difference Algorithm"), g);
        const QString section = QStringLiteral("DiffView"), key = QStringLiteral("Algorithm");
        // clicked comes from the user's clicks and not from setChecked, so the loader below can
        // select a button without writing the key back.
        QObject::connect(np, &QRadioButton::clicked, &D, [ini, section, key] { ini->WriteInteger(section, key, 1); });
        QObject::connect(nd, &QRadioButton::clicked, &D, [ini, section, key] { ini->WriteInteger(section, key, 0); });
        // Any stored value but 0 stands for the O(NP) comparison.
        D.Bind({st, k.Page, nullptr, nullptr, section, key, otInt, 1, lfChecked, {}, [ini, section, key, np, nd] {
                    (ini->ReadInteger(section, key, 1) == 0 ? nd : np)->setChecked(true);
                }});
    }
    auto check = [&](const char* Name, const char* LangKey, const QString& Caption, const char* Key, bool Default,
                     std::function<void()> OnChange = {}) {
        return k.BindCheck(k.Check(Name, kLC, LangKey, Caption), st, kEM, Key, Default, std::move(OnChange));
    };
    check("cbDiffIgnoreCase", "204", QStringLiteral("Ignore case"), "DiffIgnoreCase", false);
    QCheckBox* leading = nullptr;
    QCheckBox* trailing = nullptr;
    // Created before the two narrower options but bound after them: its change handler copies both
    // pointers, which must already be set by then.
    QCheckBox* all = k.Check("cbDiffIgnoreAllBlanks", kLC, "223", QStringLiteral("Ignore all spaces and tabs"));
    leading = check("cbDiffIgnoreLeadingSpaces", "221", QStringLiteral("Ignore leading spaces and tabs"),
                    "DiffIgnoreLeadingBlanks", false);
    trailing = check("cbDiffIgnoreTrailingSpaces", "222", QStringLiteral("Ignore trailing spaces and tabs"),
                     "DiffIgnoreTrailingBlanks", false);
    // Ignoring all blanks includes the leading and trailing ones, so those two boxes are greyed.
    // Their check marks and keys are left alone, and the earlier choice is there again when this
    // box is cleared.
    k.BindCheck(all, st, kEM, "DiffIgnoreBlanks", false, [all, leading, trailing] {
        leading->setEnabled(!all->isChecked());
        trailing->setEnabled(!all->isChecked());
    });
    check("cbDiffIgnoreNewline", "224", QStringLiteral("Ignore newline characters"), "DiffIgnoreNewline", true);

    k.Section("panelCompareTool");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblCompare", kLC, "056", QStringLiteral("Program"), row);
        D.txtCompare = k.Edit("txtCompare", row);
        QPushButton* browse = k.Button("btnCompare", nullptr, nullptr, QStringLiteral("..."), row);
        browse->setFixedWidth(32);
        QObject::connect(browse, &QPushButton::clicked, &D, [d] { CompareBrowse(*d); });
        QLineEdit* e = D.txtCompare;
        // Typing is a change for Apply, though the box is stored only by OK and Apply.
        QObject::connect(e, &QLineEdit::textEdited, &D, [d] { d->btnApply->setEnabled(true); });
        // Read at every showing; written by OK and Apply only.
        D.Bind({st, k.Page, nullptr, nullptr, QString::fromLatin1(kCU), QStringLiteral("Compare"), otString, QString(),
                lfText, {}, [ini, e] { e->setText(ini->ReadString(QStringLiteral("Customize"), QStringLiteral("Compare"), QString())); }});
    }
}

}  // namespace OptionPages
