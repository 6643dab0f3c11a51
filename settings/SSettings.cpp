#include "SSettings.h"

#include "base/Build.h"
#include "base/Configs.h"
#include "base/GlRenderer.h"
#include "widgets/WDialog.h"
#include "widgets/BButton.h"
#include "widgets/WSlider.h"
#include "widgets/WheelGuard.h"
#include "widgets/Desktop.h"

#include <QAudioDeviceInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QUrl>

namespace {
constexpr int kBufferLabelWidth = 70;  // px at least; wider when "Buffer 99MB" needs it
constexpr int kLastStartHour = 23;     // the window stays within one day: it ends at 24 at the latest
constexpr int kLastEndHour = 24;
// Stored values compared as text: each entry keeps its value as item data
// and shows a translated label (Label).
const QString kOff = QStringLiteral("Off");
const QString kAuto = QStringLiteral("Auto");
const QString kDefaultDevice = QStringLiteral("Default Output Device");

// The stored value of a combo box's entry.
QString Value(const QComboBox *combo, int index)
{
    return combo->itemData(index).toString();
}
} // namespace

const int SSettings::kRates[] = {0, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

SSettings::SSettings()
{
    title->setText(tr("Settings"));
    helpButton = new BButton(QStringLiteral("help"), tr("Settings Help"), 18, 30);
    helpButton->setObjectName(QStringLiteral("help"));
    rowLayout->addWidget(helpButton);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        Desktop::Open(this, QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/help/setting")));
    });

    form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setContentsMargins(15, 15, 15, 15);
    form->setHorizontalSpacing(15);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignLeft);
    // A field that cannot fit beside its label in some language (the
    // quality radios in Arabic) goes below it instead of being cut off:
    // the page does not scroll sideways.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    BuildGeneral();
    BuildWindow();
    BuildNetwork();
    BuildVideo();
    BuildAudio();
    BuildActions();
}

void SSettings::showEvent(QShowEvent *event)
{
    WPane::showEvent(event);
    // Asked when the page is first looked at, not at start-up: the child
    // that answers costs a process start, and most starts never show it.
    if (renderer)
        return;
    renderer = new GlRenderer(this);
    connect(renderer, &GlRenderer::Known, this,
            [this](const QString &name) { gpuHint->setVisible(GlRenderer::Software(name)); });
    renderer->Ask();
}

QLabel *SSettings::Section(const QString &text, bool first)
{
    auto *label = new QLabel(text, content);
    label->setObjectName(QStringLiteral("sect"));
    label->setContentsMargins(0, first ? 0 : 15, 0, 5);
    form->addRow(label);
    return label;
}

QString SSettings::Label(const QString &value)
{
    if (value == kOff)
        return tr("Off");
    if (value == kAuto)
        return tr("Auto");
    if (value == kDefaultDevice)
        return tr("Default Output Device");
    return value;  // hours, rates, types and device names read the same in every language
}

void SSettings::Add(QComboBox *combo, const QString &value)
{
    combo->addItem(Label(value), value);
}

QComboBox *SSettings::Combo(const QStringList &entries, const QString &current, const char *name)
{
    auto *combo = new QComboBox(content);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hours, rates and device names read left to right in every language.
    combo->setLayoutDirection(Qt::LeftToRight);
    for (const QString &value : entries)
        Add(combo, value);
    // A wheel turned to scroll the page must not change a setting it
    // passes over: only a combo box the user has clicked takes it.
    WheelGuard::Focused(combo);
    const int index = combo->findData(current);
    if (index >= 0)
        combo->setCurrentIndex(index);
    return combo;
}

QCheckBox *SSettings::Check(const QString &text, bool checked, const char *key,
                            const std::function<void(bool)> &field, const char *name)
{
    auto *box = new QCheckBox(text, content);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    const QString setting = QString::fromLatin1(key);
    connect(box, &QCheckBox::clicked, this, [setting, field](bool on) {
        field(on);
        CONFS->Update(setting, on ? 1 : 0);
    });
    form->addRow(box);
    return box;
}

void SSettings::BuildGeneral()
{
    Section(tr("General Settings"), true);
    language = Combo(QString::fromLatin1(kLanguages).split(QLatin1Char('&')), CONFS->plang, "language");
    connect(language, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Language(Value(language, index)); });
    form->addRow(tr("Language"), language);
    resume = Check(tr("Continue Playback"), CONFS->pcont, "pcont", [](bool on) { CONFS->pcont = on; }, "resume");
    focusPause = Check(
        tr("Pause on Focus Lost"), CONFS->ppause, "ppause", [](bool on) { CONFS->ppause = on; }, "focusPause");
    Check(tr("Play the next lesson when one ends"), CONFS->pnext, "pnext", [](bool on) { CONFS->pnext = on; },
          "playNext");
}

