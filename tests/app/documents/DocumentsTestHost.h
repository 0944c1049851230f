// The documents' host most suites need: a data folder, its settings file in memory, and a closed page deleted.
// Suites that answer more of the host (messages, questions, the editors' settings) derive from it.
#pragma once

#include "app/documents/Documents.h"
#include "common/MemIni.h"

class TDocumentsTestHost : public IDocumentsHost {
public:
    explicit TDocumentsTestHost(const QString& Data)
        : FData(Data), FSettings(Data + QStringLiteral("/Quillon.ini"), 1200)
    {
    }
    TMemIniFileW& Settings() override { return FSettings; }
    QString DataFolder() const override { return FData; }
    void ClosePage(TElTabSheet* Sheet, TQvDocumentMemo*) override { delete Sheet; }

protected:
    QString FData;
    TMemIniFileW FSettings;
};
