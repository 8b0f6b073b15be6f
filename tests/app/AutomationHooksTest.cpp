/*
 * Drives the automation driver in-process, one JSON request line at a time, to check that added
 * commands and state providers answer like the built-in ones and that requests holding a NUL are
 * refused. Both tests call Install before sending anything, and requests pass through Handle,
 * which parses the reply and can pass on the quit flag.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "platform/engine/DeviceClock.h"

using nlohmann::json;

namespace {

json Handle(const std::string& line, bool* quit = nullptr) {
    // A local flag lets callers omit quit; a caller's own flag is overwritten on every call, so it
    // reflects only the latest request.
    bool q = false;
    const json answer = json::parse(app::Automation::HandleLine(line, q));
    if (quit) *quit = q;
    return answer;
}

}  // namespace

// Later game code adds its QA commands and state fields; the driver answers them like its own.
TEST(AutomationHooks, AddedCommandsAndStateFieldsAnswerLikeBuiltIns) {
    app::Automation::Install();
    EXPECT_TRUE(engine::DeviceClock::IsFrozen());
    app::Automation::AddCommand("rig", [](const json& req) {
        const json& window = app::Automation::Arg(req, "window");
        if (!window.is_array()) throw app::AutomationError("\"window\" must be a list");
        return json{{"rigged", window.size()}, {"ok", false}};  // "ok" belongs to the driver
    });
    app::Automation::AddStateProvider([](json& state) {
        state["coins"] = 1500.5;
        state["machine"] = "SevenSlots";
    });

    // The window holds one row of five, so its size is 1. The id is a list to show that it comes
    // back unchanged.
    json a = Handle(R"({"cmd": "rig", "window": [[1, 2, 3, 4, 5]], "id": [3]})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["rigged"], 1);
    EXPECT_EQ(a["id"], json::array({3}));

    // A missing window and one of the wrong type must both give an error naming the argument.
    for (const char* bad : {R"({"cmd": "rig"})", R"({"cmd": "rig", "window": 5})"}) {
        a = Handle(bad);
        EXPECT_EQ(a["ok"], false) << bad;
        EXPECT_NE(a["error"].get<std::string>().find("window"), std::string::npos) << bad;
    }

    a = Handle(R"({"cmd": "state"})");
    EXPECT_EQ(a["state"]["coins"], 1500.5);
    EXPECT_EQ(a["state"]["machine"], "SevenSlots");
    EXPECT_EQ(a["state"]["level"], 0);
    EXPECT_TRUE(a["state"].contains("time"));

    bool quit = false;
    Handle(R"({"cmd": "state"})", &quit);
    EXPECT_FALSE(quit);
    EXPECT_EQ(Handle(R"({"cmd": "quit"})", &quit)["ok"], true);
    EXPECT_TRUE(quit);
}

// A NUL byte, raw or escaped, would cut a text short where it reaches the system (a file name):
// the request is refused.
TEST(AutomationHooks, ARequestHoldingANulByteIsRefused) {
    app::Automation::Install();
    // The explicit length of 17 keeps the raw NUL after the 16 characters of JSON. The escaped
    // ones sit in a value, a key and a nested list.
    for (const std::string& line : {std::string("{\"cmd\": \"state\"}\0", 17), std::string(R"({"cmd": "state", "x": "a\u0000b"})"),
                                    std::string(R"({"cmd": "state", "a\u0000": 1})"), std::string(R"({"cmd": "state", "x": [["\u0000"]]})")}) {
        const json a = Handle(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_EQ(a["error"], "a request may not hold a NUL byte") << line;
    }
    // Other escaped control characters are still accepted.
    EXPECT_EQ(Handle(R"({"cmd": "state", "x": "a\u0001b"})")["ok"], true);
}
