#include "LoremIpsumForm.h"

#include "app/dialogs/DialogEnvironment.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

QString LiText(const TToolText& Text, const char* S, const char* K, const char* D) {
    const QString d = QString::fromLatin1(D);
    return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

// The word file: its mark chooses the encoding; without one UTF-8 when it is valid, else Latin-1.
QStringList LiReadWords(const QString& Path) {
    if (Path.isEmpty()) return {};
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray raw = f.readAll();
    QString text;
    if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF") || raw.startsWith("\xEF\xBB\xBF")) {
        auto enc = QStringConverter::encodingForData(raw);
        QStringDecoder dec(enc.value_or(QStringConverter::Utf8));
        text = dec(raw);
    } else {
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = dec(raw);
        if (dec.hasError()) text = QString::fromLatin1(raw);
    }
    if (!text.isEmpty() && text.at(0) == QChar(0xFEFF)) text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

TLoremIpsumForm::TLoremIpsumForm(const TToolText& Text, const QString& WordFile, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("LoremIpsumForm"));
    setWindowTitle(DialogEnvironment().Caption(LiText(Text, "Hints", "047", "Lorem Ipsum")));
    auto* top = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    top->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(LiText(Text, "Misc", "025", "Words:"), this);
    scSpinEdit1 = new QSpinBox(this);
    scSpinEdit1->setObjectName(QStringLiteral("scSpinEdit1"));
    scSpinEdit1->setRange(5, 50000);
    scSpinEdit1->setValue(10);
    label->setBuddy(scSpinEdit1);
    btnCreate = new QPushButton(LiText(Text, "Buttons", "116", "Create"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnOk = new QPushButton(LiText(Text, "Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(LiText(Text, "Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(label);
    row->addWidget(scSpinEdit1);
    row->addWidget(btnCreate);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    top->addLayout(row);
    btnOk->setDefault(true);
    btnCreate->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    resize(434, 418);
    CentreOnMainWindow(this);
    FDic = LiReadWords(WordFile);
    Random = [](int Bound) { return Bound > 0 ? int(QRandomGenerator::global()->bounded(Bound)) : 0; };
    connect(btnCreate, &QPushButton::clicked, this, [this] { CreateText(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoremIpsumForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FShown) return;
    FShown = true;
    CreateText();
}

void TLoremIpsumForm::CreateText() {
    if (FDic.isEmpty()) return;
    Memo1->setPlainText(Generate(scSpinEdit1->value()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString TLoremIpsumForm::ResultText() const {
    QString t = Memo1->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString TLoremIpsumForm::Generate(int Count) const {
    if (FDic.isEmpty()) return QString();
    static const QString marks = QStringLiteral(",.;!?");
    QString s = QStringLiteral("Lorem Ipsum ");
    int counter = int(s.size());
    bool capital = false;
    for (int i = 0; i < Count - 2; ++i) {
        // The whole list is drawn from, its last word too.
        QString w = FDic.at(Random(int(FDic.size())));
        if (capital && !w.isEmpty() && w.at(0).unicode() > 90) {
            // Only a lower-case letter becomes upper case; "{" or a non-ASCII letter stays as it is.
            if (w.at(0).isLower()) w[0] = w.at(0).toUpper();
            capital = false;
        }
        const int r = Random(32767);
        if (r % 60 < 8 && i < Count - 3) {
            const QChar m = marks.at(Random(int(marks.size())));
            w += m;
            if (m != QLatin1Char(',')) capital = true;
        }
        const int L = int(w.size());
        if (counter + L < 70) {
            s += w + QLatin1Char(' ');
            counter += L + 1;
        } else if (counter + L - 70 < L / 2) {
            s += w + QStringLiteral("\r\n");
            counter = 0;
        } else {
            s += QStringLiteral("\r\n") + w + QLatin1Char(' ');
            counter = L + 1;
        }
    }
    qsizetype a = 0, b = s.size();
    auto junk = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (a < b && junk(s.at(a))) ++a;
    while (b > a && junk(s.at(b - 1))) --b;
    return s.mid(a, b - a) + QLatin1Char('.');
}
