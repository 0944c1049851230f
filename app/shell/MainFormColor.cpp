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

namespace {
constexpr int kNoColor = 0x1FFFFFFF;  // what the editor's literal query answers where none is
}  // namespace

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
    // The colour literal under the caret (the caret inside it, at its start or right after it) is where the
    // picker starts, and what its choice replaces; elsewhere it starts on white and inserts at the caret.
    // A selection that is exactly a colour literal (the colour hint's swatch selects the one it shows) counts as
    // that literal: the picker starts on its colour and keeps its form.
    TColorHintInfo literal;
    int literalColor = kNoColor;
    bool literalSelected = false;
    if (FromCaret && memo->SelLength() == 0) {
        for (const int x : {memo->CurX(), memo->CurX() + 1})
            if (literalColor == kNoColor) literalColor = memo->GetColorAtXY(x, memo->CurY(), literal);
    } else if (FromCaret && memo->SelStartY() == memo->SelEndY()) {
        const int from = std::min(memo->SelStartX(), memo->SelEndX()), to = std::max(memo->SelStartX(), memo->SelEndX());
        // (A functional form such as rgb() is found from a position after its name.)
        for (const int x : {from, from + 1, to}) {
            if (literalSelected) break;
            literalColor = memo->GetColorAtXY(x, memo->SelStartY(), literal);
            literalSelected = literalColor != kNoColor && literal.PosY == memo->SelStartY() &&
                              literal.PosX - 1 == from && literal.PosLen == to - from;
        }
        if (!literalSelected) literalColor = kNoColor;
    }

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
    if (literalColor != kNoColor) {
        dlg.SelColor = TColor(literalColor);
        dlg.ColorHintInfo = literal;
    }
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
    if (dlg.OutputToEditor()) {
        if (literalColor != kNoColor && (memo->SelLength() == 0 || literalSelected))
            memo->SetSelection2(literal.PosX - 1, literal.PosY, literal.PosX + literal.PosLen - 1, literal.PosY, true, false);
        memo->InsertText(Result, false);
    }
    else if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(Result);
}
