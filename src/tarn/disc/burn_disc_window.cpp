/*
 * Lists the disc drives and burns a ready image or, when there is none, one made of the Build
 * folder in a temporary folder. Scans and burns run one at a time on a worker thread; busy_ tells
 * which, and is changed on the window's thread. The worker posts its result as a queued call to
 * ShowDrives or FinishBurn, which joins the thread, updates the window and, after a burn, scans
 * again. Cancelling goes the other way, through cancel_. A close asked for meanwhile waits in
 * closeWhenDone_ for that handler.
 */
#include "tarn/disc/burn_disc_window.h"
#include "tarn/shell/qt_text.h"

#include "core/burn/burn_meter.h"
#include "core/image/disc_image.h"
#include "core/project/project_config.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "core/util/progress.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::tarn {

namespace {

// Text of the Medium column. Free space is in decimal megabytes and rounded down, so a disc is not
// shown with more room than it has: 703,999,999 bytes read as 703 MB.
QString MediumText(const BurnDrive& drive)
{
    const QString medium = HostPath::ToQString(drive.medium);
    switch (drive.state) {
    case MediumState::None: return QStringLiteral("no disc");
    case MediumState::Blank:
        return QStringLiteral("blank %1, %2 MB free").arg(medium).arg(qulonglong(drive.freeBytes / 1000000));
    case MediumState::Appendable: return QStringLiteral("%1 holding data").arg(medium);
    case MediumState::Closed: return QStringLiteral("closed %1").arg(medium);
    case MediumState::Unsuitable: return QStringLiteral("%1 this drive cannot write").arg(medium);
    }
    // Reached for a value outside the listed states; the switch has no default, so a compiler can
    // point out a state added later.
    return QString();
}

} // namespace

// Runs on the worker: hands the stage, the bar and the speed to the window's
// thread (a few times a second at most) and reads the Cancel flag.
class TfrmBurnDisc::Progress : public corvane::ProgressSink {
public:
    // Lives on the worker's stack during a burn. The plain window pointer stays good because the
    // window's destructor joins the worker before the window goes.
    explicit Progress(TfrmBurnDisc* window) : window_(window) {}

    // While the image is made, its writer's own captions are not shown.
    void SetStage(const QString& stage)
    {
        // stage_ and fixedStage_ need no lock: they are used on the worker's thread, and the label
        // gets its own copy of the text.
        stage_ = stage;
        fixedStage_ = true;
        Post([w = window_, stage] { w->lblStage->setText(stage); });
    }
    // Leaves the present text on the label; the next caption, which comes from the burner,
    // replaces it.
    void ReleaseStage() { fixedStage_ = false; }

    void SetCaption(const std::string& caption) override
    {
        // Restarts the measurement from where the bar stands. It comes before the return below, so
        // it also happens when the caption itself is held back.
        meter_.Start(meter_.Position(), meter_.Maximum());
        if (fixedStage_)
            return;
        stage_ = QString::fromStdString(caption);
        const QString stage = stage_;
        Post([w = window_, stage] { w->lblStage->setText(stage); });
    }
    void SetRange(int minimum, int maximum) override
    {
        meter_.Start(minimum, maximum);
        Post([w = window_, minimum, maximum] { w->ProgressBar1->setRange(minimum, maximum); });
    }
    void SetPosition(int position) override
    {
        // The meter gets every position, including those the window is not shown, so the speed
        // does not depend on how often the label is refreshed.
        meter_.Update(position);
        const auto now = corvane::BurnMeter::Clock::now();
        // Lets through one update per 200 ms, about five a second: after one shown at 0 ms, a
        // position at 150 ms is dropped and one at 210 ms is shown. The maximum passes regardless,
        // or the bar could stop short of full.
        if (position != meter_.Maximum() && now - lastShown_ < std::chrono::milliseconds(200))
            return;
        lastShown_ = now;
        const QString speed = QString::fromStdString(meter_.Text());
        Post([w = window_, position, speed] {
            w->ProgressBar1->setValue(position);
            w->lblSpeed->setText(speed);
        });
    }
    // Asked on the worker's thread while the window's thread may be setting the flag, so it is
    // read with load().
    bool Cancelled() const override { return window_->cancel_.load(); }

private:
    template <typename F>
    void Post(F f)
    {
        // Queued calls run on the window's thread in the order posted, and Qt discards those still
        // waiting when the window is destroyed. A blocking call here would deadlock with the
        // places where the window's thread waits in join().
        QMetaObject::invokeMethod(window_, std::move(f), Qt::QueuedConnection);
    }

