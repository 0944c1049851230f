// The transfer library loaded at the first call: every function of its table is there and callable.
#include "platform/TransferApi.h"

#include <gtest/gtest.h>

TEST(TransferApi, LoadsAtTheFirstCallWithEveryFunction) {
    const TTransferApi& api = QvTransfer();
    EXPECT_EQ(api.Version, kTransferModuleVersion);
    EXPECT_TRUE(TransferLoadProblem().isEmpty()) << TransferLoadProblem().toStdString();
#define QV_EXPECT_FILLED(F) EXPECT_NE(reinterpret_cast<const void*>(api.F), nullptr) << #F;
    QV_TRANSFER_FUNCTIONS(QV_EXPECT_FILLED)
#undef QV_EXPECT_FILLED
    // The table's functions are the libraries' own.
    CURL* c = api.curl_easy_init();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(api.curl_easy_setopt(c, CURLOPT_URL, "ftp://127.0.0.1/"), CURLE_OK);
    api.curl_easy_cleanup(c);
    ssh_session s = api.ssh_new();
    ASSERT_NE(s, nullptr);
    api.ssh_free(s);
    EXPECT_EQ(&QvTransfer(), &api);
}
