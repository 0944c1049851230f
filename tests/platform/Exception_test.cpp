// The exception base keeps its class name and message, also through a base reference.
#include "platform/Exception.h"
#include <gtest/gtest.h>

TEST(Exception, DerivedClassesReportNameAndMessage) {
    try {
        throw EReadError(QStringLiteral("Error while reading wide strings list"));
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EReadError"));
        EXPECT_EQ(e.Message(), QStringLiteral("Error while reading wide strings list"));
        EXPECT_STREQ(e.what(), "Error while reading wide strings list");
    }
}
