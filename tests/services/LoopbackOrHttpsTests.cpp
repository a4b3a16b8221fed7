#include "services/LoopbackOrHttps.h"

#include <gtest/gtest.h>

// Model hubs, translation endpoints and the update feed all ask this one
// rule, so a host that only looks local must not pass.
TEST(LoopbackOrHttps, HttpsAnywhereAndPlainHttpOnlyToThisMachine)
{
    struct Case {
        const char *address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://huggingface.co/model", true},
        {"HTTPS://Example.com/", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://127.4.5.6/", true},
        {"http://[::1]:9000/", true},
        {"http://localhost/", true},
        {"http://LocalHost:1234/", true},
        {"http://example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://[::ffff:8.8.8.8]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoopbackOrHttps::isAllowed(QUrl(QString::fromLatin1(c.address))), c.allowed) << c.address;
}