    TfrmBurnDisc* window_;
    QString stage_;
    bool fixedStage_ = false;
    corvane::BurnMeter meter_;
    corvane::BurnMeter::Clock::time_point lastShown_{};
};

// An empty imagePath means there is no image yet and buildFolder is the source. The constructor
// only builds the window; the first drive scan is started by Open.
TfrmBurnDisc::TfrmBurnDisc(QWidget* parent, const QString& buildFolder, const QString& imagePath,
                           const QString& volumeId)
    : QDialog(parent), buildFolder_(buildFolder), imagePath_(imagePath), volumeId_(volumeId)
{
    setObjectName(QStringLiteral("frmBurnDisc"));
    setWindowTitle(QStringLiteral("Burn to Disc"));

    // A path may be longer than the window is wide: it reads in a box that
    // scrolls rather than in lines that would push the rest aside.
    lblImage = new QLabel(imagePath.isEmpty() ? QStringLiteral("The disc image is made when burning, of the Build folder:")
                                              : QStringLiteral("Disc image:"),
                          this);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    txtImage = new QLineEdit(QDir::toNativeSeparators(imagePath.isEmpty() ? buildFolder : imagePath), this);
    txtImage->setObjectName(QStringLiteral("txtImage"));
    txtImage->setReadOnly(true);
    txtImage->setFrame(false);
    QPalette face = txtImage->palette();
    // Gives the box the window's own background, so that without its frame it looks like a label
    // while its text can still be scrolled and copied.
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    txtImage->setPalette(face);

    auto* drivesBox = new QGroupBox(QStringLiteral("Drives:"), this);
    lvDrives = new QTreeWidget(drivesBox);
    lvDrives->setObjectName(QStringLiteral("lvDrives"));
    lvDrives->setHeaderLabels({QStringLiteral("Drive"), QStringLiteral("Vendor"), QStringLiteral("Model"),
                               QStringLiteral("Medium")});
    lvDrives->setRootIsDecorated(false);
    lvDrives->setAllColumnsShowFocus(true);
    // The address takes the room left and loses its middle when short of
    // it (the whole address is its tip); vendor, model and medium are whole.
    lvDrives->setTextElideMode(Qt::ElideMiddle);
    lvDrives->header()->setStretchLastSection(false);
    lvDrives->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvDrives->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvDrives->setMinimumHeight(fontMetrics().height() * 6);
    lvDrives->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    bttnRefresh = new QPushButton(QStringLiteral("&Refresh"), drivesBox);
    bttnRefresh->setObjectName(QStringLiteral("bttnRefresh"));
    auto* lblAddress = new QLabel(QStringLiteral("&Drive address:"), drivesBox);
    txtDriveAddress = new QLineEdit(drivesBox);
    txtDriveAddress->setObjectName(QStringLiteral("txtDriveAddress"));
    txtDriveAddress->setPlaceholderText(QStringLiteral("/dev/sr1 or stdio:/path/to/file"));
    lblAddress->setBuddy(txtDriveAddress);
    bttnAddDrive = new QPushButton(QStringLiteral("&Add"), drivesBox);
    bttnAddDrive->setObjectName(QStringLiteral("bttnAddDrive"));
    lblMedium = new QLabel(drivesBox);
    lblMedium->setObjectName(QStringLiteral("lblMedium"));
    lblMedium->setWordWrap(true);
    // Room for the longest refusal, so a wrapped sentence never squeezes
    // the list.
    lblMedium->setMinimumHeight(fontMetrics().lineSpacing() * 4);
    lblMedium->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* drivesGrid = new QGridLayout(drivesBox);
    drivesGrid->addWidget(lvDrives, 0, 0, 1, 3);
    drivesGrid->addWidget(lblAddress, 1, 0);
    drivesGrid->addWidget(txtDriveAddress, 1, 1);
    drivesGrid->addWidget(bttnAddDrive, 1, 2);
    drivesGrid->addWidget(lblMedium, 2, 0, 1, 2);
    drivesGrid->addWidget(bttnRefresh, 2, 2, Qt::AlignTop);
    drivesGrid->setColumnStretch(1, 1);

    auto* optionsBox = new QGroupBox(QStringLiteral("Options:"), this);
    auto* lblSpeedChoice = new QLabel(QStringLiteral("S&peed:"), optionsBox);
    cboSpeed = new QComboBox(optionsBox);
    cboSpeed->setObjectName(QStringLiteral("cboSpeed"));
    // The item's data is the speed handed to the burner; 0 stands for the maximum.
    cboSpeed->addItem(QStringLiteral("Maximum"), 0);
    lblSpeedChoice->setBuddy(cboSpeed);
    chkSimulate = new QCheckBox(QStringLiteral("&Simulate"), optionsBox);
    chkSimulate->setObjectName(QStringLiteral("chkSimulate"));
    chkVerify = new QCheckBox(QStringLiteral("&Verify after burning"), optionsBox);
    chkVerify->setObjectName(QStringLiteral("chkVerify"));
    chkVerify->setChecked(true);
    chkEject = new QCheckBox(QStringLiteral("&Eject when done"), optionsBox);
    chkEject->setObjectName(QStringLiteral("chkEject"));
    auto* optionsGrid = new QGridLayout(optionsBox);
    optionsGrid->addWidget(lblSpeedChoice, 0, 0);
    optionsGrid->addWidget(cboSpeed, 0, 1);
    optionsGrid->addWidget(chkSimulate, 1, 0, 1, 3);
    optionsGrid->addWidget(chkVerify, 2, 0, 1, 3);
    optionsGrid->addWidget(chkEject, 3, 0, 1, 3);
    optionsGrid->setColumnStretch(2, 1);

    lblStage = new QLabel(this);
    lblStage->setObjectName(QStringLiteral("lblStage"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would make Qt show its moving busy
    // indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    lblSpeed = new QLabel(this);
    lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
    bttnBurn = new QPushButton(QStringLiteral("&Burn"), this);
    bttnBurn->setObjectName(QStringLiteral("bttnBurn"));
    bttnBurn->setDefault(true);
    bttnCancel = new QPushButton(QStringLiteral("&Close"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));
    // Keeps this button from becoming the dialog's default when it gets the focus.
    bttnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttnBurn);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblImage);
    layout->addWidget(txtImage);
    layout->addWidget(drivesBox, 1);
    layout->addWidget(optionsBox);
    layout->addWidget(lblStage);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lblSpeed);
    layout->addLayout(buttons);
    // Never smaller than its contents; it opens wide enough for a drive's
    // vendor, model and medium beside a device address.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(std::max(sizeHint().width(), fontMetrics().averageCharWidth() * 95), sizeHint().height());

    connect(lvDrives, &QTreeWidget::currentItemChanged, this, &TfrmBurnDisc::SelectionChanged);
    connect(bttnRefresh, &QPushButton::clicked, this, &TfrmBurnDisc::Refresh);
    connect(bttnAddDrive, &QPushButton::clicked, this, &TfrmBurnDisc::bttnAddDriveClick);
    connect(txtDriveAddress, &QLineEdit::textChanged, this, &TfrmBurnDisc::UpdateButtons);
    connect(bttnBurn, &QPushButton::clicked, this, &TfrmBurnDisc::bttnBurnClick);
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmBurnDisc::bttnCancelClick);
    // No selection signal has come yet, so the hint text and the buttons are set once by hand.
    SelectionChanged();
}

