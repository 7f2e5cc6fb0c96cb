#pragma once
// A prompt whose answers the test queues in advance; it records what was
// asked. An unexpected question fails loudly instead of blocking.
#include "tarn/shell/prompt.h"

#include <functional>

#include <QQueue>
#include <QStringList>

class ScriptedPrompt : public corvane::tarn::Prompt {
public:
    struct Asked {
        QString what; // "message", "question", "open", "save", "folder", "item", "color", "font", "password"
        QString text; // the message, question or caption
        Kind kind = Kind::Notice;
        Answer defaultAnswer = Answer::Yes; // of a question
        bool withCancel = false;            // a question offering Cancel
    };

    ScriptedPrompt() { Prompt::install(this); }
    ~ScriptedPrompt() override { Prompt::install(nullptr); }

    QQueue<Answer> answers;
    QQueue<QString> fileNames;   // for open, save and folder
    QQueue<QString> choices;     // for item; an empty one means cancelled
    QStringList offeredItems;    // what the last item choice offered
    int offeredItem = -1;        // and which of them it offered first
    QQueue<QColor> colors;
    QQueue<QFont> fonts;         // an empty family means cancelled
    QQueue<QColor> fontColors;   // the text colour a font choice comes with
    QQueue<QString> passwords;   // a null string means cancelled
    QList<Asked> asked;
    // Called with each message as it is shown (while what it reports still holds).
    std::function<void(const QString&)> onMessage;

    QStringList messages() const;
    QStringList questions() const;
    void clear() { asked.clear(); }

    void message(QWidget* parent, Kind kind, const QString& text, const QString& caption) override;
    Answer question(QWidget* parent, const QString& text, bool withCancel, const QString& caption,
                    Answer defaultAnswer) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString folder(QWidget* parent, const QString& caption, const QString& start) override;
    QString item(QWidget* parent, const QString& caption, const QString& label, const QStringList& items,
                 int current) override;
    QColor color(QWidget* parent, const QColor& initial) override;
    bool font(QWidget* parent, QFont& font, QColor* color = nullptr) override;
    bool password(QWidget* parent, const QString& caption, const QString& label, QString& password) override;

    // Filters and folders passed to the last picker.
    QString lastFilter;
    QString lastFolder;
    // The text colour the last font picker was offered (invalid: none).
    QColor offeredFontColor;
};
