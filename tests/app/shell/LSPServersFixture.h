// The language-server fixtures of the main-window suites: the scripted fake server in a project of its own,
// real editors (offscreen), and what the server received.
#pragma once

#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/ExternalChange.h"
#include "app/documents/MainFunctions.h"
#include "app/shell/MainFormHelper.h"
#include "app/shell/MessagePanel.h"
#include "app/shell/TimerPool.h"
#include "lsp/XLSPClient.h"
#include "lsp/XLSPExecute.h"
#include "lsp/XLSPEditResults.h"
#include "lsp/XLSPFraming.h"
#include "lsp/XLSPNavResults.h"
#include "lsp/gui/LSPHint.h"
#include "app/projects/ProjectForm.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/store/QvMemoStrings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

namespace {

template <typename F>
bool LspWait(F Done, int Ms)
{
    QDeadlineTimer deadline(Ms);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

struct TServerSpec {
    QString Name, Script, Extensions = QStringLiteral("cpp;h=cpp|");
    QString Path = QvFakeLspServerExe();
};

struct LSPServers : TMainFormFixture {
    std::unique_ptr<TMainForm> F;
    QString Proj, Record, DocCopy;
    QStringList Asked;
    bool TrustAnswer = true;

    void Open(const QList<TServerSpec>& Servers) {
        F = Create();
        F->OnShowMessage = [](const QString&) {};
        // The tests rewrite open documents' files themselves, as another program would: the window's check of the
        // files can ask about such a change before the test's own reload (on a loaded machine it did, and the
        // question, unanswered, held the suite to its time limit). It is answered No.
        F->OnAskReload = [](const QString&, const QString&, bool) { return int(raNo); };
        F->Helper()->OnAskLSPTrust = [this](const QString&, const QString& Program, const QString& Args) {
            Asked << Program + " " + Args;
            return TrustAnswer;
        };
        Proj = Dir.path() + "/proj";
        PutTestFile(Proj + "/main.cpp", "int main() {\r\n  return 0;\r\n}\r\n");
        PutTestFile(Proj + "/p.qvproj", "[Settings]\r\n./p.qvpcfg\r\n");
        TMemIniFileW ini(Proj + "/p.qvpcfg", 1200);
        ini.WriteInteger("LSP", "Count", int(Servers.size()));
        for (int i = 0; i < Servers.size(); ++i) {
            const QString sec = QStringLiteral("LSP%1").arg(i);
            ini.WriteString(sec, "ServerName", Servers[i].Name);
            ini.WriteString(sec, "ServerPath", Servers[i].Path);
            ini.WriteString(sec, "Arguments", Servers[i].Script);
            ini.WriteString(sec, "Extensions", Servers[i].Extensions);
            ini.WriteBool(sec, "Commandline", true);
            ini.WriteString(sec, "PathList", Proj);
        }
        ini.UpdateFile();
        ASSERT_TRUE(F->LoadProjectFile(Proj + "/p.qvproj"));
    }
    // A script file for the fake server: it records what it reads and keeps a copy of the document.
    QString Script(const QByteArray& Text, const QString& Name = QStringLiteral("script")) {
        Record = Dir.path() + "/" + Name + ".record";
        DocCopy = Dir.path() + "/" + Name + ".doc";
        const QString path = Dir.path() + "/" + Name;
        PutTestFile(path, "record " + Record.toUtf8() + "\ndoc " + DocCopy.toUtf8() + "\n" + Text);
        return path;
    }
    QStringList Messages() const {
        QStringList l;
        for (int i = 0; i < F->MessageListBox->count(); ++i) l << F->MessageListBox->ItemText(i);
        return l;
    }
    bool Running(const QString& Name) {
        return LspWait([&] { return Messages().contains(Name + " is running!"); }, 10000);
    }
    QList<QJsonObject> Received() {
        QFile f(Record);
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        QvLsp::TLSPFrameParser p;
        p.OnMessage = [&](const QByteArray& B) { out << QJsonDocument::fromJson(B).object(); };
        p.Feed(f.readAll());
        return out;
    }
    QList<QJsonObject> Received(const QString& Method) {
        QList<QJsonObject> out;
        for (const QJsonObject& o : Received())
            if (o.value("method").toString() == Method) out << o;
        return out;
    }
    // The client's answer to the server's own request Id (empty until it came).
    QJsonObject ClientResult(int Id) {
        for (const QJsonObject& o : Received())
            if (o.value("id").toInt() == Id && o.contains("result")) return o.value("result").toObject();
        return QJsonObject();
    }
    // The server's copy: version and text.
    QPair<int, QString> Copy() {
        QFile f(DocCopy);
        if (!f.open(QIODevice::ReadOnly)) return {-1, QString()};
        const QByteArray all = f.readAll();
        const qsizetype nl = all.indexOf('\n');
        return {all.left(nl).toInt(), QString::fromUtf8(all.mid(nl + 1))};
    }
    bool CopyIs(TQvMemo* M) {
        return LspWait([&] { return Copy().second == M->Lines()->GetTextWithLinefeeds(); }, 5000);
    }
    TQvDocumentMemo* OpenDoc(const QString& Path) {
        EXPECT_TRUE(F->Documents()->OpenFile(Path));
        TQvDocumentMemo* m = F->Documents()->GetMemoControl(Path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
    void TearDown() override {
        F.reset();
        TMainFormFixture::TearDown();
    }
};
}  // namespace

namespace {

// A text edit of a range (lines and characters from 0), and a file's bytes.
inline TLSPAnnotatedTextEdit Edit(std::uint32_t L1, std::uint32_t C1, std::uint32_t L2, std::uint32_t C2, const QString& Text)
{
    return {{{L1, C1}, {L2, C2}}, Text, QString()};
}

inline QByteArray ReadBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct LSPAnswers : LSPServers {
    QvLsp::TLSPClient* Client = nullptr;
    TQvDocumentMemo* M = nullptr;
    int NextId = 5000;
    // A server with hover, definition, references and highlights (no rename, no code actions), main.cpp open.
    void Start(const QByteArray& Extra = {}) {
        Open({{"fake", Script("reply initialize {\"capabilities\":{\"textDocumentSync\":2,\"hoverProvider\":true,"
                              "\"definitionProvider\":true,\"referencesProvider\":true,\"documentHighlightProvider\":true,"
                              "\"completionProvider\":{},\"signatureHelpProvider\":{}}}\n" + Extra)}});
        F->Helper()->TimerLSPProjectTimer();
        ASSERT_TRUE(Running("fake"));
        Client = F->Helper()->LSPGetServer("fake");
        ASSERT_TRUE(Client);
        // Go-to answers without a place would show a modal box.
        F->Helper()->OnLSPLocationMessage = [](const QString&) {};
        M = OpenDoc(Proj + "/main.cpp");
        ASSERT_TRUE(M);
        ASSERT_TRUE(LspWait([&] { return Received("textDocument/didOpen").size() == 1; }, 5000));
    }
    TLSPHoverHintForm* Hint(TQvMemo* Memo = nullptr) {
        return qobject_cast<TLSPHoverHintForm*>((Memo ? Memo : M)->LSPHoverHint());
    }
    // Delivers a hover answer as the client does, for a request Memo asked.
    void Hover(TLSPHoverResult& V, TQvMemo* Memo = nullptr) {
        const int id = ++NextId;
        F->Helper()->LSPNoteAsker(Client, id, Memo ? Memo : M);
        Client->OnHover(Client, id, V);
    }
    static QString Plain(const QString& Html) {
        QTextDocument d;
        d.setHtml(Html);
        return d.toPlainText();
    }
};

}  // namespace
