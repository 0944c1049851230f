// Clip folder synchronisation between two data folders and a shared folder: when a shared file counts as newer,
// the merge under its permissions, and failures that must not advance the stored time.
#include "app/clips/ClipSync.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/DateTime.h"

namespace {

// Trees in a compact form: "F(a,b),c" is a folder F holding a and b, then a clip c.
void Build(const QString& S, int& I, TClipNode& Parent) {
    while (I < S.size()) {
        QString caption;
        while (I < S.size() && !QStringLiteral("(),").contains(S[I])) caption += S[I++];
        const bool folder = I < S.size() && S[I] == u'(';
        TClipNode* n = Parent.AddChild(caption, folder ? Clips::ckFolder : Clips::ckClip);
        n->Data.FValueA = caption.toLower();
        if (folder) {
            ++I;
            Build(S, I, *n);
            ++I;  // ')'
        }
        if (I < S.size() && S[I] == u',') {
            ++I;
            continue;
        }
        return;
    }
}
std::unique_ptr<TClipNode> Tree(const char* S) {
    auto root = std::make_unique<TClipNode>();
    int i = 0;
    Build(QString::fromLatin1(S), i, *root);
    return root;
}
QString Dump(const TClipNode& N) {
    QStringList parts;
    for (const auto& c : N.Children)
        parts << (c->Children.empty() && !Clips::IsFolderKind(c->Kind) ? c->Caption : c->Caption + u'(' + Dump(*c) + u')');
    return parts.join(u',');
}

TEST(ClipSyncMerge, PermissionsAndReorders) {
    struct Case {
        const char* Local;
        const char* Shared;
        Clips::TSyncPermissions P;
        const char* Expected;
    } cases[] = {
        // Add off: a new subtree is skipped whole.
        {"A(x)", "A(x),B(y,z)", {false, true, false}, "A(x)"},
        {"A(x)", "A(x),B(y,z)", {true, true, false}, "A(x),B(y,z)"},
        // Delete on: a folder the other side removed goes, also when it lies between two matched ones.
        {"A(x),G(q),B(y)", "A(x),B(y)", {true, true, true}, "A(x),B(y)"},
        {"A(x),G(q),B(y)", "A(x),B(y)", {true, true, false}, "A(x),G(q),B(y)"},
        // A reordered shared file keeps every local clip and adds no second copy.
        {"A(x),B(y),C(z)", "C(z),A(x),B(y)", {true, true, true}, "A(x),B(y),C(z)"},
        {"a,b,c,d", "d,c,b,a", {true, true, true}, "a,b,c,d"},
        // Extra children beyond the shared ones go only with Delete; new ones come in at their position.
        {"A(x,y,w)", "A(x,n,y)", {true, true, true}, "A(x,n,y)"},
        {"A(x,y,w)", "A(x,n,y)", {true, true, false}, "A(x,n,y,w)"},
        // Nothing permitted merges nothing.
        {"A(x)", "B(y)", {false, false, false}, "A(x)"},
    };
    for (const Case& c : cases) {
        auto local = Tree(c.Local);
        auto shared = Tree(c.Shared);
        Clips::MergeSyncChildren(*local, *shared, c.P, nullptr);
        EXPECT_EQ(Dump(*local), QLatin1String(c.Expected)) << c.Local << " <- " << c.Shared;
    }
}

TEST(ClipSyncMerge, EditPermissionGatesDataAndDeletedNodesAreAnnounced) {
    auto local = Tree("A(x),G(q)");
    auto shared = Tree("A(x)");
    shared->Children[0]->Children[0]->Data.FValueA = QStringLiteral("changed");
    Clips::MergeSyncChildren(*local, *shared, {true, false, false}, nullptr);
    EXPECT_EQ(local->Children[0]->Children[0]->Data.FValueA, QStringLiteral("x"));
    QStringList gone;
    Clips::MergeSyncChildren(*local, *shared, {true, true, true}, [&](TClipNode* n) { gone << n->Caption; });
    EXPECT_EQ(local->Children[0]->Children[0]->Data.FValueA, QStringLiteral("changed"));
    EXPECT_EQ(gone, (QStringList{QStringLiteral("q"), QStringLiteral("G")}));
}

// Clips of one caption (twins) with their own texts: the first merge brings the local tree to the shared one and a
// second merge of the same file finds nothing to do (the twins used to swap their texts on every sync).
TEST(ClipSyncMerge, TwinsKeepTheirOwnTextsAndASecondMergeChangesNothing) {
    struct Case {
        const char* Local;
        const char* Shared;
    } cases[] = {{"a", "a,Web,a"}, {"Web,a", "a,Web,a"}, {"x,a", "a,a"}, {"a,a", "a,a,a"}, {"", "a,a"}};
    for (const Case& c : cases) {
        auto local = Tree(c.Local);
        auto shared = Tree(c.Shared);
        int n = 0;
        for (auto& kid : shared->Children) kid->Data.FValueA = QString::number(n++);
        Clips::MergeSyncChildren(*local, *shared, {true, true, false}, nullptr);
        QStringList texts;
        for (auto& kid : local->Children)
            if (kid->Caption == u"a") texts << kid->Data.FValueA;
        QStringList want;
        for (auto& kid : shared->Children)
            if (kid->Caption == u"a") want << kid->Data.FValueA;
        EXPECT_EQ(texts, want) << c.Local << " <- " << c.Shared;
        const QString once = Dump(*local);
        EXPECT_FALSE(Clips::MergeSyncChildren(*local, *shared, {true, true, false}, nullptr)) << c.Local << " <- " << c.Shared;
        EXPECT_EQ(Dump(*local), once);
    }
}

// Two installations: machine A writes the shared folder, machine B takes from it.
struct ClipSyncTest : ::testing::Test {
    QTemporaryDir dir;
    QString Shared() const { return dir.path() + QStringLiteral("/Shared"); }
    QString Clips(const char* Machine) const { return dir.path() + u'/' + QLatin1String(Machine) + QStringLiteral("/Data/Clips"); }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Shared())); }
    static void SetTime(const QString& File, double Days) {
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(DateTimeUtil::ToQDateTime(Days), QFileDevice::FileModificationTime));
    }
    static TClipNode* Top(TClipLibrary& L, const QString& Caption) {
        for (auto& c : L.Root.Children)
            if (c->Caption == Caption) return c.get();
        return nullptr;
    }
};

