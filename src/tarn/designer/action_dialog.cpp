/*
 * Lets the user pick one of six actions for menu controls and writes the pick back to them.
 * EditControlAction drives it: it loads the shown control into a TfrmAction, runs the dialog,
 * reads the pick and stores it on the targets that can act. Loading starts with SetActionCode and
 * reading with ChosenActionCode, because both set ActionCode, on which the file methods and
 * SetUrlText depend. Changes of choice go through ResetActionInputs, which turns the file list and
 * address field off before the chosen action turns its own input on.
 */
#include "tarn/designer/action_dialog.h"

#include "tarn/shell/prompt.h"
#include "core/designer/menu_document.h"
#include "core/project/data_store.h"
#include "tarn/shell/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QUrl>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace corvane::tarn {

namespace {

// The inputs read as the system's button face while they are off.
void Paint(QWidget* w, bool active)
{
    // setColor without a colour group covers the disabled state too, so the grey shows although
    // the widget is off.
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
        // Needs text on both sides of the first "@". The path "a@b" has it at 1 with size 3, and 1
        // < 2 passes; "a@" has it at 1 with size 2, and 1 < 1 fails.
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

    // Laid out, so the captions keep their room in any font; 314 x 240 is
    // the smallest the dialog gets.
    GroupBox1 = new QGroupBox(QStringLiteral("Select an Action to perform"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* column = new QVBoxLayout(GroupBox1);
    // Radio buttons exclude each other among siblings, so all six need GroupBox1 as their parent.
    // They stack in the order of these calls.
    auto radio = [this, column](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), GroupBox1);
        b->setObjectName(QLatin1String(name));
        column->addWidget(b);
        return b;
    };
    // The inputs sit under their choice, indented as the choice's text.
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    auto indented = [column, indent](QWidget* input) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(indent, 0, 0, 0);
        row->addWidget(input, 1);
        column->addLayout(row);
    };
    optNothing = radio("optNothing", "Do Nothing");
    optExecuteFile = radio("optExecuteFile", "Execute Selected File");
    optBrowse = radio("optBrowse", "Browse");
    optExit = radio("optExit", "Exit");
    optSpecificFile = radio("optSpecificFile", "Execute a Specific File");
    cboFile = new QComboBox(GroupBox1);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setEditable(false);
    // The width follows the 20 characters set below instead of the longest title, so a long title
    // cannot stretch the dialog.
    cboFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFile->setMinimumContentsLength(20);
    indented(cboFile);
    optURL = radio("optURL", "Launch Browser and Go To a Web Site");
    txtURL = new QLineEdit(GroupBox1);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    indented(txtURL);

    bttnOK = new QPushButton(QStringLiteral("&OK"), this);
    bttnOK->setObjectName(QStringLiteral("bttnOK"));
    bttnOK->setDefault(true);
    bttnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bttnOK);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    setMinimumSize(314, 240);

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

    // These handlers hang on clicked, which setChecked does not emit; SetActionCode therefore
    // calls the matching handler itself.
    connect(optNothing, &QRadioButton::clicked, this, &TfrmAction::optNothingClick);
    connect(optExecuteFile, &QRadioButton::clicked, this, &TfrmAction::optExecuteFileClick);
    connect(optBrowse, &QRadioButton::clicked, this, &TfrmAction::optBrowseClick);
    connect(optExit, &QRadioButton::clicked, this, &TfrmAction::optExitClick);
    connect(optSpecificFile, &QRadioButton::clicked, this, &TfrmAction::optSpecificFileClick);
    connect(optURL, &QRadioButton::clicked, this, &TfrmAction::optURLClick);
    connect(bttnOK, &QPushButton::clicked, this, &TfrmAction::bttnOKClick);
    // textEdited fires for the user's typing only, so the setText calls in optURLClick and
    // txtURLChange do not come back here.
    connect(txtURL, &QLineEdit::textEdited, this, &TfrmAction::txtURLChange);
    connect(bttnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ResetActionInputs();
    cboFile->addItems(fileTitles);
    // Filling an empty combo box selects its first entry; this returns it to no selection.
    cboFile->setCurrentIndex(-1);
    // The size has to be settled first, because the centring below uses rect().
    adjustSize();
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

// Empties both inputs as well as switching them off, so a value entered for one action is not
// carried into another. The handlers that need an input call this first and then turn theirs on.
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
    // Only the web address is checked; the other choices close the dialog at once.
    if (optURL->isChecked() && !IsValidWebAddress(txtURL->text())) {
        Prompt::instance().message(this, Prompt::Kind::Error, QLatin1String(InvalidWebAddress));
        txtURL->setFocus();
        return;
    }
    accept();
}

