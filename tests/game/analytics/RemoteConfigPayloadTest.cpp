/*
 * Checks how a remote config body is taken or refused: two tables of bodies go through
 * ParseRemoteConfigPayload. The first fixes which shapes and sizes pass, the second what happens
 * to numbers too large for a double. Expected errors are matched as fragments, so the rest of a
 * message may change freely.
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
    // The last body passes its length of 7 because a plain C string would end at the zero byte,
    // five characters in.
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
        // One body is 65537 bytes long, so the trace shows just its start.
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

TEST(RemoteConfigPayloadTest, NumbersBeyondADoubleReadAsNullAndNameTheirKey) {
    struct Case {
        std::string body;
        RemoteConfigOutOfRange listed;
        const char* error; // nullptr: taken
    };
    // Byte positions count from 1: in the `x` case the number fills bytes 7 to 11, a space is 12
    // and `x` is 13.
    const Case cases[] = {
        {R"({"a": 1e309, "b": 2})", {{"a", "1e309"}}, nullptr},
        {R"({"a\u0062": -1E400})", {{"ab", "-1E400"}}, nullptr},
        {R"({"a": {"b": 1e309}, "c": [1e309]})", {}, nullptr},
        {R"({"s": "1e309", "t": 1e-400})", {}, nullptr},
        // The bytes after a number written over keep their place in the error.
        {R"({"a": 1e309 x})", {}, "not JSON at byte 13"},
        {R"({"a": 01e309})", {}, "not JSON"},
        {"1e309", {}, "a null, not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        RemoteConfigOutOfRange listed;
        auto doc = ParseRemoteConfigPayload(c.body, error, &listed);
        ASSERT_EQ(doc.has_value(), c.error == nullptr) << error;
        if (!doc) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // The parser library's own exception texts contain lowercase "json"; finding none
            // shows they are not passed on.
            EXPECT_EQ(error.find("json"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(listed, c.listed);
        for (const auto& [key, text] : c.listed)
            EXPECT_TRUE(doc->at(key).is_null());
    }
}

} // namespace
} // namespace qs