TEST_F(ClipSyncTest, NewerMeansMoreThanSevenSecondsAfterTheStoredTime) {
    TClipLibrary a(Clips("A"));
    a.Load();
    a.Root.AddChild(QStringLiteral("Mail"), Clips::ckFolder)->AddChild(QStringLiteral("sig"), Clips::ckClip);
    a.Save();
    Clips::TClipSyncOptions oa;
    oa.FSyncFolder = Shared();
    oa.FAllowSave = true;
    Clips::TClipSync sa(a, oa);
    QStringList stored;
    sa.OnStoreTime = [&](const QString& Key, double) { stored << Key; };
    sa.Seed(nullptr);
    EXPECT_EQ(stored, (QStringList{QStringLiteral("ClipSyncClipsDateTime"), QStringLiteral("ClipSyncAbbreviationsDateTime")}));
    const QString sharedClips = Shared() + QStringLiteral("/_Clips.xml");
    ASSERT_TRUE(QFileInfo::exists(sharedClips));

    TClipLibrary b(Clips("B"));
    b.Load();
    Clips::TClipSyncOptions ob;
    ob.FSyncFolder = Shared();
    ob.FClipsDateTime = 46000.5;
    ob.FAbbreviationsDateTime = 1e6;  // nothing newer
    Clips::TClipSync sb(b, ob);
    bool wroteSettings = false;
    sb.OnStoreTime = [&](const QString&, double) { wroteSettings = true; };
    SetTime(sharedClips, ob.FClipsDateTime + 5.0 / 86400);
    EXPECT_EQ(sb.Check(nullptr), 0);
    EXPECT_FALSE(sb.AutoSync(nullptr));
    EXPECT_EQ(Top(b, QStringLiteral("Mail")), nullptr);
    SetTime(sharedClips, ob.FClipsDateTime + 7.0 / 86400);
    QStringList errors;
    EXPECT_TRUE(sb.AutoSync(&errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_NE(Top(b, QStringLiteral("Mail")), nullptr);
    EXPECT_EQ(Top(b, QStringLiteral("Mail"))->Children.at(0)->Caption, QStringLiteral("sig"));
    EXPECT_TRUE(QFileInfo::exists(Clips("B") + QStringLiteral("/_Clips.xml")));
    EXPECT_NEAR(ob.FClipsDateTime, 46000.5 + 7.0 / 86400, 1e-6);
    EXPECT_FALSE(wroteSettings);  // a take keeps the settings file's time
    // The other libraries' roots are neither passed over nor deleted by a clip merge with Delete.
    ob.FAllowDelete = true;
    SetTime(sharedClips, ob.FClipsDateTime + 1);
    EXPECT_TRUE(sb.AutoSync(nullptr));
    EXPECT_NE(Top(b, QStringLiteral("Abbreviations")), nullptr);
    EXPECT_NE(Top(b, QStringLiteral("Snippets")), nullptr);
    EXPECT_NE(Top(b, QStringLiteral("Mail")), nullptr);
    // B's save and upload hand the clip back.
    b.Save();
    ob.FAllowSave = true;
    sb.PutFiles(nullptr);
    EXPECT_TRUE(wroteSettings);
}

TEST_F(ClipSyncTest, UnparsableSharedFileIsReportedAndNotTaken) {
    TClipLibrary b(Clips("B"));
    b.Load();
    Clips::TClipSyncOptions ob;
    ob.FSyncFolder = Shared();
    Clips::TClipSync sb(b, ob);
    QFile f(Shared() + QStringLiteral("/_CLIPS.XML"));  // names compare without regard to case
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<clips2xml><item text=\"half");
    f.close();
    const int before = b.Root.CountAll();
    QStringList errors;
    EXPECT_FALSE(sb.AutoSync(&errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("_CLIPS.XML")));
    EXPECT_EQ(ob.FClipsDateTime, 0);
    EXPECT_EQ(b.Root.CountAll(), before);
    EXPECT_FALSE(QFileInfo::exists(Clips("B") + QStringLiteral("/_Clips.xml")));
}

TEST_F(ClipSyncTest, EmptyOrMissingFolderKeepsSyncOff) {
    TClipLibrary a(Clips("A"));
    a.Load();
    a.Save();
    for (const QString& folder : {QString(), QStringLiteral("  "), dir.path() + QStringLiteral("/gone")}) {
        Clips::TClipSyncOptions o;
        o.FEnabled = o.FAllowSave = true;
        o.FSyncFolder = folder;
        Clips::TClipSync s(a, o);
        EXPECT_FALSE(s.Active());
        s.Seed(nullptr);
        EXPECT_FALSE(s.Put(Clips::TSyncLibrary::Clips, nullptr));
        EXPECT_FALSE(s.AutoSync(nullptr));
        EXPECT_EQ(o.FClipsDateTime, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/_Clips.xml")));
}

TEST_F(ClipSyncTest, ManualScopeTouchesOnlyItsLibrary) {
    TClipLibrary a(Clips("A"));
    a.Load();
    a.Root.AddChild(QStringLiteral("Mail"), Clips::ckFolder);
    a.Save();
    Clips::TClipSyncOptions o;
    o.FSyncFolder = Shared();
    Clips::TClipSync s(a, o);
    int saves = 0;
    s.Manual(0, [&] { ++saves; }, nullptr);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(QFileInfo::exists(Shared() + QStringLiteral("/_Abbreviations.xml")));
    EXPECT_FALSE(QFileInfo::exists(Shared() + QStringLiteral("/_Clips.xml")));
    s.Manual(2, [&] { ++saves; }, nullptr);
    EXPECT_TRUE(QFileInfo::exists(Shared() + QStringLiteral("/_Clips.xml")));
}

}  // namespace

#include "app/clips/forms/ClipForm.h"
#include "app/clips/forms/ClipSyncOptions.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

// The panel's Synchronize entries on one machine: the scope question, its remembered answer and the options.
TEST_F(ClipSyncTest, PanelManualSyncAsksTheScopeAndOptionsGateAnEmptyFolder) {
    TMemIniFileW ini(dir.path() + QStringLiteral("/B/Settings.ini"), 65001);
    TQvClipForm form(dir.path() + QStringLiteral("/B"), &ini, TClipText());
    Clips::TClipSyncOptions options;
    options.FSyncFolder = Shared();
    form.SetSyncOptions(&options);
    QStringList messages;
    form.OnMessage = [&](const QString& M) { messages << M; };
    form.LoadClips();
    for (QAction* a : {form.mManualSync, form.mSyncOptions, form.mEnableSync}) EXPECT_TRUE(a->isEnabled());

    int asked = -2, answer = -1;
    form.OnAskSyncScope = [&](int Pre) {
        asked = Pre;
        return answer;
    };
    form.mManualSync->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("EditorMisc"), QStringLiteral("ClipSyncButton")));
    EXPECT_FALSE(QFileInfo::exists(Shared() + QStringLiteral("/_Abbreviations.xml")));
    answer = 0;
    messages.clear();
    form.mManualSync->trigger();
    // A manual sync says when it is done.
    EXPECT_EQ(messages, QStringList{"Clip synchronisation is done: the abbreviations now match the sync folder."});
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("ClipSyncButton"), 2), 0);
    EXPECT_TRUE(QFileInfo::exists(Shared() + QStringLiteral("/_Abbreviations.xml")));
    EXPECT_FALSE(QFileInfo::exists(Shared() + QStringLiteral("/_Clips.xml")));
    EXPECT_GT(ini.ReadDateTime(QStringLiteral("Customize"), QStringLiteral("ClipSyncAbbreviationsDateTime"), 0), 0);
    answer = -1;
    form.mManualSync->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("ClipSyncButton"), 2), 0);

    // The options dialog says when the folder keeps sync off, and OK stores every control.
    bool hintShown = true;
    form.OnExecDialog = [&](QDialog& D) {
        auto& f = static_cast<TClipSyncOptionsForm&>(D);
        f.txtFolder->setText(QString());
        hintShown = !f.lblFolderOff->isHidden();
        f.cbAllowSaving->setChecked(true);
        return true;
    };
    EXPECT_TRUE(form.ShowSyncOptions());
    EXPECT_TRUE(hintShown);
    EXPECT_TRUE(options.FSyncFolder.isEmpty());
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Customize"), QStringLiteral("ClipSyncAllowSave"), false));
    form.mEnableSync->trigger();
    EXPECT_TRUE(options.FEnabled);
    EXPECT_FALSE(form.TimerFolderSync->isActive());
    EXPECT_FALSE(messages.isEmpty());
    asked = -2;
    form.mManualSync->trigger();
    EXPECT_EQ(asked, -2);  // no question while the folder is empty
}

