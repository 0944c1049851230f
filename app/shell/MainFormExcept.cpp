// The exception report of the main window, the splash screen's life and the modal dialogs it shows.
#include "MainForm.h"

#include "Application.h"
#include "DataFolder.h"
#include "ExceptDlg.h"
#include "ShellUtils.h"
#include "Splash.h"
#include "Trace.h"

#include "common/MemIni.h"
#include "platform/StackTrace.h"

#include <QLabel>
#include <QApplication>
#include <QDialog>

#include <cxxabi.h>
#include <typeinfo>

namespace {

// Turns an exception into the content of the report dialog, and shows and removes the splash
// screen. HandleException() writes a trace line, has PrepareExceptionReport() fill the report
// dialog, then hands it to ShowModal() unless it is already on screen. Class and message come from
// two helpers that accept a null pointer, which stands for an exception of unknown type. FSplash
// is set between CreateSplashScreen() and CloseSplashScreen() and tells the latter whether there
// is anything to close.
QString ExceptionClassOf(const std::exception* E) {
    if (!E) return QStringLiteral("Exception");
    if (const auto* ours = dynamic_cast<const Exception*>(E)) return ours->ClassName();
    int status = 0;
    // __cxa_demangle() allocates its result with malloc, so std::free releases it; free accepts
    // the null of a failed call. A nonzero status falls back to the raw type name.
    char* d = abi::__cxa_demangle(typeid(*E).name(), nullptr, nullptr, &status);
    const QString name = status == 0 && d ? QString::fromUtf8(d) : QString::fromUtf8(typeid(*E).name());
    std::free(d);
    return name;
}

QString ExceptionMessageOf(const std::exception* E) {
    if (!E) return QStringLiteral("An exception of unknown type was raised.");
    if (const auto* ours = dynamic_cast<const Exception*>(E)) return ours->Message();
    return QString::fromUtf8(E->what());
}

}  // namespace

// A set OnShowModal replaces exec() completely, so the handler decides whether this call blocks.
void TMainForm::ShowModal(QDialog* Dialog) {
    if (OnShowModal) OnShowModal(Dialog);
    else Dialog->exec();
}

// The dialog is made at the first report and kept as a child of the main window for later ones.
// HandleException() relies on FExceptStackDlg being set after this call.
void TMainForm::PrepareExceptionReport(const std::exception* E, bool IncludeDetails) {
    if (!FExceptStackDlg) {
        FExceptStackDlg = new TFrameStackForm(this);
        FExceptStackDlg->Settings = SettingsIni.get();
        FExceptStackDlg->DataFolder = GetUserDataFolder();
        FExceptStackDlg->OnLanguageText = [this](const QString& Section, const QString& Key, const QString& Default) {
            return LanguageText(Section, Key, Default);
        };
    }
    // Set again for each report, so that a dialog made earlier follows the settings object in
    // force now.
    FExceptStackDlg->Settings = SettingsIni.get();
    FExceptStackDlg->SetExceptionClassString(ExceptionClassOf(E));
    FExceptStackDlg->SetExceptionMessage(ExceptionMessageOf(E));
    if (IncludeDetails) {
        QStringList stack;
        LastExceptionStackToStrings(E, stack);
        FExceptStackDlg->AddLogInformation(FExceptStackDlg->ExceptionClassString(), FExceptStackDlg->ExceptionMessage(),
                                           stack, DebugList(), FActionTraceList);
    } else {
        FExceptStackDlg->lblMessage->setText(FExceptStackDlg->ExceptionMessage());
    }
    // HandleException() opens the dialog after this, so the first picture shows the main window as
    // it was before the report appeared.
    QImage shot;
    CaptureMainWindow(*this, shot);
    FExceptStackDlg->SetScreenshot(shot);
}

void TMainForm::HandleException(QObject*, const std::exception* E) {
    TraceStep(QStringLiteral("HandleException() - ") + ExceptionClassOf(E) + QStringLiteral(": ") + ExceptionMessageOf(E));
    PrepareExceptionReport(E, true);
    // Raised while the report is open (a failing save, a timer): its content is renewed, no second one opens.
    if (FExceptStackDlg->isVisible()) return;
    ShowModal(FExceptStackDlg);
}

void TMainForm::CreateSplashScreen(int Left, int Top, bool Silent) {
    if (Silent || !SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("DisplaySplash"), true)) return;
    FSplash = new TSplashScreen(this);
    FSplash->SetPanelColor(TColor(SettingsIni->ReadInteger(QStringLiteral("Window"), QStringLiteral("Splash_PanelColor"), 0xFFFFFF)));
    FSplash->SetFontColor(TColor(SettingsIni->ReadInteger(QStringLiteral("Window"), QStringLiteral("Splash_FontColor"), std::int32_t(clHighlight))));
    FSplash->SetFontColorSoft(TColor(SettingsIni->ReadInteger(QStringLiteral("Window"), QStringLiteral("Splash_FontColor2"), std::int32_t(clWindowText))));
    FSplash->SetStartPos(QPoint(Left, Top));
    FSplash->show();
    FSplash->repaint();
    TraceStep(QStringLiteral("FormCreate() - Splash screen shown!"));
    // Lets pending events run while the form is still being created. User input stays queued, so
    // no click or key is handled at this point.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::CloseSplashScreen() {
    if (!FSplash) return;
    FSplash->close();
    // deleteLater() keeps the object valid for events still under way. Clearing FSplash makes a
    // second call return at once.
    FSplash->deleteLater();
    FSplash = nullptr;
    TraceStep(QStringLiteral("FormShow() - Splash screen closed!"));
}
