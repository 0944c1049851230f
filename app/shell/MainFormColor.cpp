// The colour picker command of the main window and the colour-name lookups of the command component.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/control/QvMemo.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/themes/ColorFormats.h"
#include "app/themes/WebColorForm.h"
#include "common/MemIni.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

const QStringList& TMainFormHelper::HTMLColorNames() const { return ColorFormats::HTMLColorNames(); }

void TMainFormHelper::MemoGetHTMLColor(QObject*, const QString& colorName, QString& Value) const
{
    Value = ColorFormats::LookupHTMLColor(colorName);
}

void TMainForm::OpenColorDialog(QString& Result, bool FromCaret, bool Output)
{
    Result.clear();
    QPointer<TQvMemo> memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    // Starting from the literal at the caret waits for the literal parser; until then every start is the white
    // start with the stored format.
    Q_UNUSED(FromCaret);

    TWebColorForm dlg(this, SettingsIni.get());
    auto lookup = TWebColorForm::TextLookup;
    if (FHelper && !lookup)
        TWebColorForm::TextLookup = [this](const QString& S, const QString& K, const QString& D) {
            return FHelper ? FHelper->ReadText(S, K, D) : D;
        };
    // The format is stored on every way out once the picker was made, an exception included.
    struct TStoreIndex {
        TWebColorForm& Dlg;
        std::function<QString(const QString&, const QString&, const QString&)> Lookup;
        ~TStoreIndex()
        {
            if (SettingsIni)
                SettingsIni->WriteInteger(QStringLiteral("OptionsEditMisc"), QStringLiteral("ColorOutputIndex"),
                                          Dlg.cboOutput->currentIndex());
            TWebColorForm::TextLookup = Lookup;
        }
    } store{dlg, lookup};

    dlg.ShowOutput = true;
    dlg.IconHeight = FToolbarImageList.ImageSize;
    if (TQvCustomMemoStyles* st = memo->GetStyleAtCaretLine(); st && !st->HexIdentifier.isEmpty()) dlg.Hex = st->HexIdentifier;
    dlg.SelColor = clWhite;
    // Style sheets and pages start on "#rrggbb": a decimal number is never a CSS colour.
    const QString suffix = QFileInfo(memo->FilePath()).suffix().toLower();
    bool web = memo->IsHtml() || suffix == u"css" || suffix == u"scss" || suffix == u"sass" || suffix == u"less";
    if (const TQvCustomMemoStyles* syn = memo->SyntaxStyles())
        for (const char* name : {"css", "sass", "less"})
            web = web || syn->SyntaxName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    const int first = web ? int(ColorFormats::ofHTML) : 0;
    int index = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("OptionsEditMisc"), QStringLiteral("ColorOutputIndex"), first) : first;
    if (web && index == ColorFormats::ofDecimal) index = first;
    dlg.cboOutput->setCurrentIndex(std::clamp(index, 0, int(ColorFormats::ofCount) - 1));
    if (dlg.exec() != QDialog::Accepted || !memo) return;
    if (memo->SyncEdit()) return;
    Result = dlg.OutputText();
    if (!Output) return;
    if (dlg.OutputToEditor()) memo->InsertText(Result, false);
    else if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(Result);
}
