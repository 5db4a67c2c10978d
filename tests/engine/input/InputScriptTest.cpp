// Input scripts: a recording replays the same input frame for frame; bad lines are refused.
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputScriptRecorder.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"
#include "support/Recorder.h"
#include "support/ScriptedInput.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace luvora {
namespace {

using ::testing::HasSubstr;
using testing::HeadlessGame;
using ::testing::StartsWith;

// Checks that touches, tilt and typed text can be written to a script file and played back so that
// game code sees the same input in each frame. One test acts as a person, records, loads the file
// and compares a text snapshot of every frame with the replay. The others check exact values, the
// frame an event lands on and the message for a script that can't be read. Where a test steps the
// frames itself, raw events go in before BeginFrame, which makes them that frame's input.
constexpr double kDt = 1.0 / 60.0;

/// Everything game code can read about touches and tilt in one frame.
std::string Snapshot(const InputState& state) {
    // Plain {} prints the shortest text that reads back to the same float, so two equal snapshots
    // mean equal numbers and not just equal roundings.
    std::string text;
    for (const Touch& t : state.allTouches()) {
        text += fmt::format("{}:{}:({},{}):({},{}) ", t.fingerId, TouchPhaseName(t.phase), t.position.x,
                            t.position.y, t.deltaPosition.x, t.deltaPosition.y);
    }
    const glm::vec3 g = state.gravity(), a = state.acceleration();
    return text + fmt::format("g({},{},{}) a({},{},{}) text[{}]", g.x, g.y, g.z, a.x, a.y, a.z, state.text());
}

/// A person's raw events between frames: a tap that starts and ends inside one frame, a drag,
/// a second finger, a cancel with a finger down, tilting, and fingers reusing freed ids.
void PersonActs(int frame, InputState& s) {
    TouchTracker& f = s.fingers();
    switch (frame) {
        case 2:
            f.Down(0, {10, 20});
            f.Up(0, {10, 20});
            break;  // tap inside one frame
        case 4:
            f.Down(0, {100, 100});
            break;
        case 5:
            f.Move(0, {110, 104});
            f.Move(0, {120.5f, 108.25f});
            break;
        case 6:
            f.Down(1, {300, 50});
            s.SetGravity({0.1f, 0.2f, -0.97f});
            break;
        case 7:
            f.Move(1, {310, 60});
            f.Up(1, {312, 61});
            break;
        case 9:
            s.SetGravity({0.3f, -0.1f, -0.95f});
            s.SetAcceleration({0.3f, -0.1f, -0.94f});
            break;
        case 10:
            f.Move(0, {130, 110});
            f.CancelAll();
            // Finger 1 goes down after CancelAll but before the same frame, so the order of the
            // two events matters: replayed the other way round, the new touch would be cancelled
            // too.
            f.Down(1, {5, 5});
            break;
        case 11:
            s.AddText("Ad");
            s.AddText("a \"\u00e9\"");  // typed between frames: one frame's text
            break;
        case 12:
            f.Up(1, {6, 6});
            f.Down(0, {50, 50});
            break;
        case 14:
            f.Up(0, {51, 52});
            break;
        default:
            break;
    }
}
// Frames 0 to 15: the last event comes in frame 14, so the final frame checks that nothing is left
// over from it.
constexpr int kFrames = 16;

TEST(InputScript, RecordingReplaysTheSameInputEveryFrame) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    const std::string path = folder + "/play.jsonl";
    InputState person;
    InputScriptRecorder recorder(kDt);
    ASSERT_EQ(recorder.Open(path).Reason(), "");
    std::vector<std::string> seen;
    for (int frame = 0; frame < kFrames; ++frame) {
        PersonActs(frame, person);
        // The order matters: BeginFrame turns the raw events into this frame's input, and the
        // recorder and the snapshot must both look at it before the next events arrive.
        person.BeginFrame(static_cast<float>(kDt));
        recorder.Observe(person, kDt);
        seen.push_back(Snapshot(person));
    }

    // The file says what the recorder kept, and reads back to the same script.
    InputScript fromFile;
    ASSERT_EQ(InputScript::Load(path, fromFile).Reason(), "");
    EXPECT_EQ(fromFile.frameSeconds, kDt);
    EXPECT_EQ(fromFile.ToText(), recorder.script().ToText());
    EXPECT_EQ(fromFile.events.size(), recorder.script().events.size());

