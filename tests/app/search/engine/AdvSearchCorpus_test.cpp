// Expressions over the large files of the corpus must not stop at a limit (a whole file lies between two
// matches of one call). Skipped when the corpus has not been made.
#include "FakeSearchHost.h"

#include "app/search/engine/AdvSearchEngine.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString SearchCorpusText(const char* name)
{
    const QByteArray dir = qgetenv("QV_CORPUS");
    QFile f(QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/qv-corpus") : dir) + u'/' + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(SearchCorpus, WordBoundaryExpressionRunsWithoutLimit)
{
    for (const char* name : {"oneline.json", "log100.txt"}) {
        const QString text = SearchCorpusText(name);
        if (text.isEmpty())
            GTEST_SKIP() << "corpus missing";
        TAdvSearchOptions opt;
        opt.sFind = QStringLiteral("\\b[A-Z]+_[A-Z]+\\(");
        opt.bRegular = opt.bCase = opt.bCount = true;
        FakeSearchHost host;
        TAdvSearchEngine engine(opt, host);
        ASSERT_TRUE(engine.Prepare());
        engine.SetText(text);
        engine.FindInText(QString::fromLatin1(name), 0, false, false, 0);
        EXPECT_TRUE(engine.ErrorMessage().isEmpty()) << name << ": " << engine.ErrorMessage().toStdString();
    }
}

}  // namespace
