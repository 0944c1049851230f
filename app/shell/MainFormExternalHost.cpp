// The main window's side of the separate document windows: what they ask of it.
#include "MainForm.h"

#include "app/external/ExternalMemoHost.h"

namespace MainFormExternalHost {

class TExternalHost : public IExternalMemoHost {
public:
    explicit TExternalHost(TMainForm* Form) : FForm(Form) {}
    ISearchWindowHost* SearchWindowHost() override
    {
        return FForm->EnsureSearchDlg() ? FForm->FSearchDlgHost.get() : nullptr;
    }
    QList<QKeySequence> MainShortcuts(const QString& Name) const override
    {
        const TQvAction* A = FForm->FindAction(Name);
        return A ? A->shortcuts() : QList<QKeySequence>();
    }

private:
    TMainForm* FForm;
};

}  // namespace MainFormExternalHost

IExternalMemoHost* TMainForm::ExternalMemoHost()
{
    if (!FExternalMemoHost)
        FExternalMemoHost = std::make_shared<MainFormExternalHost::TExternalHost>(this);
    return FExternalMemoHost.get();
}