    // Played into a headless game, game code sees the same input in every frame.
    std::vector<std::string> replayed;
    {
        HeadlessGame game;
        testing::ScriptedInput input(game, fromFile);
        game.LoadScene([&](Scene& scene) {
            auto* spy = scene.CreateObject("spy")->AddComponent<testing::Recorder>();
            // The snapshot is taken during the update, where game code reads its input. The vector
            // is declared outside the block, so it outlives the game that writes to it.
            spy->onUpdate = [&](testing::Recorder&) { replayed.push_back(Snapshot(Input::State())); };
        });
        input.Run(kFrames);
    }
    EXPECT_EQ(replayed, seen);
    std::filesystem::remove_all(folder);
}

TEST(InputScript, WritesEveryTimeAndValueSoItReadsBackExactly) {
    // Times past six decimals and sums of frame times that no short decimal spells.
    InputScript script;
    script.frameSeconds = 1.0 / 60.0;
    // The values would expose a writer that rounds: 0.1 + 0.2 is 0.30000000000000004 as a double,
    // 3.4028235e38 is the largest float and 1.17549435e-38 the smallest normal one. Times must not
    // fall, and 86400 is the latest that Parse accepts. The text needs escapes for its quotes,
    // line break and backslash.
    script.events = {{0.1234567891, InputEventKind::Down, 3, {640.25f, 1e-7f}, {}, {}},
                     {0.1 + 0.2, InputEventKind::Move, 3, {3.4028235e38f, -0.0f}, {}, {}},
                     {2.5, InputEventKind::Text, 0, {}, {}, "say \"hi\"\n\u2713\\"},
                     {86400.0, InputEventKind::Gravity, 0, {}, {0.1f, -1.17549435e-38f, 0.3333333f}, {}}};
    InputScript again;
    ASSERT_EQ(InputScript::Parse(script.ToText(), "again.jsonl", again).Reason(), "");
    EXPECT_EQ(again.frameSeconds, script.frameSeconds);
    EXPECT_EQ(again.events, script.events);
}

TEST(InputScript, HandWrittenTimesLandOnTheFrameThatReachesThem) {
    InputScript script;
    // The script has no clock line, an empty line in the middle and a Windows line ending at the
    // end; Parse must accept all three.
    ASSERT_EQ(InputScript::Parse("{\"t\":0,\"kind\":\"down\",\"finger\":0,\"pos\":[1,2]}\n"
                                 "\n"
                                 "{\"t\":1.0,\"kind\":\"up\",\"finger\":0,\"pos\":[3,4]}\r\n",
                                 "hand.jsonl", script)
                  .Reason(),
              "");
    InputScriptPlayer player(script);
    InputState state;
    int endedFrame = -1;
    for (int frame = 1; frame <= 70 && endedFrame < 0; ++frame) {
        // Feed comes before BeginFrame, so the event at time 0 is already part of frame 1.
        player.Feed(state, kDt);
        state.BeginFrame(static_cast<float>(kDt));
        if (frame == 1) {
            EXPECT_EQ(state.touches().at(0).phase, TouchPhase::Began);
        }
        if (!state.touches().empty() && state.touches()[0].phase == TouchPhase::Ended) endedFrame = frame;
    }
    // Lifted before the frame that ends at 60/60 s: 60 sums of 1/60 need not be exactly 1.
    EXPECT_EQ(endedFrame, 60);
    EXPECT_TRUE(player.finished());
}

struct BadLine {
    const char* text;
    int line;
    const char* fault;
};

class InputScriptRefuses : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptRefuses, NamingFileAndLine) {
    const std::string text = std::string(
                                 "{\"kind\":\"clock\",\"dt\":0.02}\n"
                                 "{\"t\":0.5,\"kind\":\"down\",\"finger\":0,\"pos\":[1,2]}\n") +
                             GetParam().text + "\n";
    InputScript script;
    // 7.0 differs from the 0.02 in the text, so a Parse that wrote its result before finding the
    // bad line would show.
    script.frameSeconds = 7.0;
    const Status read = InputScript::Parse(text, "level3.jsonl", script);
    ASSERT_FALSE(read);
    EXPECT_THAT(read.Reason(), StartsWith(fmt::format("level3.jsonl:{}: ", GetParam().line)));
    EXPECT_THAT(read.Reason(), HasSubstr(GetParam().fault));
    EXPECT_EQ(script.frameSeconds, 7.0);  // a refused script leaves the old one alone
}

