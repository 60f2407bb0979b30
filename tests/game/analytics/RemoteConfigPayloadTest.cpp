/*
 * Feeds text straight to the payload parser and checks that it returns either a JSON object or an
 * error naming the reason, with the size and depth limits tried from outside.
 */
#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(RemoteConfigPayloadTest, AnObjectOfKeysOrAnErrorSayingWhat) {
    struct Case {
        std::string body;
        bool ok;
        const char* error;
    };
    // The object itself counts as a level: six arrays inside it make 7 and pass, eight make 9 and
    // fail. The last body gives its length, since the text would otherwise end at the zero byte.
    const Case cases[] = {
        {R"({"AdsPriority_Reward": 2})", true, ""},
        {"  {}  ", true, ""},
        {R"({"a": [[[[[[1]]]]]]})", true, ""},
        {R"({"a": [[[[[[[[1]]]]]]]]})", false, "nested deeper than 8 levels"},
        {"{", false, "not JSON at byte 2"},
        {"{} trailing", false, "not JSON at byte"},
        {"true", false, "a boolean, not an object"},
        {std::string(kMaxRemoteConfigPayloadBytes + 1, ' '), false, "bytes, more than the 65536 allowed"},
        {std::string("{\"a\":\0}", 7), false, "not JSON"},
    };
    for (const Case& c : cases) {
        // Shortened, as one body is over 65536 characters long.
        SCOPED_TRACE(c.body.substr(0, 40));
        std::string error;
        auto doc = ParseRemoteConfigPayload(c.body, error);
        EXPECT_EQ(doc.has_value(), c.ok);
        if (!c.ok)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_TRUE(doc->is_object());
    }
}

} // namespace
} // namespace qs
