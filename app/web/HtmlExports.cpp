/*
 * Gives callers outside the dialogs one plain function per markup tag and a table to look them up
 * by name. The functions leave creating, running and freeing the dialog to RunHtmlDialog and
 * differ only in the dialog type and in how the markup is taken from it. Most pass the dialog's
 * Values to a free Build function, which runs only after OK; the ActiveX and input dialogs have
 * their finished text read from a member instead. HtmlExports lists the functions under one common
 * signature, with a wrapper where the signature differs.
 */
#include "HtmlExports.h"

#include "ActX.h"
#include "HtmlAnchorDlg.h"
#include "HtmlFontDlg.h"
#include "HtmlFormDlg.h"
#include "HtmlImageDlg.h"
#include "HtmlListDlg.h"
#include "HtmlMetaDlg.h"
#include "HtmlSelectDlg.h"
#include "HtmlTableDlg.h"
#include "HtmlTextAreaDlg.h"
#include "InputDlg.h"

#include <iterator>

extern "C" {
QString ExecuteHtmlActX(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    // The OK button builds the element.
    return RunHtmlDialog<TActiveXForm>(Lang, Font, Color, Folder, {}, [](TActiveXForm& d) { return d.FText; });
}

// The empty braces stand for an empty Prepare, which RunHtmlDialog tests and skips. The build step
// runs while the dialog still exists, so Values has a live object to read; the text is returned by
// value and outlives it.
QString ExecuteHtmlAnchor(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlAnchorDialog>(Lang, Font, Color, Folder, {},
                                            [](THtmlAnchorDialog& d) { return BuildAnchorTag(d.Values()); });
}

QString ExecuteHtmlFont(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder, int Mode)
{
    // Mode has to reach FFlag before the dialog is shown, because FormShow disables fields by it
    // and Values reads it again after OK. Prepare is the step that runs between construction and
    // exec.
    return RunHtmlDialog<THtmlFontDialog>(
        Lang, Font, Color, Folder, [Mode](THtmlFontDialog& d) { d.FFlag = Mode; },
        [](THtmlFontDialog& d) { return BuildFontTag(d.Values()); });
}

QString ExecuteHtmlForm(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlFormDialog>(Lang, Font, Color, Folder, {},
                                          [](THtmlFormDialog& d) { return BuildFormTag(d.Values()); });
}

QString ExecuteHtmlImage(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    // FEncodedString is filled in the dialog's accept, so it is ready by the time exec returns
    // Accepted and this step runs.
    return RunHtmlDialog<THtmlImageDialog>(Lang, Font, Color, Folder, {}, [](THtmlImageDialog& d) {
        return BuildImageTag(d.Values(), d.FEncodedString);
    });
}

QString ExecuteHtmlList(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlListDialog>(Lang, Font, Color, Folder, {},
                                          [](THtmlListDialog& d) { return BuildListTag(d.Values()); });
}

QString ExecuteHtmlMeta(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlMetaDialog>(Lang, Font, Color, Folder, {},
                                          [](THtmlMetaDialog& d) { return BuildMetaTags(d.Values()); });
}

QString ExecuteHtmlSelect(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlSelectDialog>(Lang, Font, Color, Folder, {},
                                            [](THtmlSelectDialog& d) { return BuildSelectTag(d.Values()); });
}

QString ExecuteHtmlTable(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlTableDialog>(Lang, Font, Color, Folder, {},
                                           [](THtmlTableDialog& d) { return BuildTableTag(d.Values()); });
}

QString ExecuteHtmlTextArea(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return RunHtmlDialog<THtmlTextAreaDialog>(Lang, Font, Color, Folder, {},
                                              [](THtmlTextAreaDialog& d) { return BuildTextAreaTag(d.Values()); });
}

QString ExecuteHtmlInput(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    // The OK button builds the element.
    return RunHtmlDialog<THtmlInputDialog>(Lang, Font, Color, Folder, {},
                                           [](THtmlInputDialog& d) { return d.HtmlInputString; });
}
}

namespace {
// ExecuteHtmlFont takes a fifth argument and so does not fit THtmlExportFn; this wrapper fixes
// Mode at 0, leaving every field of the font dialog open.
QString RunHtmlFontMode0(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder)
{
    return ExecuteHtmlFont(Lang, Font, Color, Folder, 0);
}
}  // namespace

const THtmlExport* HtmlExports(int& Count)
{
    // Static, so the returned pointer stays valid for the rest of the program and callers must not
    // free it. Names are repeated by hand: a new export needs its entry here as well.
    static const THtmlExport table[] = {
        {"ExecuteHtmlActX", &ExecuteHtmlActX},         {"ExecuteHtmlAnchor", &ExecuteHtmlAnchor},
        {"ExecuteHtmlFont", &RunHtmlFontMode0},        {"ExecuteHtmlForm", &ExecuteHtmlForm},
        {"ExecuteHtmlImage", &ExecuteHtmlImage},       {"ExecuteHtmlList", &ExecuteHtmlList},
        {"ExecuteHtmlMeta", &ExecuteHtmlMeta},         {"ExecuteHtmlSelect", &ExecuteHtmlSelect},
        {"ExecuteHtmlTable", &ExecuteHtmlTable},       {"ExecuteHtmlTextArea", &ExecuteHtmlTextArea},
        {"ExecuteHtmlInput", &ExecuteHtmlInput},
    };
    // Counted from the array itself, here 11, so adding an entry needs no second change.
    Count = int(std::size(table));
    return table;
}