// A clock with dt 0.01 is refused as a second clock, but one with dt 0 is refused for its dt, so
// the value is checked first. 4.2e110 and 1e39 fit a double but are too large for a float. A line
// break in a kind or field name comes back escaped, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRefuses,
    ::testing::Values(
        BadLine{"{\"t\":1,\"kind\":\"down\",\"finger\":0,\"pos\":[1,2]", 3, "not valid JSON"},
        BadLine{"[1,2]", 3, "one JSON object"},
        BadLine{"{\"t\":1,\"kind\":\"swipe\"}", 3, "unknown kind \"swipe\""},
        BadLine{"{\"t\":1,\"finger\":0}", 3, "missing \"kind\""},
        BadLine{"{\"t\":0.4,\"kind\":\"up\",\"finger\":0,\"pos\":[1,2]}", 3, "before the previous"},
        BadLine{"{\"t\":-1,\"kind\":\"cancel\"}", 3, "\"t\""}, BadLine{"{\"kind\":\"cancel\"}", 3, "\"t\""},
        BadLine{"{\"t\":1,\"kind\":\"move\",\"finger\":1.5,\"pos\":[1,2]}", 3, "\"finger\""},
        BadLine{"{\"t\":1,\"kind\":\"move\",\"finger\":32,\"pos\":[1,2]}", 3, "\"finger\""},
        BadLine{"{\"t\":1,\"kind\":\"move\",\"finger\":0,\"pos\":[1]}", 3, "\"pos\""},
        BadLine{"{\"t\":1,\"kind\":\"move\",\"finger\":0,\"pos\":[1,\"2\"]}", 3, "\"pos\""},
        BadLine{"{\"t\":1,\"kind\":\"gravity\",\"vector\":[0,0]}", 3, "\"vector\""},
        BadLine{"{\"t\":1,\"kind\":\"gravity\",\"vector\":[0,0,-1],\"pos\":[1,2]}", 3,
                "unknown field \"pos\""},
        BadLine{"{\"kind\":\"clock\",\"dt\":0.01}", 3, "second clock"},
        BadLine{"{\"t\":1,\"kind\":\"text\",\"text\":\"\"}", 3, "\"text\" must be the typed text"},
        BadLine{"{\"t\":1,\"kind\":\"text\",\"text\":7}", 3, "\"text\" must be the typed text"},
        BadLine{"{\"t\":1,\"kind\":\"down\",\"finger\":0,\"pos\":[1,2],\"text\":\"a\"}", 3,
                "unknown field \"text\""},
        BadLine{"{\"kind\":\"clock\",\"dt\":0}\n", 3, "\"dt\""},
        // Values that once overflowed the frame count or became infinity.
        BadLine{"{\"kind\":\"clock\",\"dt\":1e-300}", 3, "\"dt\" must be from 0.0001 to 1 seconds"},
        BadLine{"{\"t\":1e308,\"kind\":\"cancel\"}", 3, "\"t\" must be at most 86400 seconds"},
        BadLine{"{\"t\":1,\"kind\":\"move\",\"finger\":0,\"pos\":[4.2e110,0]}", 3, "\"pos\""},
        BadLine{"{\"t\":1,\"kind\":\"gravity\",\"vector\":[0,1e39,0]}", 3, "\"vector\""},
        BadLine{"{\"t\":1,\"kind\":\"sw\\nipe\"}", 3, "unknown kind \"sw\\nipe\""},
        BadLine{"{\"t\":1,\"kind\":\"cancel\",\"x\\ny\":1}", 3, "unknown field \"x\\ny\""}),
    luvora::cases::NamedBy([](const BadLine& c) { return "Line " + std::string(c.text); }));

TEST(InputScript, MissingFileIsNamed) {
    InputScript script;
    const Status read = InputScript::Load("/nonexistent/replay.jsonl", script);
    ASSERT_FALSE(read);
    EXPECT_THAT(read.Reason(), HasSubstr("/nonexistent/replay.jsonl"));
}

}  // namespace
}  // namespace luvora
