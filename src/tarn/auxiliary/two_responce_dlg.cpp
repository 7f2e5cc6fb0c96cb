/*
 * Builds a question box whose two answer captions come from the caller. A button's slot first
 * stores its caption in Response_ and then closes the dialog, so the caller reads the answer after
 * exec returns. Accepted covers both answers and Rejected is Cancel. Before a click the response
 * is empty.
 */
#include "tarn/auxiliary/two_responce_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane::tarn {

TfrmTwoResponceDlg::TfrmTwoResponceDlg(QWidget* owner, const QString& caption, const QString& question,
                                       const QString& first, const QString& second)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTwoResponceDlg"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Question") : caption);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    // The question wraps; the box grows to show all of it, so the answers
    // are never read without their question.
    QString shown = question;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblText_ = new QLabel(shown, this);
    lblText_->setObjectName(QStringLiteral("lblText"));
    lblText_->setWordWrap(true);
    lblText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // About 56 characters a line: at an average of 7 pixels that is 392, at 5 the floor of 285
    // wins over 280.
    const int width = qMax(285, lblText_->fontMetrics().averageCharWidth() * 56);
    lblText_->setMinimumWidth(width);
    // The height is asked for at the same width, after wrapping is on; without wrapping the label
    // has no height for a width.
    lblText_->setMinimumHeight(qMax(73, lblText_->heightForWidth(width)));

    bttn1_ = new QPushButton(first, this);
    bttn1_->setObjectName(QStringLiteral("bttn1"));
    bttn1_->setDefault(true);
    bttn2_ = new QPushButton(second, this);
    bttn2_->setObjectName(QStringLiteral("bttn2"));
    bttnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel_->setObjectName(QStringLiteral("bttnCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addWidget(lblText_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttn1_);
    buttons->addWidget(bttn2_);
    buttons->addWidget(bttnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The window follows its contents' size, so the user cannot shrink it below the question.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bttn1_, &QPushButton::clicked, this, &TfrmTwoResponceDlg::bttn1Click);
    connect(bttn2_, &QPushButton::clicked, this, &TfrmTwoResponceDlg::bttn2Click);
    connect(bttnCancel_, &QPushButton::clicked, this, &TfrmTwoResponceDlg::bttnCancelClick);
}

void TfrmTwoResponceDlg::SetDefaultResponse(int which)
{
    // A value other than 2 means the first answer.
    QPushButton* chosen = which == 2 ? bttn2_ : bttn1_;
    bttn1_->setDefault(chosen == bttn1_);
    bttn2_->setDefault(chosen == bttn2_);
    chosen->setFocus();
}

void TfrmTwoResponceDlg::bttn1Click()
{
    Response_ = bttn1_->text();
    done(Accepted);
}

void TfrmTwoResponceDlg::bttn2Click()
{
    Response_ = bttn2_->text();
    done(Accepted);
}

void TfrmTwoResponceDlg::bttnCancelClick()
{
    // Same text as the button's caption, so Cancel answers in the form the other two do.
    Response_ = QStringLiteral("&Cancel");
    done(Rejected);
}

// Goes on to done, not back to reject, so it cannot call itself.
void TfrmTwoResponceDlg::reject() { bttnCancelClick(); }

} // namespace corvane::tarn