// The flag is set before the wait, so a running burn can stop early; a scan does not look at it
// and is waited for to its end. The join is required: destroying a joinable std::thread terminates
// the program.
TfrmBurnDisc::~TfrmBurnDisc()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

// Returns at once although the window is modal. The window deletes itself on closing, so a caller
// must not keep the pointer past that.
TfrmBurnDisc* TfrmBurnDisc::Open(QWidget* owner, const QString& buildFolder, const QString& imagePath,
                                 const QString& volumeId)
{
    auto* window = new TfrmBurnDisc(owner, buildFolder, imagePath, volumeId);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), since a change of modality has no effect on a window already visible.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->Refresh();
    return window;
}

// Must be called on the window's thread with no work under way; Refresh and bttnBurnClick both
// check IsBusy first. The join matters even for a thread that has finished, because assigning over
// a joinable std::thread terminates the program.
void TfrmBurnDisc::RunWorker(Busy kind, std::function<void()> work)
{
    // The previous worker has handed over its result, so it has ended or is
    // about to.
    if (worker_.joinable())
        worker_.join();
    // Set before UpdateButtons, which reads it to turn the controls off.
    busy_ = kind;
    UpdateButtons();
    worker_ = std::thread(std::move(work));
}

// Starts a scan and returns; the list changes later, in ShowDrives. A call made while the worker
// is busy is dropped, not remembered.
void TfrmBurnDisc::Refresh()
{
    if (IsBusy())
        return;
    if (!keepStage_)
        lblStage->setText(QStringLiteral("Looking for drives..."));
    // The worker gets its own copy of the addresses, because addedDrives_ belongs to the window's
    // thread and can grow during the scan.
    std::vector<std::string> added;
    for (const QString& a : addedDrives_)
        added.push_back(HostPath::FromQString(a));
    RunWorker(Busy::Scanning, [this, added] {
        corvane::DiscBurner burner;
        std::vector<BurnDrive> drives;
        QStringList failures;
        // A failed scan does not end the work: drives added by address are still inspected, and
        // the failures are gathered to be shown together.
        if (!burner.ScanDrives(drives))
            failures << HostPath::ToQString(burner.Error()->Text()).trimmed();
        for (const std::string& address : added) {
            BurnDrive drive;
            if (burner.InspectDrive(address, drive))
                drives.push_back(drive);
            else
                failures << HostPath::ToQString(burner.Error()->Text()).trimmed();
        }
        // The last thing the worker does, so the join in ShowDrives has next to nothing to wait
        // for. The lambda is mutable so that the drives can be moved out of it.
        QMetaObject::invokeMethod(
            this, [this, drives = std::move(drives), failures]() mutable { ShowDrives(std::move(drives), failures); },
            Qt::QueuedConnection);
    });
}

