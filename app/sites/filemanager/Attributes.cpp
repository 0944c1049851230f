/*
 * Shows the read-only state and the times of one file or folder in a dialog and writes back what
 * the user changed. The caller sets Pathname first; FormShow then fills the controls and remembers
 * the values shown, and Apply compares the controls with these to decide what to write. The OK
 * button runs Apply, hands the paths that failed to OnError and closes the dialog. FShown marks
 * the form as filled, so after a change of Pathname on a filled form FormShow has to be called
 * again.
 */
#include "Attributes.h"

#include "app/dialogs/DialogEnvironment.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString AttrTr(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// The short format of the locale, with seconds when it has none.
QString AttrTimeFormat() {
    QString f = QLocale().dateTimeFormat(QLocale::ShortFormat);
    // Turns "HH:mm" into "HH:mm:ss"; a format that already has seconds is left alone, so they are
    // not doubled. The creation text and both edits use this format.
    if (!f.contains(u's')) f.replace(QStringLiteral(":mm"), QStringLiteral(":mm:ss"));
    return f;
}

// One time of a file or folder, set by name (a folder cannot be opened as a QFile); the other is left alone.
bool AttrSetTime(const QString& Path, const QDateTime& Time, QFileDevice::FileTime Which) {
    timespec ts[2];
    // UTIME_OMIT tells utimensat to leave a time as it is and to ignore its tv_sec. Both entries
    // start that way, and the chosen one is then overwritten.
    ts[0].tv_nsec = ts[1].tv_nsec = UTIME_OMIT;
    // The order is set by utimensat: entry 0 is the access time, entry 1 the modification time.
    // Any value of Which other than FileAccessTime selects the modification time.
    timespec& t = ts[Which == QFileDevice::FileAccessTime ? 0 : 1];
    const qint64 ms = Time.toMSecsSinceEpoch();
    // Splits milliseconds into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    t.tv_sec = time_t(ms / 1000);
    t.tv_nsec = long(ms % 1000) * 1000000;
    // With flags 0 a symbolic link is followed and its target gets the time. Apply leaves out
    // links below a folder for this reason.
    return ::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), ts, 0) == 0;
}

}  // namespace

// Looks at the owner's write bit alone, which does not tell whether the current user may write.
bool TAttributesForm::IsReadOnly(const QString& Path) {
    return !(QFileInfo(Path).permissions() & QFileDevice::WriteOwner);
}

// Switching on clears the write right for everyone, while switching off gives it back to the owner
// alone. A file with mode 0664 becomes 0444 and then 0644, so the group's right does not return.
bool TAttributesForm::SetReadOnly(const QString& Path, bool On) {
    QFileDevice::Permissions p = QFile::permissions(Path);
    if (On) p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else p |= QFileDevice::WriteOwner;
    return QFile::setPermissions(Path, p);
}

