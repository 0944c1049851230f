/*
 * Lets the user pick a registered class and builds the markup of an object element for it.
 * FormShow fetches the records and fills FTypes and ListBox1 in the same order, so a row number
 * indexes both. ListClick copies the chosen row into the labels, and accept reads the labels and
 * input fields back to assemble FText. The labels are thus working data as well as display.
 */
#include "ActX.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

QList<TRegType> ActiveXControls(const QList<TRegClassRecord>& Records)
{
    QList<TRegType> list;
    for (const TRegClassRecord& r : Records) {
        if (!r.HasControl || r.Default.isEmpty()) continue;
        // The values follow the field order of TRegType: the default value becomes ID and the key
        // CSLID. Reordering that struct would silently mix them up, as all are strings.
        list.append({r.Default, r.Key, r.ProgID, r.Version, r.InprocServer32.isEmpty() ? r.LocalServer32 : r.InprocServer32});
    }
    // Stable, so controls whose descriptions differ only in case keep the order of the records.
    std::stable_sort(list.begin(), list.end(), [](const TRegType& a, const TRegType& b) {
        return QString::compare(a.ID, b.ID, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString BuildActiveXObject(const QString& Id, const QString& ClassId, const QString& CodeBase, const QString& Align,
                           const QString& Width, const QString& Height)
{
    const QString crlf = QStringLiteral("\r\n");
    // The first and last characters go without a look at what they are, so "{ABC}" becomes "ABC"
    // and an identifier has to arrive in its braces. Texts of two characters or fewer stay as they
    // are.
    const QString bare = ClassId.size() > 2 ? ClassId.mid(1, ClassId.size() - 2) : ClassId;
    QString s = QStringLiteral("<object") + crlf + QStringLiteral("  id=\"") + QuotedAttributeValue(Id) + u'"' + crlf +
                QStringLiteral("  classid=\"clsid:") + QuotedAttributeValue(bare) + u'"';
    // These four are left out when empty, whereas id and classid are written in any case.
    for (auto [name, value] : {std::pair{"codebase", CodeBase}, std::pair{"align", Align}, std::pair{"width", Width},
                               std::pair{"height", Height}})
        if (!value.isEmpty()) s += crlf + QStringLiteral("  ") + QLatin1String(name) + QStringLiteral("=\"") + QuotedAttributeValue(value) + u'"';
    return s + u'>' + crlf + QStringLiteral("</object>");
}

TActiveXForm::TActiveXForm()
{
    setObjectName(QStringLiteral("ActiveXForm"));
    auto* row = new QHBoxLayout;
    ContentLayout->addLayout(row);
    ListBox1 = new QListWidget(Shape1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(220, 200);
    row->addWidget(ListBox1);
    auto* f = new QFormLayout;
    row->addLayout(f);
    auto label = [this](const char* Name) {
        auto* l = new QLabel(Shape1);
        l->setObjectName(QString::fromLatin1(Name));
        l->setMinimumWidth(200);
        return l;
    };
    lblID = label("lblID");
    f->addRow(QStringLiteral("ID:"), lblID);
    lblCLSID = label("lblCLSID");
    f->addRow(QStringLiteral("ClassId"), lblCLSID);
    lblProgID = label("lblProgID");
    f->addRow(QStringLiteral("ProgId:"), lblProgID);
    lblCodeBase = label("lblCodeBase");
    f->addRow(QStringLiteral("Codebase:"), lblCodeBase);
    txtWidth = new QLineEdit(QStringLiteral("120"), Shape1);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    f->addRow(QStringLiteral("Width"), txtWidth);
    txtHeight = new QLineEdit(QStringLiteral("100"), Shape1);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    f->addRow(QStringLiteral("Height"), txtHeight);
    cbCodeBase = new QComboBox(Shape1);
    cbCodeBase->setObjectName(QStringLiteral("cbCodeBase"));
    cbCodeBase->setEditable(true);
    // The third entry is a placeholder: ListClick overwrites index 2 with the path and version of
    // the chosen control, so entries must not be added or removed before it.
    cbCodeBase->addItems({QString(), QStringLiteral("http://  #version="), QString()});
    f->addRow(QStringLiteral("Codebase"), cbCodeBase);
    cbAlign = new QComboBox(Shape1);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->setEditable(true);
    for (const char* a : {"", "bottom", "middle", "top", "left", "right"}) cbAlign->addItem(QString::fromLatin1(a));
    f->addRow(QStringLiteral("Align"), cbAlign);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int r) { ListClick(r); });
    ApplyBorderSetting();
}

void TActiveXForm::FormShow()
{
    // An unset provider gives an empty list. Width, height, code base and alignment are not reset
    // here, so they keep their values when the same form is shown again.
    FTypes = ActiveXControls(ClassRecords ? ClassRecords() : QList<TRegClassRecord>());
    ListBox1->clear();
    for (const TRegType& t : FTypes) ListBox1->addItem(t.ID);
    for (QLabel* l : {lblID, lblCLSID, lblProgID, lblCodeBase}) l->clear();
    SetCaptionText(Text(QStringLiteral("Html"), QStringLiteral("682"), QStringLiteral("ActiveX")), true);
    SetButtonTexts(QString(), QString());
}

void TActiveXForm::ListClick(int Row)
{
    // The list reports row -1 when it has no current item, for instance while being cleared.
    if (Row < 0 || Row >= FTypes.size()) return;
    const TRegType& t = FTypes.at(Row);
    lblID->setText(t.ID);
    lblCLSID->setText(t.CSLID);
    lblProgID->setText(t.ProgID);
    lblCodeBase->setText(t.Path + QStringLiteral("#version=") + t.Version);
    // Only the entry's text changes and nothing here selects it, so the code base reaches the
    // markup once the user picks the entry or types one.
    cbCodeBase->setItemText(2, lblCodeBase->text());
}

void TActiveXForm::accept()
{
    // Filled before the base accept, so the text is ready for whoever reacts to the dialog's
    // acceptance.
    FText = BuildActiveXObject(lblID->text(), lblCLSID->text(), cbCodeBase->currentText(), cbAlign->currentText(),
                               txtWidth->text(), txtHeight->text());
    THtmlDlgFrame::accept();
}