// Blank input is ignored and a known address is not stored twice, though it still causes a new
// scan. The address stays stored when its inspection fails, so later scans try it again.
void TfrmBurnDisc::AddDrive(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return;
    if (!addedDrives_.contains(a))
        addedDrives_ << a;
    Refresh();
}

void TfrmBurnDisc::bttnAddDriveClick()
{
    // Refresh would drop the scan while busy, yet the typed address would already have been
    // cleared from the box.
    if (IsBusy())
        return;
    AddDrive(txtDriveAddress->text());
    txtDriveAddress->clear();
}

// Ends a scan on the window's thread. The join and busy_ come first, since the closing and button
// code further down depends on the window being idle.
void TfrmBurnDisc::ShowDrives(std::vector<BurnDrive> drives, QStringList failures)
{
    if (worker_.joinable())
        worker_.join();
    busy_ = Busy::No;
    // The address is copied before drives_ is replaced, because Selected() points into that
    // vector.
    const QString selected = Selected() ? HostPath::ToQString(Selected()->address) : QString();
    drives_ = std::move(drives);
    lvDrives->clear();
    QTreeWidgetItem* keep = nullptr;
    for (const BurnDrive& d : drives_) {
        auto* item = new QTreeWidgetItem(lvDrives, {HostPath::ToQString(d.address), HostPath::ToQString(d.vendor),
                                                    HostPath::ToQString(d.model), MediumText(d)});
        item->setToolTip(0, item->text(0));
        // Keeps the same drive current across a scan by its address, or takes the first row when
        // nothing was selected. With /dev/sr1 selected, a row for /dev/sr0 is passed over and the
        // one for /dev/sr1 kept; if that drive is gone, keep stays null and the first row is taken
        // below.
        if (HostPath::ToQString(d.address) == selected || (!keep && selected.isEmpty()))
            keep = item;
    }
    if (!keep && lvDrives->topLevelItemCount() > 0)
        keep = lvDrives->topLevelItem(0);
    lvDrives->setCurrentItem(keep);
    // After a burn its outcome stays in view.
    if (!keepStage_)
        lblStage->setText(drives_.empty() ? QStringLiteral("No drive was found. Connect a disc burner and choose "
                                                           "\"Refresh\", or give a drive's address.")
                                          : QString());
    // The burn's outcome is protected for a single scan; the next Refresh writes its own text
    // again. Failures are written after this and replace even that outcome.
    keepStage_ = false;
    if (!failures.isEmpty())
        lblStage->setText(failures.join(QLatin1Char(' ')));
    // A close put off during the scan happens now. It passes closeEvent because busy_ was reset
    // above, and drivesListed is not emitted in this case.
    if (closeWhenDone_) {
        close();
        return;
    }
    // Called directly because an empty list gives no change of current item. It also turns the
    // controls back on, Simulate among them, which UpdateButtons alone does not do.
    SelectionChanged();
    emit drivesListed();
}