void SSettings::BuildWindow()
{
    Section(tr("Night Download"), false);
    QStringList hours{kOff};
    for (int hour = 0; hour <= kLastStartHour; ++hour)
        hours << QString::number(hour);
    from = Combo(hours, kOff, "from");
    till = Combo({kOff}, kOff, "till");
    till->setEnabled(false);
    form->addRow(tr("From"), from);
    form->addRow(tr("Till"), till);
    auto *note = new QLabel(QStringLiteral("<div>") + tr("Dl Warn.") + QStringLiteral("</div>"), content);
    note->setWordWrap(true);
    form->addRow(note);
    connect(from, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { From(Value(from, index)); });
    connect(till, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Till(Value(till, index)); });

    // A stored start hour is selected and runs the same steps as a choice
    // by the user; Off (or a stored hour this page never offers) stays Off
    // without writing. The queue hears of it through Announce.
    const int index = CONFS->dlfrom < 0 ? -1 : from->findData(QString::number(CONFS->dlfrom));
    if (index > 0)
        from->setCurrentIndex(index);
}

void SSettings::Announce()
{
    // The end hour is always the stored one: From and Till write it first.
    emit WindowChanged(start, CONFS->dltill);
}

void SSettings::BuildNetwork()
{
    Section(tr("Network Settings"), false);
    bufferLabel = new QLabel(content);
    bufferLabel->setObjectName(QStringLiteral("bufferLabel"));
    // The widest reading must fit, in the style sheet's font and in every
    // language, or the number is cut off.
    bufferLabel->ensurePolished();
    const QString widest = tr("Buffer") + QStringLiteral(" 99MB");
    bufferLabel->setFixedWidth(qMax(kBufferLabelWidth, bufferLabel->fontMetrics().horizontalAdvance(widest) + 2));
    buffer = new WSlider(1, 99, CONFS->pcache);
    buffer->setObjectName(QStringLiteral("buffer"));
    buffer->setParent(content);
    buffer->setLayoutDirection(Qt::LeftToRight);
    buffer->setAccessibleName(tr("Buffer"));
    buffer->SetValueText([](int megabytes) { return QString::number(megabytes) + QStringLiteral(" MB"); });
    Buffer(buffer->value());
    // The label follows every step; the record is written once the handle
    // is let go (a drag would otherwise write each step). Steps made
    // without the handle held (a click on the track) are written at once.
    connect(buffer, &QSlider::valueChanged, this, [this](int megabytes) {
        Buffer(megabytes);
        if (!buffer->isSliderDown()) {
            CONFS->pcache = megabytes;
            CONFS->Update(QStringLiteral("pcache"), megabytes);
        }
    });
    connect(buffer, &QSlider::sliderReleased, this, [this] {
        CONFS->pcache = buffer->value();
        CONFS->Update(QStringLiteral("pcache"), buffer->value());
    });
    form->addRow(bufferLabel, buffer);
    lowFiles = Check(
        tr("Download Low Complexity File"), CONFS->vlow, "vlow", [](bool on) { CONFS->vlow = on; }, "lowFiles");
}

void SSettings::Buffer(int megabytes)
{
    bufferLabel->setText(tr("Buffer") + QLatin1Char(' ') + QString::number(megabytes) + QStringLiteral("MB"));
}

