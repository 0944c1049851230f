// The settings dialog on a settings file of about 60 KB (the program's template padded with sections of other
// areas): the first opening, which builds the pages, runs the load-all routine and writes the file, and a later
// opening of the same instance (load-all and the file write only). With 150 syntaxes in [Syntaxlist], each with a
// section of its own, the tab changes of the highlight and font pages: every target tab loads its settings through
// the marks' rule, the highlighter tab a syntax's own.
#include "bench/support/WidgetBenchMain.h"
#include "tests/support/TestPaths.h"
#include "app/settings/OptionDialog.h"
#include "common/MemIni.h"

#include <QTabBar>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// A settings file of the program's template grown to about 60 KB.
QString SettingsFile() {
    static const QString path = [] {
        const QString p = Dir().filePath(QStringLiteral("Quillon.ini"));
        QFile::copy((QvTestSourceDir() + QStringLiteral("/app/_Quillon.ini")), p);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        TMemIniFileW ini(p, 1200);
        QStringList names;
        for (int n = 0; n < 150; ++n) {
            const QString name = QStringLiteral("Syntax%1").arg(n, 3, 10, QLatin1Char('0'));
            names << name;
            ini.WriteString(name, QStringLiteral("File"), name + QStringLiteral(".syx"));
            ini.WriteString(name, QStringLiteral("LineHighlightEnabled"), QStringLiteral("0"));
            ini.WriteString(name + QStringLiteral(" Gutter"), QStringLiteral("LineNumbers"), QStringLiteral("0"));
            ini.WriteString(name + QStringLiteral(" FontAndTabs"), QStringLiteral("TabSize"), QStringLiteral("8"));
        }
        ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(names.size()));
        ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), names.join(u'|'));
        ini.UpdateFile();
        for (int s = 0; QFileInfo(p).size() < 60 * 1024; ++s) {
            for (int k = 0; k < 40; ++k)
                ini.WriteString(QStringLiteral("Padding%1").arg(s), QStringLiteral("Key%1").arg(k),
                                QStringLiteral("value of key %1 in section %2").arg(k).arg(s));
            ini.UpdateFile();
        }
        return p;
    }();
    return path;
}

void Open(TOptionDialog& D) {
    D.show();
    QCoreApplication::processEvents();
    D.hide();
}

std::unique_ptr<TOptionDialog> Make(TMemIniFileW& Ini) {
    auto d = std::make_unique<TOptionDialog>(nullptr, Ini, Dir().path(), nullptr);
    d->MonitorDpi = [] { return 96.0; };
    d->OnShowMessage = [](const QString&) {};
    return d;
}

void BM_FirstOpening(benchmark::State& state) {
    TMemIniFileW ini(SettingsFile(), 1200);
    state.SetLabel(QStringLiteral("%1 KB").arg(QFileInfo(SettingsFile()).size() / 1024).toStdString());
    for (auto _ : state) {
        auto d = Make(ini);
        Open(*d);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

void BM_LaterOpening(benchmark::State& state) {
    TMemIniFileW ini(SettingsFile(), 1200);
    auto d = Make(ini);
    Open(*d);
    for (auto _ : state) Open(*d);
}

// One round over the four tabs of a page after its bar button: each change loads the tab's target.
void TabChanges(benchmark::State& state, int Page) {
    TMemIniFileW ini(SettingsFile(), 1200);
    auto d = Make(ini);
    d->FCurrentSyntax = d->FCurrentHighlighterName = QStringLiteral("Syntax075");
    d->show();
    QCoreApplication::processEvents();
    d->BarButtonClick(Page);
    QTabBar* tabs = d->Page(Page)->findChild<QTabBar*>();
    state.SetLabel(QStringLiteral("%1 KB, 150 syntaxes").arg(QFileInfo(SettingsFile()).size() / 1024).toStdString());
    for (auto _ : state) {
        for (int tab : {1, 2, 3, 0}) tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    d->hide();
}

void BM_HighlightTabChanges(benchmark::State& state) { TabChanges(state, TOptionDialog::pgHighlight); }
void BM_FontTabChanges(benchmark::State& state) { TabChanges(state, TOptionDialog::pgFonts); }

}  // namespace

BENCHMARK(BM_HighlightTabChanges)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FontTabChanges)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