// The pointer is good until drives_ is next replaced; null means no row is current. Rows and
// vector match by index because ShowDrives adds the rows in the vector's order and the list is not
// sorted.
const BurnDrive* TfrmBurnDisc::Selected() const
{
    QTreeWidgetItem* item = lvDrives->currentItem();
    if (!item)
        return nullptr;
    const int row = lvDrives->indexOfTopLevelItem(item);
    // The bounds are checked because drives_ is replaced a moment before the rows are, and a
    // selection signal in between would meet an old row number.
    return row >= 0 && size_t(row) < drives_.size() ? &drives_[size_t(row)] : nullptr;
}

// Gives 0 when there is no image path or the file does not exist; callers take 0 as a size not yet
// known. The lower bound keeps a negative size from turning into a huge unsigned one.
std::uint64_t TfrmBurnDisc::ImageBytes() const
{
    if (imagePath_.isEmpty())
        return 0;
    return std::uint64_t(std::max<qint64>(0, QFileInfo(imagePath_).size()));
}

void TfrmBurnDisc::SelectionChanged()
{
    const BurnDrive* drive = Selected();
    // The speeds belong to the drive, so the list is made anew and the choice falls back to
    // Maximum, also after a rescan.
    cboSpeed->clear();
    cboSpeed->addItem(QStringLiteral("Maximum"), 0);
    if (drive) {
        const int base = DiscBurner::BaseSpeedOf(*drive);
        // The division is done in floating point to keep one decimal. With a base of 1385, a speed
        // of 11080 reads "8.0x (11080 kB/s)", and 11080 is the data passed on to the burner.
        for (int speed : drive->speeds)
            cboSpeed->addItem(QStringLiteral("%1x (%2 kB/s)").arg(double(speed) / base, 0, 'f', 1).arg(speed), speed);
    }
    chkSimulate->setEnabled(drive && drive->canSimulate);
    // The tick is taken away too, so that it does not come back unnoticed when a drive that can
    // simulate is chosen next.
    if (drive && !drive->canSimulate)
        chkSimulate->setChecked(false);
    QString state;
    if (!drive) {
        state = QStringLiteral("Choose the drive that holds the disc to write.");
    } else if (const std::uint64_t bytes = ImageBytes(); bytes > 0) {
        // An empty refusal means the disc can take the image. The size is rounded up to whole
        // megabytes, so 700,000,001 bytes read as 701 MB.
        const std::string refusal = DiscBurner::RefusalFor(*drive, bytes);
        state = refusal.empty() ? QStringLiteral("The disc in this drive can take the image (%1 MB).")
                                      .arg(qulonglong((bytes + 999999) / 1000000))
                                : HostPath::ToQString(refusal);
    } else if (drive->state != MediumState::Blank) {
        // With no image yet the size is unknown, so 1 byte stands in for it and the answer turns
        // on the disc and the drive.
        state = HostPath::ToQString(DiscBurner::RefusalFor(*drive, 1));
    } else {
        state = QStringLiteral("The disc in this drive is blank.");
    }
    lblMedium->setText(state);
    UpdateButtons();
}

