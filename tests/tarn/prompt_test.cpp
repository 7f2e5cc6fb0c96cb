// The scripted prompt answers what the test queued and records what was asked.
#include "scripted_prompt.h"

#include <QtTest>

using namespace corvane::tarn;

class PromptTest : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersInOrder()
    {
        ScriptedPrompt prompt;
        // Answers are taken from the front of the queue: the first question gets No and the second
        // Yes, and both texts stay listed in that order.
        prompt.answers << Prompt::Answer::No << Prompt::Answer::Yes;
        QCOMPARE(Prompt::instance().question(nullptr, "First?"), Prompt::Answer::No);
        QCOMPARE(Prompt::instance().question(nullptr, "Second?"), Prompt::Answer::Yes);
        QCOMPARE(prompt.questions(), QStringList({"First?", "Second?"}));
    }
    void uninstallsWhenGone()
    {
        {
            // The inner scope ends the prompt's life before the last check, so instance() is seen
            // both with it and after it.
            ScriptedPrompt prompt;
            QVERIFY(dynamic_cast<ScriptedPrompt*>(&Prompt::instance()));
        }
        QVERIFY(dynamic_cast<QtPrompt*>(&Prompt::instance()));
    }
};

QTEST_MAIN(PromptTest)
#include "prompt_test.moc"