QRadioButton* TfrmAction::RadioOf(int code) const
{
    // The codes match the positions in the array of ChosenActionCode, and the two must stay in
    // step. An unknown code falls back to "Do Nothing".
    switch (code) {
    case 1: return optExecuteFile;
    case 2: return optBrowse;
    case 3: return optExit;
    case 4: return optSpecificFile;
    case 5: return optURL;
    default: return optNothing;
    }
}

// Has to run before SelectSpecificFile and SetUrlText: they test ActionCode, and the handlers
// called here empty both inputs and would wipe what those two had set.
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
    // With three titles, 0 to 2 are taken; 3, a negative index or an action other than 4 leaves
    // nothing selected.
    cboFile->setCurrentIndex(ActionCode == 4 && index >= 0 && index < cboFile->count() ? index : -1);
}

void TfrmAction::SetUrlText(const QString& address)
{
    // For code 5 this replaces the prefill that SetActionCode put in; for other codes the field
    // ends up empty.
    txtURL->setText(ActionCode == 5 ? address : QString());
}

int TfrmAction::ChosenActionCode()
{
    // The position in this array is the code. ActionCode is refreshed here because clicks do not
    // change it, so ChosenSpecificFile would otherwise still judge by the code that was loaded.
    const QRadioButton* order[] = {optNothing, optExecuteFile, optBrowse, optExit, optSpecificFile, optURL};
    ActionCode = 0;
    for (int code = 0; code < 6; ++code)
        if (order[code]->isChecked())
            ActionCode = code;
    return ActionCode;
}

int TfrmAction::ChosenSpecificFile() const { return ActionCode == 4 ? cboFile->currentIndex() : -1; }

QString TfrmAction::ChosenUrl() const { return optURL->isChecked() ? txtURL->text() : QString(); }

// A position in this list is not a record number: if record 1 of three is left out of the menu,
// position 1 stands for record 2. SpecificFile holds such a position.
QStringList ActionFileTitles(const corvane::DataStore* store, int codePage)
{
    QStringList titles;
    if (store)
        for (int i = 0; i < store->Count(); ++i)
            if (store->Record(i).GetIncludeInMenu())
                titles << DiscText::ToQString(store->Record(i).GetTitle(), codePage);
    return titles;
}

bool EditControlAction(QWidget* owner, const QStringList& titles, const corvane::FormComponent& shown,
                       const QList<corvane::FormComponent*>& targets)
{
    const auto acts = [](const corvane::FormComponent& c) {
        return c.ClassName() == "TKyLink" || c.ClassName() == "TKyButton";
    };
    TfrmAction dialog(owner, titles);
    // A control of another class opens the dialog with "Do Nothing", and the check after exec
    // keeps OK from storing anything for it.
    dialog.SetActionCode(acts(shown) ? shown.GetInt("DoAction") : 0);
    dialog.SelectSpecificFile(acts(shown) ? shown.GetInt("SpecificFile") : 0);
    dialog.SetUrlText(acts(shown) ? FormText::ToQString(shown.GetString("URL")) : QString());
    if (dialog.exec() != QDialog::Accepted || !acts(shown))
        return false;
    // Must come first, since ChosenSpecificFile relies on the ActionCode it sets.
    const int code = dialog.ChosenActionCode();
    const int file = dialog.ChosenSpecificFile();
    const std::string url = FormText::FromQString(dialog.ChosenUrl());
    for (corvane::FormComponent* t : targets) {
        if (!acts(*t))
            continue;
        // All three values are written together, so an earlier file or address does not outlive a
        // change of action: they become -1 and empty when not chosen.
        t->SetInt("DoAction", code);
        t->SetInt("SpecificFile", file);
        t->SetString("URL", url);
    }
    return true;
}

} // namespace corvane::tarn