// Sets the controls from busy_, the selection, the address box and cancel_, so it has to be called
// after a change to one of them.
void TfrmBurnDisc::UpdateButtons()
{
    const bool idle = !IsBusy();
    bttnBurn->setEnabled(idle && Selected() != nullptr);
    bttnRefresh->setEnabled(idle);
    bttnAddDrive->setEnabled(idle && !txtDriveAddress->text().trimmed().isEmpty());
    lvDrives->setEnabled(idle);
    for (QWidget* w : {static_cast<QWidget*>(cboSpeed), static_cast<QWidget*>(chkVerify),
                       static_cast<QWidget*>(chkEject), static_cast<QWidget*>(txtDriveAddress)})
        w->setEnabled(idle);
    // Simulate is only turned off here. Whether it may be on depends on the drive, so
    // SelectionChanged turns it back on after the work.
    if (!idle)
        chkSimulate->setEnabled(false);
    // The button stops a burn but closes the window otherwise; a scan cannot be cancelled. Once a
    // cancel is under way it is disabled until the burn has ended.
    bttnCancel->setText(busy_ == Busy::Burning ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    bttnCancel->setEnabled(busy_ != Busy::Burning || !cancel_.load());
}

// Checks the disc, gathers the options and starts the burn; the outcome arrives in FinishBurn.
// What the worker needs is copied first, because it must not touch widgets or drives_.
void TfrmBurnDisc::bttnBurnClick()
{
    const BurnDrive* drive = Selected();
    if (IsBusy() || !drive)
        return;
    // A disc that cannot take the image is refused before anything is
    // written; the burner checks once more when it has the drive.
    const std::uint64_t bytes = ImageBytes();
    // An image still to be made counts as 1 byte here, so its real size plays no part in this
    // first check.
    const std::string refusal = DiscBurner::RefusalFor(*drive, bytes > 0 ? bytes : 1);
    if (!refusal.empty()) {
        lblMedium->setText(HostPath::ToQString(refusal));
        Prompt::instance().message(this, Prompt::Kind::Error, HostPath::ToQString(refusal));
        return;
    }
    corvane::BurnOptions options;
    options.speed = cboSpeed->currentData().toInt();
    // The enabled state is asked as well, so a tick on a drive that cannot simulate has no effect.
    options.simulate = chkSimulate->isEnabled() && chkSimulate->isChecked();
    options.verify = chkVerify->isChecked();
    options.eject = chkEject->isChecked();
    const std::string address = drive->address;
    std::string image = HostPath::FromQString(imagePath_);
    // Stays empty when a ready image is burned; a folder set below tells the worker to make the
    // image first.
    std::string folder;
    if (image.empty()) {
        // Held in a member because the worker uses the folder long after this click has returned.
        // QTemporaryDir replaces the X's with a unique name and deletes the folder, with the
        // image, when it is destroyed.
        temporary_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("corvane-burn-XXXXXX")));
        if (!temporary_->isValid()) {
            Prompt::instance().message(this, Prompt::Kind::Error,
                                       QStringLiteral("The disc could not be burned:\r\nCorvane cannot make a "
                                                      "temporary folder for the disc image: %1")
                                           .arg(temporary_->errorString()));
            temporary_.reset();
            return;
        }
        image = HostPath::FromQString(temporary_->filePath(QStringLiteral("disc.iso")));
        folder = HostPath::FromQString(buildFolder_);
    }
    const std::string volume = HostPath::FromQString(volumeId_);
    // Must come before RunWorker. Left set by an earlier cancelled burn, the flag would stop this
    // one and keep the Cancel button disabled.
    cancel_ = false;
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    lblSpeed->clear();
    RunWorker(Busy::Burning, [this, options, address, image, folder, volume] {
        Progress progress(this);
        // Starts true so that a ready image goes straight on to the burner.
        bool done = true;
        bool cancelled = false;
        std::string reason;
        if (!folder.empty()) {
            progress.SetStage(QStringLiteral("Making the disc image"));
            corvane::DiscImage writer;
            done = writer.Write(folder, image, volume, &progress);
            cancelled = writer.Cancelled();
            reason = writer.Error()->Text();
            progress.ReleaseStage();
        }
        // When making the image failed or was cancelled, the burn is skipped and the writer's
        // reason and cancel state are what FinishBurn gets.
        if (done) {
            corvane::DiscBurner burner;
            done = burner.Burn(image, address, options, &progress);
            cancelled = burner.Cancelled();
            reason = burner.Error()->Text();
        }
        const QString why = HostPath::ToQString(reason).trimmed();
        // Nothing counts as verified in a simulation: with both boxes ticked this is false.
        const bool verified = options.verify && !options.simulate;
        QMetaObject::invokeMethod(
            this, [this, done, cancelled, why, verified] { FinishBurn(done, cancelled, why, verified); },
            Qt::QueuedConnection);
    });
}

