#include "MessageBoxTexts.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>

namespace MessageBoxTexts {

namespace {
const char* const kDefaults[mbtCount] = {"Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK",
                                         "Cancel", "&Help", "No help available", "Help", "&Abort", "&Retry",
                                         "&Ignore", "&All", "N&o to All", "Yes to &All"};

struct TTable {
    QMutex Lock;
    std::array<QString, mbtCount> Texts;
    TTable() { ResetLocked(); }
    void ResetLocked() {
        for (int i = 0; i < mbtCount; ++i) Texts[i] = QString::fromLatin1(kDefaults[i]);
    }
};

TTable& Table() {
    static TTable t;
    return t;
}

bool Valid(TText Index) { return Index >= 0 && Index < mbtCount; }
}  // namespace

QString DefaultText(TText Index) { return Valid(Index) ? QString::fromLatin1(kDefaults[Index]) : QString(); }

QString Text(TText Index) {
    if (!Valid(Index)) return QString();
    TTable& t = Table();
    QMutexLocker lock(&t.Lock);
    return t.Texts[Index];
}

void SetText(TText Index, const QString& Value) {
    if (!Valid(Index)) return;
    TTable& t = Table();
    QMutexLocker lock(&t.Lock);
    t.Texts[Index] = Value;
}

void Reset() {
    TTable& t = Table();
    QMutexLocker lock(&t.Lock);
    t.ResetLocked();
}

}  // namespace MessageBoxTexts
