// SPDX-License-Identifier: MIT
// The monkey's own parts (events written as lines and read back, runs replayed from their
// lines) and the replays of the faults it found, each now a test of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>

#include "support/monkey.h"

namespace vellumor {
namespace {

namespace monkey = testing::monkey;

// Builds an event with only its kind and target set; the helpers below each fill one more group of
// fields on a copy, so the table in the next test can combine them.
monkey::Event event(monkey::Kind kind, const char* target) {
    monkey::Event e;
    e.kind = kind;
    e.target = target;
    return e;
}

monkey::Event withPick(monkey::Event e, const char* pick) {
    e.pick = pick;
    return e;
}

// Sets a button number and a point, which the table uses for Press, Move and Release events.
monkey::Event at(monkey::Event e, int button, double x, double y) {
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

// The repeat count defaults to 1; the format test shows a larger one written as a trailing "*N"
// after the quoted text.
monkey::Event typed(const char* target, const std::string& text, int repeat = 1) {
    monkey::Event e = event(monkey::Kind::Type, target);
    e.text = text;
    e.repeat = repeat;
    return e;
}

TEST(MonkeyEvents, EveryKindIsOneLineThatReadsBackTheSame) {
    using monkey::Kind;
    // -32768 is the lowest value a 16-bit signed scroll position can hold, so the round trip must
    // keep a negative edge value.
    monkey::Event scroll = event(Kind::Scroll, "Frame4.VScroll3");
    scroll.value = -32768;
    // The events cover extreme and awkward values: a huge negative y, the repeating fraction 1/3
    // that must come back bit for bit, an empty text, and a text with quotes, a backslash, a tab
    // and non-ASCII bytes.
    const monkey::Event events[] = {
        withPick(event(Kind::Menu, "LDWAD"), "t3-r2.wad"),
        event(Kind::Menu, "SVWAD"),
        event(Kind::Shortcut, "UNDO"),
        at(event(Kind::Press, "Frame4.Picture5"), 1, 0.5, -1e9),
        at(event(Kind::Move, "Frame4.Picture5"), 7, 1.0 / 3, 3),
        at(event(Kind::Release, "Frame4.Picture6"), 0, 40000, 0),
        scroll,
        typed("Frame4.Text1", ""),
        typed("Frame4.Text9", "a \"b\" \\ \t\xC3\xBC"),
        typed("Frame4.Text2", "9", 5000),
        withPick(event(Kind::Click, "Frame2.Command1"), "no-folder/out.wad"),
    };
    for (const monkey::Event& e : events) {
        const std::string line = monkey::format(e);
        SCOPED_TRACE(line);
        // Each event must be a single line, because parseAll splits its input on newlines.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const std::optional<monkey::Event> back = monkey::parse(line);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, e);
    }
    EXPECT_EQ(monkey::format(events[9]), "Type Frame4.Text2 \"9\"*5000");
}

TEST(MonkeyEvents, ALineThatIsNoEventIsRefused) {
    for (const char* line : {"", "Menu", "Jump LDWAD", "Scroll Frame4.VScroll3 value=x",
                             "Type Frame4.Text1 \"open", "Press Frame4.Picture5 size=3"}) {
        EXPECT_FALSE(monkey::parse(line).has_value()) << line;
    }
    // parseAll throws on a line it cannot read instead of skipping it.
    EXPECT_THROW(monkey::parseAll("Menu LDWAD\nJump\n"), std::invalid_argument);
    // Comment lines, blank lines and leading spaces are passed over, so only the Menu line counts.
    EXPECT_EQ(monkey::parseAll("# a comment\n\n  Menu LDWAD pick=t1-r1.wad\n").size(), 1u);
}

TEST(Monkey, ARunReplaysFromItsLinesAndKeepsEveryInvariant) {
    std::vector<monkey::Event> events;
    {
        // Each applied event must return an empty string; on failure the message prints every
        // event so far, ready to be replayed.
        monkey::Monkey m(7);
        for (int i = 0; i < 300; ++i) {
            events.push_back(m.next());
            ASSERT_EQ(m.apply(events.back()), "") << monkey::formatAll(events);
        }
    }
    // The replay reads the events back from their text form, so that text must carry everything
    // the run needed.
    const std::optional<monkey::Failure> failure =
        monkey::replay(monkey::parseAll(monkey::formatAll(events)));
    // The message after the expectation is evaluated only when the expectation fails, which is
    // exactly when failure holds a value.
    EXPECT_FALSE(failure.has_value()) << failure->what;
}

TEST(Monkey, AnEventTheWindowDoesNotOfferDoesNothing) {
    monkey::Monkey m;
    // Without a WAD the Edit menu is shut, Save Wad File is off and the editor is hidden.
    for (const char* line :
         {"Menu ED_TEXTURE", "Menu SVWAD pick=out.wad", "Shortcut UNDO", "Click Frame4.Command3",
          "Type Frame4.Text1 \"5\"", "Press Frame4.Picture5 button=1 x=3 y=3"}) {
        // Each offered-nothing event still applies with no fault reported.
        EXPECT_EQ(m.apply(*monkey::parse(line)), "") << line;
    }
    // Afterwards no document has loaded, the editor is still hidden and no file dialog was asked
    // for.
    EXPECT_EQ(m.program().document().NumTextures, 0);
    EXPECT_TRUE(m.program().form.Frame4->isHidden());
    EXPECT_TRUE(m.program().dialogs.requests.empty());
}

// A Save Wad File checks that the file loads back as the document, names and all.
TEST(Monkey, ASavedWadIsReadBack) {
    monkey::Monkey m;
    EXPECT_EQ(m.apply(*monkey::parse("Menu LDWAD pick=t100-r64.wad")), "");
    EXPECT_EQ(m.apply(*monkey::parse("Menu ED_TEXTURE")), "");
    EXPECT_EQ(m.apply(*monkey::parse("Type Frame4.Text9 \"group\"")), "");
    EXPECT_EQ(m.apply(*monkey::parse("Press Frame4.Picture5 button=1 x=2 y=2")), "");
    EXPECT_EQ(m.apply(*monkey::parse("Menu SVWAD pick=out.wad")), "");
    // The picked file name is resolved inside the monkey's pool, so the saved file is looked for
    // there.
    EXPECT_TRUE(testing::fileExists(m.pool().path("out.wad")));
}

}  // namespace
}  // namespace vellumor