// Ends a burn on the window's thread. burned is looked at first, then cancelled; reason is shown
// only when both are false.
void TfrmBurnDisc::FinishBurn(bool burned, bool cancelled, const QString& reason, bool verified)
{
    if (worker_.joinable())
        worker_.join();
    busy_ = Busy::No;
    // Deletes the temporary image, if one was made. It waits for the join above, since the worker
    // reads that file until it ends.
    temporary_.reset();
    if (burned) {
        lblStage->setText(QStringLiteral("Done"));
        Prompt::instance().message(this, Prompt::Kind::Notice,
                                   verified ? QStringLiteral("The disc was burned and verified.")
                                            : QStringLiteral("The disc was burned."));
    } else if (cancelled) {
        // A cancel was the user's own choice, so it gets the stage text but no message box.
        lblStage->setText(QStringLiteral("Cancelled"));
    } else {
        lblStage->setText(QString());
        Prompt::instance().message(this, Prompt::Kind::Error, QStringLiteral("The disc could not be burned:\r\n") + reason);
    }
    // Sent before the window closes or scans again, so listeners hear of the outcome in both
    // cases.
    emit burnFinished(burned, cancelled);
    if (closeWhenDone_) {
        close();
        return;
    }
    // The medium has changed: the list shows it as it is now.
    keepStage_ = true;
    // keepStage_ has to be set before this call, because Refresh looks at it before it writes its
    // own text.
    Refresh();
}

