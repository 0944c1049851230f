#include "SortForm.h"

#include "common/MemIni.h"
#include "platform/Exception.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kUnknownPos = -2147483647;

bool SortIsSeparator(QChar c) {
    return c == u'\t' || c == u' ' || c == u',' || c == u':' || c == u';' || c == u'|' || c == QChar(0x00A0);
}

QString SortBool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// A section name that the file could not give back: brackets and line breaks end or split the header.
bool SortNameUsable(const QString& Name) {
    if (Name.isEmpty()) return false;
    for (QChar c : Name)
        if (c == u'[' || c == u']' || c == u'\r' || c == u'\n') return false;
    return true;
}

// The picker's ruler and sample line.
class TSortRuler : public QWidget {
public:
    TSortRuler(const QString& Line, QWidget* Parent) : QWidget(Parent), FLine(Line) {
        QFont f(QStringLiteral("Consolas"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSize(8);
        setFont(f);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int w = std::max(1, fm.horizontalAdvance(u'W'));
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        for (int c = 1; 1 + (c - 1) * w < width(); ++c) {
            const int x = 1 + (c - 1) * w + (w + 1) / 2;
            const bool tenth = c % 10 == 0;
            p.drawLine(x, 1, x, tenth ? 5 : 3);
            if (tenth) p.drawText(QPoint(x - fm.horizontalAdvance(QString::number(c)) / 2, 5 + fm.ascent()),
                                  QString::number(c));
        }
        p.drawText(QRect(1, 0, width(), height()), Qt::AlignLeft | Qt::AlignBottom, FLine);
    }

private:
    QString FLine;
};

}  // namespace

QList<TSampleColumn> SplitSampleColumns(const QString& Line) {
    QList<TSampleColumn> out;
    const int L = int(Line.size());
    if (L == 0) return out;
    int s = 1;
    while (s <= L) {
        int p = int(Line.indexOf(QLatin1String("  "), s - 1)) + 1;
        if (p == 0) p = int(Line.indexOf(u'\t', s - 1)) + 1;
        if (p == 0) {
            out.append({s, L, Line.mid(s - 1)});
            break;
        }
        TSampleColumn col{s, 0, Line.mid(s - 1, p - s)};
        int q = p;
        while (q < L && SortIsSeparator(Line.at(q - 1))) ++q;
        int end = q - 1;
        if (end >= 1 && end >= s) {
            const QChar last = Line.at(end - 1);
            if (last == u',' || last == u':' || last == u';' || last == u'|') --end;
        }
        // The separator run reached the line's end: nothing follows, and a scan from there would find the
        // same separator again.
        const bool atEnd = q >= L && SortIsSeparator(Line.at(L - 1));
        col.End = atEnd ? L : std::max(end, p - 1);
        out.append(col);
        if (atEnd) break;
        s = q;
    }
    return out;
}

QString SortSampleLine(TQvMemo* Memo) {
    if (!Memo || !Memo->Lines()) return QString();
    const int n = Memo->Lines()->GetCount();
    for (int y = std::min(Memo->SelStartY(), Memo->SelEndY()); y >= 0 && y < n; ++y) {
        const QString s = Memo->Lines()->GetLineString(y);
        if (!s.isEmpty()) return s;
    }
    return QString();
}

// ---- the sort dialog

TSortForm::TSortForm(const TToolText& Text, const QString& SetupsFile, QWidget* Parent) : QDialog(Parent), FText(Text) {
    auto T = [this](const char* S, const char* K) {
        return FText ? FText(QString::fromLatin1(S), QString::fromLatin1(K), QString()) : QString();
    };
    setObjectName(QStringLiteral("SortForm"));
    setWindowTitle(T("Misc", "134"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    const QString titles[4] = {T("Misc", "145"), T("Misc", "146"), T("Misc", "147"), T("Misc", "148")};
    const QString suffix[4] = {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QString orderNames[4] = {QStringLiteral("TntGroupBox1"), QStringLiteral("TntGroupbox4"),
                                   QStringLiteral("TntGroupbox6"), QStringLiteral("TntGroupbox8")};
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int n = 0; n < 4; ++n) {
        TKey& k = Keys[n];
        k.Group = new QGroupBox(QStringLiteral("       ") + titles[n], this);
        k.Group->setObjectName(QStringLiteral("scGroupBox%1").arg(n + 1));
        // The enable box stands over the caption, in the room its blanks leave.
        k.Enable = new QCheckBox(k.Group);
        k.Enable->setObjectName(QStringLiteral("scCheckBox%1").arg(n + 1));
        // As tall as the caption's line, so that its box stands level with the caption text.
        k.Enable->setFixedHeight(k.Group->fontMetrics().height());
        k.Enable->move(6, 0);
        auto* g = new QGridLayout(k.Group);
        g->setContentsMargins(8, 14, 8, 8);
        k.ColumnStart = new QLineEdit(k.Group);
        k.ColumnStart->setObjectName(QStringLiteral("txtColumnStart") + suffix[n]);
        k.ColumnStart->setToolTip(T("Misc", "139"));
        k.ColumnStart->setPlaceholderText(T("Misc", "139"));
        k.ColumnEnd = new QLineEdit(k.Group);
        k.ColumnEnd->setObjectName(QStringLiteral("txtColumnEnd") + suffix[n]);
        k.ColumnEnd->setToolTip(T("Misc", "140"));
        k.ColumnEnd->setPlaceholderText(T("Misc", "140"));
        k.ColumnStart->setValidator(digits);
        k.ColumnEnd->setValidator(digits);
        k.GetColumn = new QToolButton(k.Group);
        k.GetColumn->setObjectName(QStringLiteral("btnGetColumn%1").arg(n + 1));
        k.GetColumn->setText(QStringLiteral("..."));
        auto* range = new QHBoxLayout();
        range->addWidget(k.ColumnStart);
        range->addWidget(k.ColumnEnd);
        range->addWidget(k.GetColumn);
        g->addLayout(range, 0, 0, 1, 2);
        k.Order = new QGroupBox(T("Misc", "135"), k.Group);
        k.Order->setObjectName(orderNames[n]);
        auto* ol = new QVBoxLayout(k.Order);
        k.Ascending = new QRadioButton(T("Misc", "136"), k.Order);
        k.Ascending->setObjectName(QStringLiteral("rbAscending") + suffix[n]);
        k.Descending = new QRadioButton(T("Misc", "137"), k.Order);
        k.Descending->setObjectName(QStringLiteral("rbDescending") + suffix[n]);
        k.Ascending->setChecked(true);
        ol->addWidget(k.Ascending);
        ol->addWidget(k.Descending);
        g->addWidget(k.Order, 1, 0, 4, 1);
        auto check = [&](QCheckBox*& Box, const char* Name, const QString& Caption, int Row) {
            Box = new QCheckBox(Caption, k.Group);
            Box->setObjectName(QString::fromLatin1(Name) + suffix[n]);
            g->addWidget(Box, Row, 1);
        };
        check(k.IgnoreCase, "cbIgnoreCase", T("Misc", "141"), 1);
        check(k.Numeric, "cbNumeric", T("Misc", "142"), 2);
        check(k.RemoveKeyDuplicates, "cbRemoveKeyDuplicates", T("Misc", "144"), 3);
        check(k.OnlyKeepKeyDuplicates, "cbOnlyKeepKeyDuplicates", T("Misc", "149"), 4);
        grid->addWidget(k.Group, n / 2, n % 2);
        connect(k.Enable, &QCheckBox::clicked, this, [this, n] { EnableClick(n); });
        connect(k.RemoveKeyDuplicates, &QCheckBox::clicked, this, [this, n] { RemoveKeyDupClick(n); });
        connect(k.OnlyKeepKeyDuplicates, &QCheckBox::clicked, this, [this, n] { OnlyKeepDupClick(n); });
        connect(k.GetColumn, &QToolButton::clicked, this, [this, n] {
            QString start = Keys[n].ColumnStart->text(), end = Keys[n].ColumnEnd->text();
            if (OnGetColumns && OnGetColumns(start, end)) {
                Keys[n].ColumnStart->setText(start);
                Keys[n].ColumnEnd->setText(end);
            }
        });
    }
    cbRemoveDuplicates = new QCheckBox(T("Misc", "143"), this);
    cbRemoveDuplicates->setObjectName(QStringLiteral("cbRemoveDuplicates"));
    top->addWidget(cbRemoveDuplicates);
    auto* saved = new QHBoxLayout();
    cboSaved = new QComboBox(this);
    cboSaved->setObjectName(QStringLiteral("cboSaved"));
    cboSaved->setMinimumWidth(200);
    btnAdd = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), QStringLiteral("+"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), QStringLiteral("-"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnSave = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("S"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    for (QPushButton* b : {btnAdd, btnDelete, btnSave}) {
        b->setAutoDefault(false);
        if (!b->icon().isNull()) b->setText(QString());
    }
    saved->addWidget(cboSaved, 1);
    saved->addWidget(btnAdd);
    saved->addWidget(btnDelete);
    saved->addWidget(btnSave);
    top->addLayout(saved);
    auto* buttons = new QHBoxLayout();
    btnHelp = new QPushButton(T("Buttons", "102"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnSort = new QPushButton(T("Buttons", "127"), this);
    btnSort->setObjectName(QStringLiteral("btnSort"));
    btnCancel = new QPushButton(T("Buttons", "101"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    btnSort->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnSort);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    connect(btnSort, &QPushButton::clicked, this, [this] { if (OnSort) OnSort(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { if (OnHelp) OnHelp(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(cboSaved, &QComboBox::activated, this, [this](int i) { SavedSelect(i); });

    // The setups: the file's sections in file order after a blank entry.
    FSavedIni = std::make_unique<TMemIniFileW>(SetupsFile, 65001);
    TElWideStringList sections;
    FSavedIni->ReadSections(sections);
    cboSaved->addItem(QString());
    for (std::int64_t i = 0; i < sections.GetCount(); ++i) cboSaved->addItem(sections.Get(i));
    cboSaved->setCurrentIndex(0);
    LoadSetup(QString());
    ApplyRules();
    UpdateSavedButtons();
}

TSortForm::~TSortForm() = default;

void TSortForm::EnableClick(int n) {
    TKey& k = Keys[n];
    const bool on = k.Enable->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{k.Order, k.Ascending, k.Descending, k.ColumnStart, k.ColumnEnd,
                                                      k.IgnoreCase, k.Numeric, k.RemoveKeyDuplicates,
                                                      k.OnlyKeepKeyDuplicates, k.GetColumn})
        w->setEnabled(on);
    for (int m = n + 1; m < 4; ++m) {
        if (!Keys[m].Enable->isChecked()) continue;
        Keys[m].Enable->setChecked(false);
        EnableClick(m);
    }
    if (n + 1 < 4) {
        Keys[n + 1].Group->setEnabled(on);
        Keys[n + 1].Enable->setEnabled(on);
        if (!on)
            for (int m = n + 2; m < 4; ++m) {
                Keys[m].Group->setEnabled(false);
                Keys[m].Enable->setEnabled(false);
            }
    }
}

void TSortForm::OnlyKeepDupClick(int n) {
    if (Keys[n].OnlyKeepKeyDuplicates->isChecked()) Keys[n].RemoveKeyDuplicates->setChecked(false);
}

void TSortForm::RemoveKeyDupClick(int n) {
    if (Keys[n].RemoveKeyDuplicates->isChecked()) {
        Keys[n].OnlyKeepKeyDuplicates->setChecked(false);
        for (int m = n + 1; m < 4; ++m) Keys[m].Group->setEnabled(false);
    } else {
        for (int m = n + 1; m < 4; ++m) Keys[m].Group->setEnabled(Keys[m - 1].Enable->isChecked());
    }
}

void TSortForm::ApplyRules() {
    // The enable boxes as they stand: each key's controls follow it, a key is open when the one before is on,
    // and a key whose duplicates go closes the ones after it.
    for (int n = 0; n < 4; ++n) {
        TKey& k = Keys[n];
        const bool open = n == 0 || Keys[n - 1].Enable->isChecked();
        if (!open) k.Enable->setChecked(false);
        k.Group->setEnabled(open);
        k.Enable->setEnabled(open);
        const bool on = k.Enable->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{k.Order, k.Ascending, k.Descending, k.ColumnStart,
                                                          k.ColumnEnd, k.IgnoreCase, k.Numeric,
                                                          k.RemoveKeyDuplicates, k.OnlyKeepKeyDuplicates, k.GetColumn})
            w->setEnabled(on);
    }
    for (int n = 0; n < 4; ++n)
        if (Keys[n].Enable->isChecked() && Keys[n].RemoveKeyDuplicates->isChecked())
            for (int m = n + 1; m < 4; ++m) Keys[m].Group->setEnabled(false);
}

void TSortForm::UpdateSavedButtons() {
    const bool named = cboSaved->currentIndex() > 0;
    btnDelete->setEnabled(named);
    btnSave->setEnabled(named);
}

void TSortForm::SaveSetup(const QString& Name) {
    FSavedIni->EraseSection(Name);
    for (int n = 0; n < 4; ++n) {
        const TKey& k = Keys[n];
        const QString p = QString::number(n + 1) + u'_';
        FSavedIni->WriteString(Name, p + QStringLiteral("Enable"), SortBool(k.Enable->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("Ascending"), SortBool(k.Ascending->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("IgnoreCase"), SortBool(k.IgnoreCase->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("Numeric"), SortBool(k.Numeric->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("RemoveDup"), SortBool(k.RemoveKeyDuplicates->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("OnlyKeepDup"), SortBool(k.OnlyKeepKeyDuplicates->isChecked()));
        FSavedIni->WriteString(Name, p + QStringLiteral("ColumnStart"), k.ColumnStart->text());
        FSavedIni->WriteString(Name, p + QStringLiteral("ColumnEnd"), k.ColumnEnd->text());
    }
    FSavedIni->WriteString(Name, QStringLiteral("0_RemoveDuplicates"), SortBool(cbRemoveDuplicates->isChecked()));
}

void TSortForm::LoadSetup(const QString& Name) {
    auto b = [&](const QString& Key, bool Default) {
        const QString v = Name.isEmpty() ? QString() : FSavedIni->ReadString(Name, Key, QString());
        return v.isEmpty() ? Default : v != QLatin1String("0");
    };
    for (int n = 0; n < 4; ++n) {
        TKey& k = Keys[n];
        const QString p = QString::number(n + 1) + u'_';
        k.Enable->setChecked(b(p + QStringLiteral("Enable"), n == 0));
        const bool asc = b(p + QStringLiteral("Ascending"), true);
        k.Ascending->setChecked(asc);
        k.Descending->setChecked(!asc);
        k.IgnoreCase->setChecked(b(p + QStringLiteral("IgnoreCase"), false));
        k.Numeric->setChecked(b(p + QStringLiteral("Numeric"), false));
        k.RemoveKeyDuplicates->setChecked(b(p + QStringLiteral("RemoveDup"), false));
        k.OnlyKeepKeyDuplicates->setChecked(b(p + QStringLiteral("OnlyKeepDup"), false));
        k.ColumnStart->setText(Name.isEmpty() ? QString() : FSavedIni->ReadString(Name, p + QStringLiteral("ColumnStart"), QString()));
        k.ColumnEnd->setText(Name.isEmpty() ? QString() : FSavedIni->ReadString(Name, p + QStringLiteral("ColumnEnd"), QString()));
    }
    cbRemoveDuplicates->setChecked(b(QStringLiteral("0_RemoveDuplicates"), false));
}

bool TSortForm::WriteSetups() {
    try {
        FSavedIni->UpdateFile();
        return true;
    } catch (const Exception& e) {
        if (OnMessage) OnMessage(e.Message());
        return false;
    }
}

void TSortForm::AddClick() {
    QString name;
    if (!OnAskName || !OnAskName(name)) return;
    // A name the file cannot hold as a section header is refused like an empty one.
    if (!SortNameUsable(name)) return;
    SaveSetup(name);
    int i = cboSaved->findText(name, Qt::MatchFixedString);
    if (i <= 0) {
        cboSaved->addItem(name);
        i = cboSaved->count() - 1;
    }
    cboSaved->setCurrentIndex(i);
    UpdateSavedButtons();
    WriteSetups();
}

void TSortForm::SaveClick() {
    const QString name = cboSaved->currentText();
    if (cboSaved->currentIndex() <= 0 || name.isEmpty()) return;
    SaveSetup(name);
    WriteSetups();
}

void TSortForm::DeleteClick() {
    const int i = cboSaved->currentIndex();
    if (i <= 0) return;
    FSavedIni->EraseSection(cboSaved->currentText());
    cboSaved->removeItem(i);
    cboSaved->setCurrentIndex(0);
    UpdateSavedButtons();
    WriteSetups();
}

void TSortForm::SavedSelect(int Index) {
    if (Index < 0) return;
    LoadSetup(Index == 0 ? QString() : cboSaved->itemText(Index));
    ApplyRules();
    UpdateSavedButtons();
}

void TSortForm::FillOptions(TAdvancedSortOptions& O) const {
    auto start = [this](int n) {
        const QString s = Keys[n].ColumnStart->text();
        return s.isEmpty() || s.startsWith(u'-') ? QStringLiteral("1") : s;
    };
    auto end = [this](int n) {
        const QString s = Keys[n].ColumnEnd->text();
        return s.isEmpty() || s.startsWith(u'-') ? QStringLiteral("8192") : s;
    };
    bool* use[4] = {&O.bUseKeyA, &O.bUseKeyB, &O.bUseKeyC, &O.bUseKeyD};
    QString* starts[4] = {&O.sColumnStartA, &O.sColumnStartB, &O.sColumnStartC, &O.sColumnStartD};
    QString* ends[4] = {&O.sColumnEndA, &O.sColumnEndB, &O.sColumnEndC, &O.sColumnEndD};
    bool* asc[4] = {&O.bAscendingA, &O.bAscendingB, &O.bAscendingC, &O.bAscendingD};
    bool* num[4] = {&O.bNumericA, &O.bNumericB, &O.bNumericC, &O.bNumericD};
    bool* icase[4] = {&O.bIgnoreCaseA, &O.bIgnoreCaseB, &O.bIgnoreCaseC, &O.bIgnoreCaseD};
    bool* rem[4] = {&O.bRemoveKeyDuplicatesA, &O.bRemoveKeyDuplicatesB, &O.bRemoveKeyDuplicatesC,
                    &O.bRemoveKeyDuplicatesD};
    bool* keep[4] = {&O.bOnlyKeepKeyDuplicatesA, &O.bOnlyKeepKeyDuplicatesB, &O.bOnlyKeepKeyDuplicatesC,
                     &O.bOnlyKeepKeyDuplicatesD};
    for (int n = 0; n < 4; ++n) {
        *use[n] = Keys[n].Enable->isChecked();
        *starts[n] = start(n);
        *ends[n] = end(n);
        *asc[n] = Keys[n].Ascending->isChecked();
        *num[n] = Keys[n].Numeric->isChecked();
        *icase[n] = Keys[n].IgnoreCase->isChecked();
        *rem[n] = Keys[n].RemoveKeyDuplicates->isChecked();
        *keep[n] = Keys[n].OnlyKeepKeyDuplicates->isChecked();
    }
    O.bRemoveDuplicates = cbRemoveDuplicates->isChecked();
}

void TSortForm::SetPos(int nLeft, int nTop, TCustomIniFile& Settings) {
    if (Settings.ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDlgPos"), false)) {
        FFormTop = Settings.ReadInteger(QStringLiteral("Window"), QStringLiteral("SortPosTop"), 0);
        FFormLeft = Settings.ReadInteger(QStringLiteral("Window"), QStringLiteral("SortPosLeft"), 0);
        CheckToolDialogPos(FFormLeft, FFormTop);
        move(FFormLeft, FFormTop);
    } else if (nLeft > kUnknownPos && nTop > kUnknownPos) {
        FFormLeft = nLeft;
        FFormTop = nTop;
    }
}

void TSortForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FFormLeft > kUnknownPos && FFormTop > kUnknownPos) {
        CheckToolDialogPos(FFormLeft, FFormTop);
        move(FFormLeft, FFormTop);
    }
}

void TSortForm::closeEvent(QCloseEvent* Event) {
    QDialog::closeEvent(Event);
}

void TSortForm::done(int Result) {
    // Esc, Cancel and the close box all end here; the owner learns the place once.
    if (!FClosed) {
        FClosed = true;
        if (OnClosed) OnClosed(x(), y());
    }
    QDialog::done(Result);
    deleteLater();
}

// ---- the column picker

TGetColumnsForm::TGetColumnsForm(const TToolText& Text, const QString& SampleLine, const QString& StartX,
                                 const QString& EndX, QWidget* Parent)
    : QDialog(Parent), FStartX(StartX), FEndX(EndX) {
    auto T = [&Text](const char* S, const char* K, const char* D) {
        return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), QString::fromLatin1(D)) : QString::fromLatin1(D);
    };
    setObjectName(QStringLiteral("GetColumnsForm"));
    setWindowTitle(T("Misc", "445", ""));
    auto* top = new QVBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({T("Misc", "129", ""), T("Misc", "139", ""), T("Misc", "140", ""), T("Misc", "339", "")});
    top->addWidget(ListView1, 1);
    scScrollBox1 = new QScrollArea(this);
    scScrollBox1->setObjectName(QStringLiteral("scScrollBox1"));
    Panel1 = new TSortRuler(SampleLine, scScrollBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const QFontMetrics fm(Panel1->font());
    Panel1->setFixedSize(std::max(fm.horizontalAdvance(SampleLine) + 40, 400 + 50), 2 * fm.height() + 8);
    scScrollBox1->setWidget(Panel1);
    scScrollBox1->setFixedHeight(Panel1->height() + 24);
    top->addWidget(scScrollBox1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOk = new QPushButton(T("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(T("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FFilling = true;
    int n = 0;
    for (const TSampleColumn& c : SplitSampleColumns(SampleLine)) {
        auto* item = new QTreeWidgetItem(ListView1, {QString::number(++n), QString::number(c.Start),
                                                     QString::number(c.End), c.Text});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool match = QString::number(c.Start) == FStartX && QString::number(c.End) == FEndX;
        item->setCheckState(0, match ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* I, int) { ItemChanged(I); });
    resize(520, 360);
}

void TGetColumnsForm::ItemChanged(QTreeWidgetItem* Item) {
    if (FFilling) return;
    FFilling = true;
    if (Item->checkState(0) == Qt::Checked) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (ListView1->topLevelItem(i) != Item) ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        FStartX = Item->text(1);
        FEndX = Item->text(2);
        btnOk->setEnabled(true);
    } else {
        btnOk->setEnabled(false);
    }
    FFilling = false;
}
