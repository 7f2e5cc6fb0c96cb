#include "designer/action_dialog.h"

#include "shell/prompt.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QUrl>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The inputs read as the system's button face while they are off.
void Paint(QWidget* w, bool active)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, active ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    w->setPalette(pal);
    w->setEnabled(active);
}

} // namespace

bool IsValidWebAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char(' ')))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "mailto") {
        const QString to = url.path();
        const int at = to.indexOf(QLatin1Char('@'));
        return at > 0 && at < to.size() - 1;
    }
    if (scheme != "http" && scheme != "https" && scheme != "ftp")
        return false;
    // A host of labels: "www." alone (the bare prefill) is none.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
    return !url.host().isEmpty() && host.match(url.host()).hasMatch();
}

TfrmAction::TfrmAction(QWidget* owner, const QStringList& fileTitles) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAction"));
    setWindowTitle(QStringLiteral("Action"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(314, 240);

    GroupBox1 = new QGroupBox(QStringLiteral("Select an Action to perform"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 297, 193);
    auto radio = [this](const char* name, const char* caption, QRect r) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), GroupBox1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        return b;
    };
    optNothing = radio("optNothing", "Do Nothing", {8, 16, 169, 17});
    optExecuteFile = radio("optExecuteFile", "Execute Selected File", {8, 40, 169, 17});
    optBrowse = radio("optBrowse", "Browse", {8, 64, 113, 17});
    optExit = radio("optExit", "Exit", {8, 88, 113, 17});
    optSpecificFile = radio("optSpecificFile", "Execute a Specific File", {8, 112, 145, 17});
    cboFile = new QComboBox(GroupBox1);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setEditable(false);
    cboFile->setGeometry(24, 128, 169, 21);
    optURL = radio("optURL", "Launch Browser and Go To a Web Site", {8, 152, 233, 17});
    txtURL = new QLineEdit(GroupBox1);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setGeometry(24, 168, 233, 21);

    bttnOK = new QPushButton(QStringLiteral("&OK"), this);
    bttnOK->setObjectName(QStringLiteral("bttnOK"));
    bttnOK->setGeometry(120, 211, 82, 25);
    bttnOK->setDefault(true);
    bttnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));
    bttnCancel->setGeometry(220, 211, 82, 25);

    // The tab order of the form: the buttons, then the group's own order.
    setTabOrder(bttnOK, bttnCancel);
    setTabOrder(bttnCancel, optExecuteFile);
    setTabOrder(optExecuteFile, optBrowse);
    setTabOrder(optBrowse, optExit);
    setTabOrder(optExit, optSpecificFile);
    setTabOrder(optSpecificFile, optURL);
    setTabOrder(optURL, cboFile);
    setTabOrder(cboFile, txtURL);
    setTabOrder(txtURL, optNothing);

    connect(optNothing, &QRadioButton::clicked, this, &TfrmAction::optNothingClick);
    connect(optExecuteFile, &QRadioButton::clicked, this, &TfrmAction::optExecuteFileClick);
    connect(optBrowse, &QRadioButton::clicked, this, &TfrmAction::optBrowseClick);
    connect(optExit, &QRadioButton::clicked, this, &TfrmAction::optExitClick);
    connect(optSpecificFile, &QRadioButton::clicked, this, &TfrmAction::optSpecificFileClick);
    connect(optURL, &QRadioButton::clicked, this, &TfrmAction::optURLClick);
    connect(bttnOK, &QPushButton::clicked, this, &TfrmAction::bttnOKClick);
    connect(txtURL, &QLineEdit::textEdited, this, &TfrmAction::txtURLChange);
    connect(bttnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ResetActionInputs();
    cboFile->addItems(fileTitles);
    cboFile->setCurrentIndex(-1);
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

void TfrmAction::ResetActionInputs()
{
    cboFile->setCurrentIndex(-1);
    Paint(cboFile, false);
    txtURL->clear();
    Paint(txtURL, false);
}

void TfrmAction::optSpecificFileClick()
{
    ResetActionInputs();
    Paint(cboFile, true);
}

void TfrmAction::optURLClick()
{
    ResetActionInputs();
    Paint(txtURL, true);
    // The user only types the rest of the address.
    txtURL->setText(QLatin1String(UrlPrefill));
}

void TfrmAction::txtURLChange(const QString& text)
{
    const QString prefill = QLatin1String(UrlPrefill);
    if (!text.startsWith(prefill, Qt::CaseInsensitive))
        return;
    const QString rest = text.mid(prefill.size());
    static const QRegularExpression scheme(QStringLiteral("^(https?://|ftp://|mailto:|www\\.)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!scheme.match(rest).hasMatch())
        return;
    // "www." typed after the prefill means the address without its scheme.
    txtURL->setText(rest.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + rest
                                                                                  : rest);
}

void TfrmAction::bttnOKClick()
{
    if (optURL->isChecked() && !IsValidWebAddress(txtURL->text())) {
        Prompt::instance().message(this, Prompt::Kind::Error, QLatin1String(InvalidWebAddress));
        txtURL->setFocus();
        return;
    }
    accept();
}

QRadioButton* TfrmAction::RadioOf(int code) const
{
    switch (code) {
    case 1: return optExecuteFile;
    case 2: return optBrowse;
    case 3: return optExit;
    case 4: return optSpecificFile;
    case 5: return optURL;
    default: return optNothing;
    }
}

void TfrmAction::SetActionCode(int code)
{
    ActionCode = code;
    QRadioButton* b = RadioOf(code);
    b->setChecked(true);
    if (b == optSpecificFile)
        optSpecificFileClick();
    else if (b == optURL)
        optURLClick();
    else
        ResetActionInputs();
}

void TfrmAction::SelectSpecificFile(int index)
{
    cboFile->setCurrentIndex(ActionCode == 4 && index >= 0 && index < cboFile->count() ? index : -1);
}

void TfrmAction::SetUrlText(const QString& address)
{
    txtURL->setText(ActionCode == 5 ? address : QString());
}

int TfrmAction::ChosenActionCode()
{
    const QRadioButton* order[] = {optNothing, optExecuteFile, optBrowse, optExit, optSpecificFile, optURL};
    ActionCode = 0;
    for (int code = 0; code < 6; ++code)
        if (order[code]->isChecked())
            ActionCode = code;
    return ActionCode;
}

int TfrmAction::ChosenSpecificFile() const { return ActionCode == 4 ? cboFile->currentIndex() : -1; }

QString TfrmAction::ChosenUrl() const { return optURL->isChecked() ? txtURL->text() : QString(); }
