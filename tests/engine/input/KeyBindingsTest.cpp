// Key and gamepad bindings: defaults, conflicts refused with a message, kept in the settings store.
#include "engine/SettingsStore.h"
#include "engine/input/KeyBindings.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks the table that ties keys and pad buttons to actions, from its defaults through rebinding
// to a round trip in the settings. A lookup goes from a name to at most one action, so a change
// that would give one name to two actions is refused with a message and leaves the table as it
// was. Store writes the table into a SettingsStore, which is saved before a second store on the
// same path reads it. Load then builds a fresh table from that entry and keeps the default for an
// action the entry leaves out.
TEST(KeyBindings, DefaultsAreTheKeysTheGameAlwaysHad) {
    const KeyBindings keys;
    EXPECT_EQ(keys.ActionForKey("Left"), BoundAction::TiltLeft);
    EXPECT_EQ(keys.ActionForKey("A"), BoundAction::TiltLeft);
    EXPECT_EQ(keys.ActionForKey("S"), BoundAction::TiltDown);
    EXPECT_EQ(keys.ActionForKey("Space"), BoundAction::Confirm);
    EXPECT_EQ(keys.ActionForKey("Escape"), BoundAction::Back);
    // A key bound to nothing gives nullopt, so callers must handle the empty case.
    EXPECT_EQ(keys.ActionForKey("Q"), std::nullopt);
    EXPECT_EQ(keys.ActionForPadButton("a"), BoundAction::Confirm);
    EXPECT_EQ(keys.ActionForPadButton("b"), BoundAction::Back);
    // Both slots are joined in slot order; an empty second slot, as for Back, leaves no separator
    // behind.
    EXPECT_EQ(keys.KeysText(BoundAction::TiltUp), "Up / W");
    EXPECT_EQ(keys.KeysText(BoundAction::Back), "Escape");
}

// One refused attempt and the exact message it must give; the label only names the test.
struct RefusedCase {
    const char* label;
    BoundAction action;
    int slot;
    const char* key;
    const char* message;
};

class RefusedBinding : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBinding, NamesTheReasonAndChangesNothing) {
    KeyBindings keys;
    // Copied before the attempt so that the whole table is compared afterwards, not just the slot
    // aimed at.
    const KeyBindings before = keys;
    const Status refusal = keys.BindKey(GetParam().action, GetParam().slot, GetParam().key);
    ASSERT_FALSE(refusal);
    EXPECT_EQ(refusal.Reason(), GetParam().message);
    EXPECT_EQ(keys, before);
}

// Each row starts from the defaults. The second row shows that the search for a holder covers the
// action's own other slot: Left sits in slot 0 of TiltLeft, so slot 1 can't take it as well. Slots
// are 0 and 1, so 2 is refused even with a free key such as Q.
INSTANTIATE_TEST_SUITE_P(Table, RefusedBinding,
                         ::testing::Values(RefusedCase{"key of another action", BoundAction::TiltLeft, 0, "D",
                                                       "\"D\" is already used for Tilt right"},
                                           RefusedCase{"other slot of the same action", BoundAction::TiltLeft,
                                                       1, "Left", "\"Left\" is already used for Tilt left"},
                                           RefusedCase{"full screen key", BoundAction::Confirm, 1, "F11",
                                                       "\"F11\" is kept for full screen"},
                                           RefusedCase{"no key", BoundAction::Back, 1, "", "Press a key"},
                                           RefusedCase{"no such slot", BoundAction::Back, 2, "Q",
                                                       "There is no such key slot"}),
                         cases::NamedBy([](const RefusedCase& c) { return c.label; }));

TEST(KeyBindings, APadButtonOfAnotherActionIsRefused) {
    KeyBindings keys;
    // Problem() is nullopt on success, so value_or turns an unexpected success into a failed
    // comparison instead of a read from an empty optional.
    EXPECT_EQ(keys.BindPadButton(BoundAction::Confirm, "b").Problem().value_or(""),
              "Button \"b\" is already used for Back");
    EXPECT_EQ(keys.BindPadButton(BoundAction::Confirm, "x").Problem(), std::nullopt);
    EXPECT_EQ(keys.ActionForPadButton("x"), BoundAction::Confirm);
    // Binding x replaced a, which now belongs to no action.
    EXPECT_EQ(keys.ActionForPadButton("a"), std::nullopt);
}

TEST(KeyBindings, AreSavedInTheSettingsStoreAndReadBack) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    const std::string path = folder + "/settings.json";
    KeyBindings keys;
    // Slot 1 of TiltLeft holds A by default, so J pushes A out while Left stays in slot 0.
    ASSERT_EQ(keys.BindKey(BoundAction::TiltLeft, 1, "J").Problem(), std::nullopt);
    ASSERT_EQ(keys.BindPadButton(BoundAction::Back, "y").Problem(), std::nullopt);
    {
        // The inner scope ends this store before the file is opened again, so the values read
        // below come from disk.
        SettingsStore store(path);
        keys.Store(store);
        ASSERT_TRUE(store.Save());
    }
    const SettingsStore reopened(path);
    const KeyBindings loaded = KeyBindings::Load(reopened);
    EXPECT_EQ(loaded, keys);
    EXPECT_EQ(loaded.ActionForKey("J"), BoundAction::TiltLeft);
    EXPECT_EQ(loaded.ActionForKey("A"), std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST(KeyBindings, ADamagedOrConflictingEntryNeverBindsOneKeyTwice) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    SettingsStore store(folder + "/settings.json");
    // Text that doesn't parse gives the full defaults, not an empty table.
    store.SetString(KeyBindings::kSettingsKey, "{not json");
    EXPECT_EQ(KeyBindings::Load(store), KeyBindings());
    // A hand-edited entry that gives Q to two actions: the first keeps it.
    store.SetString(
        KeyBindings::kSettingsKey,
        R"({"keys":{"TiltLeft":["Q",""],"TiltRight":["Q","D"],"Confirm":[17,"Space"]},"pad":{}})");
    // A bad slot is emptied on its own, without losing its neighbour: TiltRight gives up Q in slot
    // 0 but keeps D in slot 1.
    const KeyBindings loaded = KeyBindings::Load(store);
    EXPECT_EQ(loaded.ActionForKey("Q"), BoundAction::TiltLeft);
    EXPECT_EQ(loaded.key(BoundAction::TiltRight, 0), "");
    EXPECT_EQ(loaded.key(BoundAction::TiltRight, 1), "D");
    EXPECT_EQ(loaded.key(BoundAction::Confirm, 0), "");     // not a name
    EXPECT_EQ(loaded.key(BoundAction::Back, 0), "Escape");  // absent: the default
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace luvora