// Machine A switches sync on and seeds the shared folder; machine B's panel takes the clip when it shows with
// sync left on, and saves it.
TEST_F(ClipSyncTest, PanelSeedsAndTheOtherMachineTakesOnShowing) {
    TMemIniFileW iniA(dir.path() + QStringLiteral("/A/Settings.ini"), 65001);
    TQvClipForm a(dir.path() + QStringLiteral("/A"), &iniA, TClipText());
    Clips::TClipSyncOptions oa;
    oa.FSyncFolder = Shared();
    oa.FAllowSave = true;
    a.SetSyncOptions(&oa);
    a.LoadClips();
    a.Library().Root.AddChild(QStringLiteral("Mail"), Clips::ckFolder)->AddChild(QStringLiteral("sig"), Clips::ckClip);
    a.Library().Save();
    a.mEnableSync->trigger();
    EXPECT_TRUE(a.TimerFolderSync->isActive());
    EXPECT_TRUE(iniA.ReadBool(QStringLiteral("Customize"), QStringLiteral("ClipSyncEnabled"), false));
    ASSERT_TRUE(QFileInfo::exists(Shared() + QStringLiteral("/_Clips.xml")));

    TQvClipForm b(dir.path() + QStringLiteral("/B"), nullptr, TClipText());
    Clips::TClipSyncOptions ob;
    ob.FSyncFolder = Shared();
    ob.FEnabled = true;
    b.SetSyncOptions(&ob);
    b.LoadClips();
    EXPECT_TRUE(b.mEnableSync->isChecked());
    TClipLibrary reread(dir.path() + QStringLiteral("/B/Data/Clips"));
    reread.Load();
    EXPECT_NE(Top(reread, QStringLiteral("Mail")), nullptr);
}

}  // namespace
