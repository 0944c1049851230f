// The offscreen reference of the end-to-end tests: a document opened by the program's own documents code over a
// data folder set up like the program's, its editor sized as the program's, so that the two pictures compare.
#pragma once

#include "E2eSupport.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "app/settings/EditorSettings.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QKeyEvent>

#include <functional>

namespace e2e {

// The documents' host of a reference: the settings file and data folder, and the per-editor settings applied
// from that file as the program applies them.
class TReferenceHost : public TDocumentsTestHost {
public:
    using TDocumentsTestHost::TDocumentsTestHost;
    void SetMemoMiscOptions(TQvDocumentMemo* Memo) override { EditorSettings::SetMemoMiscOptions(Memo, FSettings, FDefaults); }
    void SetFontAndTabOptions(TQvDocumentMemo* Memo, bool bAltFont) override {
        EditorSettings::SetFontAndTabOptions(Memo, FSettings, FDefaults, bAltFont);
    }
    void SetMarginOptions(TQvDocumentMemo* Memo) override { EditorSettings::SetMarginOptions(Memo, FSettings); }
    void SetFoldOptions(TQvDocumentMemo* Memo) override { EditorSettings::SetFoldOptions(Memo, FSettings); }

private:
    EditorSettings::IHost FDefaults;
};

// Waits while the reference's events run (its analysis thread reports through them).
inline bool Settle(const std::function<bool()>& Condition, int TimeoutMs) {
    return WaitFor([&] {
        QApplication::processEvents();
        return Condition();
    }, TimeoutMs);
}

// One file opened offscreen; Adjust changes the editor before it is sized (values given directly).
class TReferenceDocument {
public:
    TReferenceDocument(const QString& Data, const QString& File, const QSize& EditorSize,
                       const std::function<void(TQvDocumentMemo&)>& Adjust = {})
        : FHost(Data), FDocs(FHost) {
        FDocs.ApplySettings();
        FDocs.Syntax().FillSyntaxMenu();
        FWindow.resize(EditorSize + QSize(40, 40));
        FDocs.Panels()->setParent(&FWindow);
        FDocs.Panels()->resize(FWindow.size());
        FWindow.show();
        if (!FDocs.OpenFile(File, true) || !(Memo = FDocs.GetMemoControl())) return;
        if (Adjust) Adjust(*Memo);
        // The panels around the editor take the rest: grow them until the editor has the program's size.
        QApplication::processEvents();
        const QSize extra = FDocs.Panels()->size() - Memo->size();
        FWindow.resize(EditorSize + extra);
        FDocs.Panels()->resize(EditorSize + extra);
        Settle([&] { return Memo->size() == EditorSize; }, 3000);
    }
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Text = QString()) {
        QKeyEvent press(QEvent::KeyPress, K, M, Text), release(QEvent::KeyRelease, K, M, Text);
        QApplication::sendEvent(Memo, &press);
        QApplication::sendEvent(Memo, &release);
        QApplication::processEvents();
    }
    QImage Shot() { return Memo->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TQvDocumentMemo* Memo = nullptr;

private:
    TReferenceHost FHost;
    QWidget FWindow;
    TDocuments FDocs;
};

}  // namespace e2e