void SSettings::BuildVideo()
{
    Section(tr("Video Settings"), false);
    gpu = Check(tr("Render Video Using GPU"), CONFS->vgpu, "vgpu", [](bool on) { CONFS->vgpu = on; }, "gpu");
    gpuHint = new QLabel(QStringLiteral("<div>") + tr("No GPU driver found: the picture is drawn in software") +
                             QStringLiteral("</div>"),
                         content);
    gpuHint->setObjectName(QStringLiteral("gpuHint"));
    gpuHint->setWordWrap(true);
    gpuHint->hide();
    form->addRow(gpuHint);
    auto *group = new QGroupBox(content);
    group->setFlat(true);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(25);
    const QString names[3] = {tr("High"), tr("Medium"), tr("Low")};
    for (int i = 0; i < 3; ++i) {
        quality[i] = new QRadioButton(names[i], group);
        quality[i]->setObjectName(QStringLiteral("quality%1").arg(i + 1));
        quality[i]->setCursor(Qt::PointingHandCursor);
        // Never narrower than its text: a row too narrow for the three goes
        // below its label (WrapLongRows) instead of cutting a name off. The
        // style sheet's indicator is drawn a few pixels further from the
        // text than the size it reports allows for: a space's width more.
        quality[i]->ensurePolished();
        quality[i]->setMinimumWidth(quality[i]->sizeHint().width() +
                                    quality[i]->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
        quality[i]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        quality[i]->setChecked(CONFS->vquality == i + 1);
        const int value = i + 1;
        connect(quality[i], &QRadioButton::clicked, this, [value](bool on) {
            if (on)
                CONFS->Quality(value);
        });
        row->addWidget(quality[i]);
    }
    row->addStretch(1);
    form->addRow(tr("Quality"), group);
}

void SSettings::BuildAudio()
{
    Section(tr("Audio Settings"), false);
    QStringList devices{kDefaultDevice};
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        if (info.realm() == QLatin1String("default"))
            devices << info.deviceName();
    device = Combo(devices, CONFS->adevice, "device");
    device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(device, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QString name = Value(device, index);
        CONFS->adevice = name;
        CONFS->Update(QStringLiteral("adevice"), name);
    });
    form->addRow(tr("Device"), device);

    sampleType = Combo({kAuto, QStringLiteral("Float"), QStringLiteral("Int16"),
                        QStringLiteral("Int32"), QStringLiteral("UInt8")},
                       CONFS->asample, "sampleType");
    connect(sampleType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QString type = Value(sampleType, index);
        CONFS->asample = type;
        CONFS->Update(QStringLiteral("asample"), type);
    });
    form->addRow(tr("Sample Type"), sampleType);

    QStringList rates;
    for (int rate : kRates)
        rates << (rate == 0 ? kAuto : QString::number(rate));
    sampleRate = Combo(rates, CONFS->arate == 0 ? kAuto : QString::number(CONFS->arate), "sampleRate");
    connect(sampleRate, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        CONFS->arate = Value(sampleRate, index).toInt();  // "Auto" reads as 0
        CONFS->Update(QStringLiteral("arate"), CONFS->arate);
    });
    form->addRow(tr("Sample Rate"), sampleRate);

    mono = Check(tr("Mono Audio"), CONFS->amono != 0, "amono", [](bool on) { CONFS->amono = on ? 1 : 0; }, "mono");
    amplify =
        Check(tr("Amplify Audio"), CONFS->aamp != 0, "aamp", [](bool on) { CONFS->aamp = on ? 1 : 0; }, "amplify");
}

void SSettings::BuildActions()
{
    resetButton = new QPushButton(tr("Reset Database"), content);
    resetButton->setObjectName(QStringLiteral("reset"));
    resetButton->setFlat(true);
    resetButton->setCursor(Qt::PointingHandCursor);
    connect(resetButton, &QPushButton::clicked, this, &SSettings::Reset);
    form->addRow(resetButton);
}

void SSettings::Language(const QString &name)
{
    // 1.-2. The catalogue in use stays until the next start.
    CONFS->Lang(name);
    (new WDialog(window()))
        ->Button(tr("Later"), nullptr)
        ->Button(tr("Restart"), [this] { Restart(); })
        ->Message(tr("Language Change Restart."), true);
}

void SSettings::Restart()
{
    // 3. Closing the window stops the lesson (its resume point and watched
    // spans are kept) and stores rate and volume; an exam attempt makes
    // the window refuse, and then no second instance may start.
    QWidget *top = window();
    top->close();
    if (top->isVisible())
        return;
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    QCoreApplication::quit();
}

void SSettings::From(const QString &text)
{
    // 1. Off: Till keeps its list and value on screen, dltill its value.
    if (text == kOff) {
        CONFS->dlfrom = -1;
        CONFS->Update(QStringLiteral("dlfrom"), -1);
        till->setEnabled(false);
        start = -1;
        emit WindowChanged(-1, CONFS->dltill);
        return;
    }

    // 2. The end follows the start and stays within the day; a stored end
    // past midnight (never offered) falls back to midnight.
    const int hour = text.toInt();
    CONFS->dlfrom = hour;
    CONFS->Update(QStringLiteral("dlfrom"), hour);
    till->setEnabled(true);
    const QSignalBlocker blocker(till);
    const int end = qBound(hour + 1, CONFS->dltill, kLastEndHour);
    till->clear();
    for (int each = hour + 1; each <= kLastEndHour; ++each)
        Add(till, QString::number(each));
    CONFS->DlTill(end);
    till->setCurrentIndex(till->findData(QString::number(end)));
    start = hour;
    emit WindowChanged(hour, end);
}

void SSettings::Till(const QString &text)
{
    bool number = false;
    const int hour = text.toInt(&number);
    if (!number)
        return;
    CONFS->DlTill(hour);
    emit WindowChanged(start, hour);
}

void SSettings::Reset()
{
    // "Reset DB" is not translated: the same caption in every language.
    (new WDialog(window()))
        ->Button(tr("Cancel"), nullptr)
        ->Button(QStringLiteral("Reset DB"), [] { Configs::Reset(); })
        ->Message(tr("Reset Database?"), true);
}
