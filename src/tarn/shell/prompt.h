#pragma once
// Every message box, question and picker of the authoring program goes
// through one Prompt, so tests can script the answers.
#include <QColor>
#include <QFont>

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

namespace corvane::tarn {

class Prompt {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    // The three kinds of box the program shows.
    enum class Kind { Notice, Error, Warning };

    virtual ~Prompt() = default;

    // A plain message (notice), an error box or a warning box with OK.
    virtual void message(QWidget* parent, Kind kind, const QString& text, const QString& caption = QString()) = 0;
    // A confirmation with Yes and No (and Cancel when withCancel); Enter
    // gives the default answer (No where Yes would destroy something).
    virtual Answer question(QWidget* parent, const QString& text, bool withCancel = false,
                            const QString& caption = QString(), Answer defaultAnswer = Answer::Yes) = 0;
    // Pickers: an empty result (or an invalid colour, or false) means cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString folder(QWidget* parent, const QString& caption, const QString& start) = 0;
    // One of items under label, the one at current offered first.
    virtual QString item(QWidget* parent, const QString& caption, const QString& label, const QStringList& items,
                         int current) = 0;
    virtual QColor color(QWidget* parent, const QColor& initial) = 0;
    // With color, the picker offers the text colour too.
    virtual bool font(QWidget* parent, QFont& font, QColor* color = nullptr) = 0;
    // A password field under label: false when cancelled. What is typed is
    // never shown, and the caller forgets it after use.
    virtual bool password(QWidget* parent, const QString& caption, const QString& label, QString& password) = 0;

    // The prompt every window uses; the program installs the real one, tests a
    // scripted one. Never null.
    static Prompt& instance();
    static void install(Prompt* prompt);
};

// The real prompt: Qt's message boxes and dialogs.
class QtPrompt : public Prompt {
public:
    // The picker of the menu's fonts, chosen by name for the disc rather
    // than from this computer's faces; the designer hands it over at the
    // program's start. Without one, Qt's font dialog (no colour).
    using FontPicker = std::function<bool(QWidget* parent, QFont& font, QColor* color)>;
    static void SetFontPicker(FontPicker picker);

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
};

} // namespace corvane::tarn
