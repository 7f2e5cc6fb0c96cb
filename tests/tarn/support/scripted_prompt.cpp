/*
 * Answers the program's prompts from queues filled by the test and records each request in asked.
 * The request is recorded before an answer is taken, so asked keeps the order of calls even when a
 * queue has run dry. The open, save and folder pickers share fileNames, so their answers must be
 * queued in the order the pickers appear. An empty queue acts as a cancel.
 */
#include "scripted_prompt.h"

#include <QtTest>

using namespace corvane::tarn;

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const auto& a : asked)
        if (a.what == "message")
            out << a.text;
    return out;
}

QStringList ScriptedPrompt::questions() const
{
    QStringList out;
    for (const auto& a : asked)
        if (a.what == "question")
            out << a.text;
    return out;
}

void ScriptedPrompt::message(QWidget*, Kind kind, const QString& text, const QString&)
{
    asked.append({"message", text, kind});
    // Called after the message is recorded, so the callback can already find it in asked.
    if (onMessage)
        onMessage(text);
}

Prompt::Answer ScriptedPrompt::question(QWidget*, const QString& text, bool withCancel, const QString&,
                                        Answer defaultAnswer)
{
    // The default answer and the cancel flag are only recorded. The reply comes from the queue, or
    // is Cancel when that is empty, even if the question offered no cancel.
    asked.append({"question", text, Kind::Notice, defaultAnswer, withCancel});
    if (answers.isEmpty()) {
        qWarning("ScriptedPrompt: unexpected question: %s", qPrintable(text));
        return Answer::Cancel;
    }
    return answers.dequeue();
}

static QString nextName(QQueue<QString>& names, const QString& caption)
{
    if (names.isEmpty()) {
        qWarning("ScriptedPrompt: unexpected picker: %s", qPrintable(caption));
        return QString();
    }
    return names.dequeue();
}

QString ScriptedPrompt::openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter)
{
    asked.append({"open", caption, Kind::Notice});
    lastFilter = filter;
    lastFolder = folder;
    return nextName(fileNames, caption);
}

QString ScriptedPrompt::saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter)
{
    asked.append({"save", caption, Kind::Notice});
    lastFilter = filter;
    lastFolder = folder;
    return nextName(fileNames, caption);
}

QString ScriptedPrompt::folder(QWidget*, const QString& caption, const QString& start)
{
    asked.append({"folder", caption, Kind::Notice});
    // lastFilter is left alone here, so it still holds the filter of an earlier file picker.
    lastFolder = start;
    return nextName(fileNames, caption);
}

QString ScriptedPrompt::item(QWidget*, const QString& caption, const QString& label, const QStringList& items,
                             int current)
{
    asked.append({"item", label, Kind::Notice});
    offeredItems = items;
    offeredItem = current;
    return nextName(choices, caption);
}

QColor ScriptedPrompt::color(QWidget*, const QColor&)
{
    asked.append({"color", QString(), Kind::Notice});
    // An invalid colour stands for a cancelled picker, and no warning is given.
    return colors.isEmpty() ? QColor() : colors.dequeue();
}

bool ScriptedPrompt::font(QWidget*, QFont& font, QColor* color)
{
    // Saved before the colour can be overwritten below; it is invalid when the caller passed no
    // colour.
    offeredFontColor = color ? *color : QColor();
    asked.append({"font", QString(), Kind::Notice});
    // A queued font with an empty family means cancel. It is removed, so the next call gets the
    // next font, and the caller's font and colour stay as they were.
    if (fonts.isEmpty() || fonts.head().family().isEmpty()) {
        if (!fonts.isEmpty())
            fonts.dequeue();
        return false;
    }
    font = fonts.dequeue();
    // A colour is used up only when a font was accepted and the caller asked for one; otherwise it
    // stays queued.
    if (color && !fontColors.isEmpty())
        *color = fontColors.dequeue();
    return true;
}

bool ScriptedPrompt::password(QWidget*, const QString& caption, const QString& label, QString& password)
{
    asked.append({"password", label, Kind::Notice});
    if (passwords.isEmpty()) {
        qWarning("ScriptedPrompt: unexpected password field: %s", qPrintable(caption));
        return false;
    }
    password = passwords.dequeue();
    // A queued null string means cancel, though it has already replaced the caller's password. An
    // empty string that is not null counts as an answer.
    return !password.isNull();
}