TAttributesForm::TAttributesForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("AttributesForm"));
    QString caption = AttrTr("FTP", "120", "Attributes...");
    if (DialogEnvironment().CustomStyle()) caption.prepend(u' ');
    setWindowTitle(caption);
    lblName = new QLabel(AttrTr("Misc", "007", "Name") + u':', this);
    lblTheName = new QLabel(this);
    lblTheName->setObjectName(QStringLiteral("lblTheName"));
    lblTheName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto box = [this](const char* Name, const QString& Text) {
        auto* c = new QCheckBox(Text, this);
        c->setObjectName(QLatin1String(Name));
        return c;
    };
    cbArchive = box("cbArchive", AttrTr("FTP", "101", "Archive"));
    cbReadOnly = box("cbReadOnly", AttrTr("FTP", "29006", "Read-only"));
    cbHidden = box("cbHidden", AttrTr("FTP", "103", "Hidden"));
    cbSystem = box("cbSystem", AttrTr("FTP", "104", "System"));
    cbTemp = box("cbTemp", AttrTr("FTP", "105", "Temporary"));
    cbOffline = box("cbOffline", AttrTr("FTP", "106", "Offline"));
    cbIncludeSub = box("cbIncludeSub", AttrTr("FTP", "115", "Include subfolders"));
    cbCreated = box("cbCreated", AttrTr("FTP", "110", "Created"));
    cbWrite = box("cbWrite", AttrTr("FTP", "111", "Modified"));
    cbAccess = box("cbAccess", AttrTr("FTP", "112", "Accessed"));
    // Linux keeps none of these flags, and a file's birth time cannot be set.
    for (QCheckBox* c : {cbArchive, cbHidden, cbSystem, cbTemp, cbOffline, cbCreated}) c->setEnabled(false);
    // A plain line edit can stay empty when no creation time is known, which a date edit cannot
    // show.
    txtCreated = new QLineEdit(this);
    txtCreated->setObjectName(QStringLiteral("txtCreated"));
    txtCreated->setReadOnly(true);
    txtCreated->setEnabled(false);
    auto edit = [this](const char* Name) {
        auto* e = new QDateTimeEdit(this);
        e->setObjectName(QLatin1String(Name));
        e->setDisplayFormat(AttrTimeFormat());
        e->setCalendarPopup(true);
        // Has to be disabled from the start: the check boxes begin unchecked, so the
        // setChecked(false) in FormShow emits no toggled signal the first time and would not
        // disable the edits.
        e->setEnabled(false);
        return e;
    };
    txtWrite = edit("txtWrite");
    txtAccess = edit("txtAccess");
    connect(cbWrite, &QCheckBox::toggled, txtWrite, &QWidget::setEnabled);
    connect(cbAccess, &QCheckBox::toggled, txtAccess, &QWidget::setEnabled);

    auto* l = new QVBoxLayout(this);
    auto* name = new QHBoxLayout;
    name->addWidget(lblName);
    name->addWidget(lblTheName, 1);
    l->addLayout(name);
    auto* flags = new QGridLayout;
    flags->addWidget(cbReadOnly, 0, 0);
    flags->addWidget(cbHidden, 0, 1);
    flags->addWidget(cbArchive, 1, 0);
    flags->addWidget(cbSystem, 1, 1);
    flags->addWidget(cbTemp, 2, 0);
    flags->addWidget(cbOffline, 2, 1);
    l->addLayout(flags);
    l->addWidget(cbIncludeSub);
    auto* times = new QGridLayout;
    times->addWidget(cbCreated, 0, 0);
    times->addWidget(txtCreated, 0, 1);
    times->addWidget(cbWrite, 1, 0);
    times->addWidget(txtWrite, 1, 1);
    times->addWidget(cbAccess, 2, 0);
    times->addWidget(txtAccess, 2, 1);
    times->setColumnStretch(1, 1);
    l->addLayout(times);
    auto* buttons = new QDialogButtonBox(this);
    TntBitBtn1 = buttons->addButton(AttrTr("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    TntBitBtn2 = buttons->addButton(AttrTr("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    TntBitBtn2->setObjectName(QStringLiteral("TntBitBtn2"));
    // Connected to a handler instead of QDialog::accept so that the changes are made before the
    // dialog closes. It closes even when some paths failed, and changes already made are kept.
    // OnError may be unset; then the failures are not reported.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const QStringList failed = Apply();
        if (!failed.isEmpty() && OnError)
            OnError(AttrTr("Messages", "29007", "These could not be changed:") + u'\n' + failed.join(u'\n'));
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    setMinimumWidth(380);
    // The changeable controls in reading order.
    QWidget* order[] = {cbReadOnly, cbIncludeSub, cbWrite, txtWrite, cbAccess, txtAccess, TntBitBtn1, TntBitBtn2};
    // Links each control to the next, so eight controls take seven calls. It runs after the
    // buttons exist, since they end the chain.
    for (int i = 0; i + 1 < int(std::size(order)); ++i) setTabOrder(order[i], order[i + 1]);
}

void TAttributesForm::FormShow() {
    const QFileInfo info(Pathname);
    lblTheName->setText(info.fileName());
    const bool exists = info.exists();
    // The existence test comes first, so a missing path counts as not read-only. Apply later
    // compares the box with this value.
    FReadOnlyShown = exists && IsReadOnly(Pathname);
    cbReadOnly->setChecked(FReadOnlyShown);
    cbReadOnly->setEnabled(exists);
    cbHidden->setChecked(info.fileName().startsWith(u'.'));
    cbIncludeSub->setEnabled(!exists || info.isDir());
    const QString format = AttrTimeFormat();
    const QDateTime born = info.birthTime();
    // A file system that records no birth time gives an invalid date, shown as an empty text.
    txtCreated->setText(born.isValid() ? QLocale().toString(born, format) : QString());
    // The edits show whole seconds.
    auto seconds = [](const QDateTime& T) { return T.isValid() ? T.addMSecs(-T.time().msec()) : T; };
    // The value is kept without its milliseconds, 10:20:30.456 becoming 10:20:30.000, because
    // Apply compares it with the edit. Otherwise a time set back to the same second could count as
    // changed.
    FWriteShown = seconds(info.lastModified());
    FAccessShown = seconds(info.lastRead());
    txtWrite->setDateTime(FWriteShown);
    txtAccess->setDateTime(FAccessShown);
    // Unchecking also disables the matching edit through the toggled signal, so filling the form
    // again returns both rows to their first state.
    for (QCheckBox* c : {cbWrite, cbAccess}) {
        c->setChecked(false);
        c->setEnabled(exists);
    }
    FShown = true;
}

// Fills the form first if it has not been shown, since the comparisons below need the remembered
// values. Returns the paths where at least one step failed; an empty list means that no step did.
QStringList TAttributesForm::Apply() {
    if (!FShown) FormShow();
    QStringList failed;
    // True when the box was changed, not when it is checked. An untouched box leaves the rights of
    // entries below a folder alone, even where they differ from the folder's own.
    const bool readOnly = cbReadOnly->isChecked() != FReadOnlyShown;
    // A time is written only when its box is checked and its value was changed.
    auto changed = [](QCheckBox* Box, QDateTimeEdit* Edit, const QDateTime& Shown) {
        return Box->isChecked() && Edit->dateTime() != Shown;
    };
    const bool write = changed(cbWrite, txtWrite, FWriteShown);
    const bool access = changed(cbAccess, txtAccess, FAccessShown);
    auto one = [&](const QString& Path) {
        // Times first: setting them needs no write right, and a read-only file stays read-only.
        bool ok = true;
        // The &= keeps going after a failure, so the remaining steps are still tried and the path
        // is listed once.
        if (write) ok &= AttrSetTime(Path, txtWrite->dateTime(), QFileDevice::FileModificationTime);
        if (access) ok &= AttrSetTime(Path, txtAccess->dateTime(), QFileDevice::FileAccessTime);
        if (readOnly) ok &= SetReadOnly(Path, cbReadOnly->isChecked());
        if (!ok) failed << Path;
    };
    // isDir() follows links, so a link to a folder needs the second test to keep the walk out of
    // its target.
    if (cbIncludeSub->isChecked() && QFileInfo(Pathname).isDir() && !QFileInfo(Pathname).isSymLink()) {
        // Hidden takes in names with a leading dot. Without FollowSymlinks the iterator does not
        // descend into linked folders.
        QDirIterator it(Pathname, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList below;
        while (it.hasNext()) {
            const QString p = it.next();
            // Both the time and the permission calls follow a link, so changing one could alter a
            // file outside this folder.
            if (!QFileInfo(p).isSymLink()) below << p;
        }
        // Made read-only from the deepest entry up, so that a folder is changed after what it holds.
        std::sort(below.begin(), below.end(), [](const QString& A, const QString& B) { return A.size() > B.size(); });
        // A path is longer than that of the folder holding it, "/a/b/c" against "/a/b", so sorting
        // by length puts contents before their folder.
        for (const QString& p : below) one(p);
    }
    // The chosen path comes last, after its contents; for a plain file it is the one path changed.
    one(Pathname);
    return failed;
}

void TAttributesForm::showEvent(QShowEvent* Event) {
    // Qt also sends a show event when a minimized window is restored. Without this test the user's
    // unsaved choices would be replaced then.
    if (!FShown) FormShow();
    QDialog::showEvent(Event);
    if (cbReadOnly->isEnabled()) cbReadOnly->setFocus();
}