// During a burn this only raises the flag; the window stays busy until the worker notices it and
// FinishBurn runs.
void TfrmBurnDisc::bttnCancelClick()
{
    if (busy_ == Busy::Burning) {
        cancel_ = true;
        lblStage->setText(QStringLiteral("Cancelling..."));
        UpdateButtons();
        return;
    }
    close();
}

// Escape arrives here. During a burn it cancels and leaves the window open; during a scan the
// window closes when ShowDrives runs; when idle it closes at once.
void TfrmBurnDisc::reject()
{
    if (busy_ == Busy::Burning)
        bttnCancelClick();
    else if (!IsBusy())
        QDialog::reject();
    else
        closeWhenDone_ = true;
}

void TfrmBurnDisc::closeEvent(QCloseEvent* event)
{
    if (IsBusy()) {
        // Closes once the worker has ended; a burn is stopped first.
        closeWhenDone_ = true;
        // Unlike Escape, closing the window during a burn both stops the burn and closes the
        // window afterwards, as closeWhenDone_ is already set.
        if (busy_ == Busy::Burning)
            bttnCancelClick();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------- the command

TfrmBurnDisc* OpenBurnDisc(TfrmMain& main)
{
    // Tested again although the menu item is disabled in these cases, since its state is brought
    // up to date only when the menu opens.
    if (!main.IsProjectOpen() || main.IsBusy())
        return nullptr;
    const corvane::ProjectConfig& config = main.Project();
    const QString projectFolder = HostPath::ToQString(config.GetProjectFolder());
    // The closing slash is needed: the file name is appended to this string as it is.
    const QString buildFolder = QDir(projectFolder).filePath(QStringLiteral("Build")) + QLatin1Char('/');
    // This file serves as the sign that a build exists, and its time as the time of the build.
    const QFileInfo autorun(buildFolder + QStringLiteral("Autorun.inf"));
    if (!autorun.exists()) {
        Prompt::instance().message(&main, Prompt::Kind::Notice,
                                   QStringLiteral("There is no build to burn yet. Build the project first "
                                                  "(\"Build menu files\"); the disc is burned from its Build folder."));
        return nullptr;
    }
    // The project's image, when it was written for the Build folder as it
    // is; otherwise one is made of the Build folder.
    const QString name = HostPath::ToQString(config.GetName());
    const QFileInfo image(QDir(projectFolder).filePath(name + QStringLiteral(".iso")));
    // An image written at 10:05 for a build of 10:00 is used; after another build at 10:20 it is
    // out of date, and the empty path makes the window create a new one. Equal times count as
    // current.
    const QString imagePath =
        image.exists() && image.lastModified() >= autorun.lastModified() ? image.absoluteFilePath() : QString();
    return TfrmBurnDisc::Open(&main, buildFolder, imagePath, name);
}

void InstallBurnCommand(TfrmMain& main)
{
    // "B" leads "Build menu files" in the same menu.
    auto* burn = new QAction(QStringLiteral("B&urn to Disc..."), &main);
    burn->setObjectName(QStringLiteral("mnuBurnDisc"));
    burn->setStatusTip(QStringLiteral("Writes the last build to a CD, DVD or BD."));
    QObject::connect(burn, &QAction::triggered, &main, [&main] { OpenBurnDisc(main); });
    // Without a menu of this name the action still exists as a child of the main window but is
    // placed in no menu.
    if (auto* project = main.findChild<QMenu*>(QStringLiteral("mnuProject"))) {
        project->addAction(burn);
        // The state is worked out each time the menu is about to open, so opening or closing a
        // project needs no call here.
        QObject::connect(project, &QMenu::aboutToShow, &main,
                         [&main, burn] { burn->setEnabled(main.IsProjectOpen() && !main.IsBusy()); });
    }
    burn->setEnabled(main.IsProjectOpen() && !main.IsBusy());
}

} // namespace corvane::tarn
