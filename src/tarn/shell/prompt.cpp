/*
 * Hands out the current prompt and implements the real one on Qt's static dialog functions.
 * Callers go through instance(), which prefers an installed prompt to the built-in one. The
 * dialogs block until the user answers, and their results are reduced to the interface's own
 * terms: an Answer, an empty string, an invalid colour or false.
 */
#include "tarn/shell/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace corvane::tarn {

// Null means that the built-in QtPrompt answers. The pointer is not owned: an installed prompt
// must outlive its use, and install(nullptr) goes back to the built-in one.
static Prompt* g_prompt = nullptr;

Prompt& Prompt::instance()
{
    static QtPrompt real;
    return g_prompt ? *g_prompt : real;
}

void Prompt::install(Prompt* prompt) { g_prompt = prompt; }

static QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

void QtPrompt::message(QWidget* parent, Kind kind, const QString& text, const QString& caption)
{
    switch (kind) {
    case Kind::Notice: QMessageBox::information(parent, captionOr(caption), text); break;
    case Kind::Error: QMessageBox::critical(parent, captionOr(caption), text); break;
    case Kind::Warning: QMessageBox::warning(parent, captionOr(caption), text); break;
    }
}

Prompt::Answer QtPrompt::question(QWidget* parent, const QString& text, bool withCancel, const QString& caption,
                                  Answer defaultAnswer)
{
    auto buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // An Ok default has no button here and falls to Yes.
    const QMessageBox::StandardButton preset = defaultAnswer == Answer::No       ? QMessageBox::No
                                               : defaultAnswer == Answer::Cancel ? QMessageBox::Cancel
                                                                                 : QMessageBox::Yes;
    switch (QMessageBox::question(parent, captionOr(caption), text, buttons, preset)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Covers Cancel, and Escape when that button is shown. With Yes and No alone, Qt takes No as
    // the escape button, so Escape answers No.
    default: return Answer::Cancel;
    }
}

QString QtPrompt::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString QtPrompt::folder(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

QString QtPrompt::item(QWidget* parent, const QString& caption, const QString& label, const QStringList& items,
                       int current)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, captionOr(caption), label, items, current, false, &ok);
    // A cancelled getItem still returns the item offered first, so only ok tells a choice from a
    // cancel.
    return ok ? chosen : QString();
}

QColor QtPrompt::color(QWidget* parent, const QColor& initial) { return QColorDialog::getColor(initial, parent); }

namespace {
// Empty until SetFontPicker fills it, which makes the test in font() fall through to Qt's dialog.
QtPrompt::FontPicker& CurrentFontPicker()
{
    static QtPrompt::FontPicker picker;
    return picker;
}
} // namespace

void QtPrompt::SetFontPicker(FontPicker picker) { CurrentFontPicker() = std::move(picker); }

// The font is both the starting choice and the result. On Qt's path a cancel leaves it as it was,
// and color is not touched at all.
bool QtPrompt::font(QWidget* parent, QFont& font, QColor* color)
{
    if (CurrentFontPicker())
        return CurrentFontPicker()(parent, font, color);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = chosen;
    return ok;
}

bool QtPrompt::password(QWidget* parent, const QString& caption, const QString& label, QString& password)
{
    bool ok = false;
    // The caller's string is overwritten even on a cancel, when it becomes empty.
    password = QInputDialog::getText(parent, caption, label, QLineEdit::Password, QString(), &ok);
    return ok;
}

} // namespace corvane::tarn
