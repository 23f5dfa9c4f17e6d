#include "dzprompts.h"

#include <gtest/gtest.h>

namespace {

using Button = QMessageBox::StandardButton;

TEST(ScriptedPrompts, QuestionsTakeANamedOfferedButtonElseTheDefault)
{
    struct Case
    {
        const char* answer; // nullptr: nothing queued
        QMessageBox::StandardButtons buttons;
        Button defaultButton;
        Button expected;
    };
    const Case cases[] = {
        {"Yes", QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes},
        {"no", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
        // Not offered, unknown, or nothing queued: the default.
        {"Save", QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {"maybe", QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {nullptr, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
         QMessageBox::Cancel, QMessageBox::Cancel},
        {"Discard", QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
         QMessageBox::Cancel, QMessageBox::Discard},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a leftover answer or log entry can't carry over into the next
        // one's checks.
        DzScriptedPrompts prompts;
        if (c.answer)
            prompts.answers << QString::fromLatin1(c.answer);
        EXPECT_EQ(prompts.question("Vivanto", "Sure?", c.buttons, c.defaultButton), c.expected)
            << (c.answer ? c.answer : "(none)");
        EXPECT_TRUE(prompts.answers.isEmpty())
            << "the answer is used up even when it fits no button";
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].answer, DzScriptedPrompts::buttonName(c.expected));
    }
}

TEST(ScriptedPrompts, FileAndTextQuestionsTakeAnswersInOrderAndCancelWhenEmpty)
{
    DzScriptedPrompts prompts;
    prompts.answers << "/tmp/a.mva"
                    << "Layer 2";
    EXPECT_EQ(prompts.saveFileName("Choose save file", "/lib/unnamed", "vivBlocks (*.mva)"),
              "/tmp/a.mva");
    // Starts false so that the first call has to set it; it is then true going into the last text
    // call, which has to clear it.
    bool ok = false;
    EXPECT_EQ(prompts.text("Rename", "Name:", "Layer", &ok), "Layer 2");
    EXPECT_TRUE(ok);
    // Both queued answers are gone by now, so this and the next question count as cancelled.
    EXPECT_TRUE(prompts.openFileName("Open", "/lib", "*").isEmpty());
    EXPECT_TRUE(prompts.text("Rename", "Name:", "Layer", &ok).isEmpty());
    EXPECT_FALSE(ok);
    prompts.information("Vivanto", "No Skeleton Selected");

    // Save, text, open, text, information: the two cancelled questions are logged too.
    ASSERT_EQ(prompts.asked.size(), 5);
    EXPECT_EQ(prompts.asked[0].kind, DzScriptedPrompts::SaveFile);
    EXPECT_EQ(prompts.asked[0].text, "/lib/unnamed");
    EXPECT_EQ(prompts.ofKind(DzScriptedPrompts::Information).size(), 1);
    EXPECT_EQ(prompts.ofKind(DzScriptedPrompts::Information)[0].text, "No Skeleton Selected");
}

TEST(PromptsScope, InstallsForItsLifetimeAndRestoresThePrevious)
{
    DzPrompts* const dialogs = dzPrompts();
    // Declared outside the scopes, so both outlive the time they are installed.
    DzScriptedPrompts outer;
    DzScriptedPrompts inner;
    {
        DzPromptsScope a(&outer);
        EXPECT_EQ(dzPrompts(), &outer);
        {
            DzPromptsScope b(&inner);
            EXPECT_EQ(dzPrompts(), &inner);
        }
        EXPECT_EQ(dzPrompts(), &outer);
    }
    EXPECT_EQ(dzPrompts(), dialogs);
}

} // namespace
