// What new documents get from the settings: a stored 0 ("System default" on the settings page) is the locale's
// encoding, UTF-8 on a UTF-8 desktop, the ANSI code page elsewhere; other stored pages and the unstored default stay.
#include "common/MemIni.h"
#include "common/NewDocumentDefaults.h"
#include "platform/CodePages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NewDocumentDefaults, StoredSystemDefaultIsTheLocalesEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemIniFileW ini(dir.filePath("Quillon.ini"), 1200);
    SetCodePageOverride(1251, 866);
    const struct { int Utf8Locale; const char* Stored; int Expected; } cases[] = {
        {1, nullptr, 65001}, {0, nullptr, 65001}, {1, "0", 65001}, {0, "0", 1251}, {1, "1252", 1252}, {0, "1200", 1200},
    };
    for (const auto& c : cases) {
        SetUtf8LocaleOverride(c.Utf8Locale);
        if (c.Stored) ini.WriteString("EditorMisc", "DefaultEncoding", c.Stored);
        else ini.DeleteKey("EditorMisc", "DefaultEncoding");
        EXPECT_EQ(NewDocumentDefaults::CodePage(&ini), c.Expected) << c.Utf8Locale << ' ' << (c.Stored ? c.Stored : "-");
    }
    SetUtf8LocaleOverride(-1);
    SetCodePageOverride(0, 0);
}
