// The settings page against a real library database and a real download
// queue with its page: what each control writes, the night window's rules
// and the queue's first window at start-up, the buffer slider, the language change with
// "Later" and "Restart", and the database reset. A restart is observed as
// the real detached process: this very executable, started again by the
// page, notices TST_SETTINGS_CHILD, reports what a new instance finds and
// waits to be ended.
#include "support/SignalProcess.h"
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/Wheel.h"

#include "base/Build.h"
#include "base/Configs.h"
#include "base/Database.h"
#include "base/GlRenderer.h"
#include "app/Main.h"
#include "player/MError.h"
#include "widgets/Desktop.h"
#include "widgets/WDialog.h"
#include "app/Win.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "widgets/BButton.h"
#include "library/SCourses.h"
#include "library/WSide.h"
#include "player/Session.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "settings/SSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <tuple>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr char kChildVariable[] = "TST_SETTINGS_CHILD";  // report file of a started instance

// The started instance: what a new start of the player would find (whether
// the database file was there, the stored language and the catalogue it
// gets), then it waits for the test to end it (a minute at most).
int Child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const bool existed = QFile::exists(Database::File());
    QString language, title;
    bool ltr = true;
    if (Database::Open()) {
        Database::Prepare();
        Main::LoadConfigs();
        QTranslator translator;
        Main::InstallCatalogue(translator, CONFS->plang);
        language = CONFS->plang;
        ltr = CONFS->ltr;
        title = QCoreApplication::translate("SSettings", "Settings");
    }
    QSaveFile report(QString::fromLocal8Bit(qgetenv(kChildVariable)));
    if (report.open(QIODevice::WriteOnly)) {
        report.write(QStringList({QString::number(getpid()), existed ? "db" : "no db", language,
                                  ltr ? "ltr" : "rtl", title})
                         .join('\n')
                         .toUtf8());
        report.commit();
    }
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
    return 0;
}

int Stored(const QString &key)
{
    QSqlQuery query;
    query.prepare("SELECT val FROM configs WHERE key=?");
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return -1000;
    return QString::fromLocal8Bit(query.value(0).toByteArray()).toInt();
}

QString StoredText(const QString &key)
{
    QSqlQuery query;
    query.prepare("SELECT val FROM configs WHERE key=?");
    query.addBindValue(key);
    return query.exec() && query.next() ? QString::fromLocal8Bit(query.value(0).toByteArray()) : QString();
}

void Store(const QString &key, const QString &value)
{
    CONFS->Update(key, value);
}

QStringList Entries(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

QStringList Hours(int first, int last)
{
    QStringList list;
    for (int hour = first; hour <= last; ++hour)
        list << QString::number(hour);
    return list;
}

// The one open message dialog, and its button with the given caption.
QPushButton *DialogButton(const QString &caption)
{
    for (QWidget *top : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<WDialog *>(top))
            if (dialog->isVisible())
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text() == caption)
                        return button;
    return nullptr;
}

// A named part of a page; fails the test when there is none.
template <class T> T *Get(const QObject *page, const char *name)
{
    T *part = page->findChild<T *>(QString::fromLatin1(name));
    if (!part)
        qFatal("no part named %s", name);
    return part;
}

bool Running(pid_t pid)
{
    QFile status(QString("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 2 && fields[2] != "Z";
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QString reportPath;
    QList<pid_t> started;

    // The pages as start-up builds them: the queue and its list first,
    // then the settings, whose window requests go to the queue; then the
    // queue is told the stored window.
    struct Page
    {
        DownloadQueue queue{kBuild};
        SDownloads list{QString()};
        SSettings page;
        QSignalSpy requests{&page, &SSettings::WindowChanged};
        Page()
        {
            // As the window wires them (the parts of the list these tests look at).
            QObject::connect(&queue, &DownloadQueue::Switched, &list, &SDownloads::Switch);
            QObject::connect(&queue, &DownloadQueue::StateChanged, &list, &SDownloads::State);
            QObject::connect(&page, &SSettings::WindowChanged, &queue, &DownloadQueue::Set);
            queue.Load();
            page.Announce();
        }
        // The last window the page asked for.
        QList<QVariant> Asked() const { return requests.isEmpty() ? QList<QVariant>() : requests.last(); }
    };

    // Runs the event loop until the code under test quits the application
    // (true) or 20 s pass (false); trigger runs once the loop is up.
    bool QuitsAfter(const std::function<void()> &trigger)
    {
        QTimer::singleShot(0, trigger);
        QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
        return QCoreApplication::exec() == 0;
    }

    // The report of the instance the page started, once written.
    QStringList Report()
    {
        QFile file(reportPath);
        if (!QTest::qWaitFor([&] { return file.exists(); }, 20000))
            return {};
        file.open(QIODevice::ReadOnly);
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        if (!lines.isEmpty())
            started << pid_t(lines[0].toInt());
        return lines;
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        CONFS->ltr = true;
        reportPath = QDir(data->home()).filePath("started.txt");
        qputenv(kChildVariable, reportPath.toLocal8Bit());
    }

    void cleanup()
    {
        // Every instance a test started is ended here, also after a failure.
        for (pid_t pid : qAsConst(started)) {
            SignalProcess(pid, SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!Running(pid), 10000);
        }
        started.clear();
        qunsetenv(kChildVariable);
        TestDb::Stop();
        delete data;
    }

    void controlsShowTheStoredRecord()
    {
        Store("pcont", "0");
        Store("ppause", "1");
        Store("vquality", "2");
        Store("pcache", "7");
        Store("asample", "Int16");
        Store("arate", "22050");
        Store("adevice", "A Device That Went Away");
        Store("plang", "Farsi");
        CONFS->Load();
        Page p;
        QCOMPARE(Get<QComboBox>(&p.page, "language")->currentText(), QString("Farsi"));
        QVERIFY(!Get<QCheckBox>(&p.page, "resume")->isChecked());
        QVERIFY(Get<QCheckBox>(&p.page, "focusPause")->isChecked());
        QVERIFY(Get<QRadioButton>(&p.page, "quality2")->isChecked());
        QVERIFY(!Get<QRadioButton>(&p.page, "quality1")->isChecked());
        QCOMPARE(Get<WSlider>(&p.page, "buffer")->value(), 7);
        QCOMPARE(Get<QLabel>(&p.page, "bufferLabel")->text(), QString("Buffer 7MB"));
        QCOMPARE(Get<QComboBox>(&p.page, "sampleType")->currentText(), QString("Int16"));
        QCOMPARE(Get<QComboBox>(&p.page, "sampleRate")->currentText(), QString("22050"));
        // A device no longer offered: the first entry, the record kept.
        QCOMPARE(Get<QComboBox>(&p.page, "device")->currentText(), QString("Default Output Device"));
        QCOMPARE(StoredText("adevice"), QString("A Device That Went Away"));
        QCOMPARE(CONFS->adevice, QString("A Device That Went Away"));
        // The offered lists, and the languages of this build.
        QCOMPARE(Entries(Get<QComboBox>(&p.page, "language")), QString(TP_LANGUAGES).split('&'));
        QCOMPARE(Entries(Get<QComboBox>(&p.page, "sampleType")), QStringList({"Auto", "Float", "Int16", "Int32", "UInt8"}));
        QCOMPARE(Entries(Get<QComboBox>(&p.page, "sampleRate")), QStringList({"Auto", "48000", "44100", "32000", "24000", "22050",
                                                          "16000", "12000", "11025", "8000"}));
        QCOMPARE(Get<QComboBox>(&p.page, "device")->itemText(0), QString("Default Output Device"));
        QCOMPARE(Get<QComboBox>(&p.page, "from")->layoutDirection(), Qt::LeftToRight);
    }

    void checkBoxesWriteTheirKey_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : {"pcont", "ppause", "pnext", "vlow", "vgpu", "amono", "aamp"})
            QTest::newRow(key) << key;
    }

    void checkBoxesWriteTheirKey()
    {
        QFETCH(QString, key);
        Page p;
        QCheckBox *box = key == "pcont" ? Get<QCheckBox>(&p.page, "resume") : key == "ppause" ? Get<QCheckBox>(&p.page, "focusPause")
                       : key == "pnext" ? Get<QCheckBox>(&p.page, "playNext")
                       : key == "vlow"  ? Get<QCheckBox>(&p.page, "lowFiles") : key == "vgpu"   ? Get<QCheckBox>(&p.page, "gpu")
                       : key == "amono" ? Get<QCheckBox>(&p.page, "mono") : Get<QCheckBox>(&p.page, "amplify");
        auto field = [&key] {
            return key == "pcont" ? int(CONFS->pcont) : key == "ppause" ? int(CONFS->ppause)
                 : key == "pnext" ? int(CONFS->pnext)
                 : key == "vlow"  ? int(CONFS->vlow) : key == "vgpu"   ? int(CONFS->vgpu)
                 : key == "amono" ? CONFS->amono : CONFS->aamp;
        };
        const int before = box->isChecked() ? 1 : 0;
        box->click();
        QCOMPARE(Stored(key), 1 - before);
        QCOMPARE(field(), 1 - before);
        box->click();
        QCOMPARE(Stored(key), before);
        QCOMPARE(field(), before);
    }

    void softwareRenderers_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("swrast") << "Mesa DRI swrast" << true;
        QTest::newRow("classic") << "Software Rasterizer" << true;
        QTest::newRow("intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        QTest::newRow("amd") << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)" << false;
        QTest::newRow("nvidia") << "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2" << false;
        QTest::newRow("none") << "" << false;
    }

    void softwareRenderers()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(GlRenderer::Software(renderer), software);
    }

    void theGpuSettingSaysWhenTheRendererIsSoftware()
    {
        // The X server of the tests draws with Mesa's llvmpipe: the page,
        // once shown, says so under the GPU setting, which stays off. The
        // renderer is asked of a child (this executable, see main).
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display with OpenGL");
        Page p;
        QLabel *hint = Get<QLabel>(&p.page, "gpuHint");
        QVERIFY(!hint->isVisibleTo(&p.page));
        QVERIFY(hint->text().contains("No GPU driver found: the picture is drawn in software"));
        QVERIFY(!p.page.findChild<GlRenderer *>());  // nothing is asked before the page is shown
        p.page.show();
        auto *renderer = p.page.findChild<GlRenderer *>();
        QVERIFY(renderer);
        QSignalSpy answered(renderer, &GlRenderer::Known);
        QVERIFY(answered.wait(GlRenderer::kTimeoutMs + 2000));
        QVERIFY2(GlRenderer::Software(answered.first().first().toString()),
                 qPrintable(answered.first().first().toString()));
        QVERIFY(hint->isVisible());
        QVERIFY(!Get<QCheckBox>(&p.page, "gpu")->isChecked());
        QVERIFY(!CONFS->vgpu);

        // A page shown later gets the kept answer without a second child.
        Page again;
        again.page.show();
        QVERIFY(!again.page.findChild<QProcess *>());
        QTRY_VERIFY(Get<QLabel>(&again.page, "gpuHint")->isVisible());
    }

    void aWheelOverTheControlsScrollsThePage()
    {
        // Turned over a combo box or the buffer slider that the user has
        // not clicked, the wheel scrolls the page and changes no setting.
        Page p;
        p.page.resize(350, 300);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        QScrollBar *bar = p.page.Scroll()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        auto *combo = Get<QComboBox>(&p.page, "sampleRate");
        auto *buffer = Get<WSlider>(&p.page, "buffer");
        const int index = combo->currentIndex();
        const int megabytes = buffer->value();
        const int stored = Stored("pcache");
        for (QWidget *control : {static_cast<QWidget *>(combo), static_cast<QWidget *>(buffer)}) {
            p.page.Scroll()->ensureWidgetVisible(control);
            const int before = bar->value();
            const int notch = before == bar->maximum() ? 1 : -1;  // a way the page can go
            QWidget *under = Wheel::Turn(&p.page, control->mapTo(&p.page, control->rect().center()), notch);
            QVERIFY2(under == control || control->isAncestorOf(under), control->objectName().toLatin1());
            QVERIFY2(bar->value() != before, control->objectName().toLatin1());
        }
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(buffer->value(), megabytes);
        QCOMPARE(Stored("pcache"), stored);

        // A combo box the user clicked takes the turn.
        QApplication::setActiveWindow(&p.page);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        p.page.Scroll()->ensureWidgetVisible(combo);
        const int before = bar->value();
        Wheel::Turn(&p.page, combo->mapTo(&p.page, combo->rect().center()), index > 0 ? 1 : -1);
        QVERIFY(combo->currentIndex() != index);
        QCOMPARE(bar->value(), before);
    }

    void helpThatNothingOpensSaysWhere()
    {
        Page p;
        p.page.resize(350, 300);
        p.page.show();
        QList<QUrl> asked;
        Desktop::SetOpener([&asked](const QUrl &url) {
            asked << url;
            return false;  // no browser on this desktop
        });
        Get<BButton>(&p.page, "help")->click();
        Desktop::SetOpener(nullptr);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].toString().endsWith("/player/help/setting"));
        auto *notice = p.page.findChild<WDialog *>();
        QVERIFY(notice);
        QVERIFY(static_cast<QLabel *>(notice->Body())->text().contains(asked[0].toString()));
    }

    // In Farsi the values the page compares as text ("Off", "Auto",
    // "Default Output Device") show translated labels; what is stored and
    // compared stays the value itself.
    void storedValuesKeepTheirTextInFarsi()
    {
        QTranslator farsi;
        QVERIFY(Main::InstallCatalogue(farsi, "Farsi"));
        auto restore = qScopeGuard([&farsi] { QCoreApplication::removeTranslator(&farsi); });
        Store("adevice", "A Device That Went Away");
        CONFS->Load();
        Page p;
        auto *from = Get<QComboBox>(&p.page, "from");
        auto *till = Get<QComboBox>(&p.page, "till");
        auto *device = Get<QComboBox>(&p.page, "device");
        auto *sampleType = Get<QComboBox>(&p.page, "sampleType");
        auto *sampleRate = Get<QComboBox>(&p.page, "sampleRate");
        const QString off = QString::fromUtf8("خاموش");
        const QString automatic = QString::fromUtf8("خودکار");
        for (auto [combo, label, value] : {std::make_tuple(from, off, QString("Off")), std::make_tuple(till, off, QString("Off")),
                                           std::make_tuple(sampleType, automatic, QString("Auto")),
                                           std::make_tuple(sampleRate, automatic, QString("Auto")),
                                           std::make_tuple(device, QString::fromUtf8("دستگاه خروجی پیش‌فرض"),
                                                           QString("Default Output Device"))}) {
            QCOMPARE(combo->itemText(0), label);
            QCOMPARE(combo->itemData(0).toString(), value);
            QCOMPARE(combo->currentIndex(), 0);
        }
        // A device no longer offered shows the default and keeps its name.
        QCOMPARE(CONFS->adevice, QString("A Device That Went Away"));

        sampleType->setCurrentIndex(sampleType->findData("Int16"));
        sampleType->setCurrentIndex(0);
        QCOMPARE(StoredText("asample"), QString("Auto"));
        QCOMPARE(CONFS->asample, QString("Auto"));
        sampleRate->setCurrentIndex(sampleRate->findData("44100"));
        QCOMPARE(Stored("arate"), 44100);
        sampleRate->setCurrentIndex(0);
        QCOMPARE(Stored("arate"), 0);
        from->setCurrentIndex(from->findData("22"));
        QCOMPARE(Stored("dlfrom"), 22);
        QCOMPARE(p.Asked(), (QList<QVariant>{22, 23}));
        from->setCurrentIndex(0);
        QCOMPARE(Stored("dlfrom"), -1);
        QCOMPARE(p.Asked(), (QList<QVariant>{-1, 23}));
        QVERIFY(!till->isEnabled());
        if (device->count() > 1) {
            device->setCurrentIndex(1);
            device->setCurrentIndex(0);
            QCOMPARE(StoredText("adevice"), QString("Default Output Device"));
            QCOMPARE(CONFS->adevice, QString("Default Output Device"));
        }
        // Restarted in Farsi, the page finds the stored values again.
        CONFS->Load();
        Page again;
        QCOMPARE(Get<QComboBox>(&again.page, "sampleType")->currentText(), automatic);
        QCOMPARE(Get<QComboBox>(&again.page, "from")->currentText(), off);
    }

    // In the side panel's width, with the player's fonts and style sheet,
    // no quality name is cut off at its button's right edge (in every
    // language of the build).
    void qualityNamesAreNotCut()
    {
        for (const char *font : {":/font/fn.ttf", ":/font/fb.ttf"})
            QFontDatabase::addApplicationFont(font);
        qApp->setStyleSheet(Main::StyleSheet());
        auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        const QStringList languages = QString::fromLatin1(kLanguages).split('&');
        for (const QString &language : languages) {
            QTranslator catalogue;
            QVERIFY(Main::InstallCatalogue(catalogue, language));
            Page p;
            p.page.resize(350, 600);
            p.page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p.page));
            for (const char *name : {"quality1", "quality2", "quality3"}) {
                auto *radio = Get<QRadioButton>(&p.page, name);
                const QImage image = radio->grab().toImage();
                const QRgb background = image.pixel(image.width() - 1, 0);
                for (int y = 0; y < image.height(); ++y)
                    QVERIFY2(image.pixel(image.width() - 1, y) == background,
                             qPrintable(language + ": " + radio->text()));
            }
            QCoreApplication::removeTranslator(&catalogue);
        }
    }

    void qualityRadiosAndCombos()
    {
        Page p;
        Get<QRadioButton>(&p.page, "quality3")->click();
        QCOMPARE(Stored("vquality"), 3);
        QCOMPARE(CONFS->vquality, 3);
        Get<QComboBox>(&p.page, "sampleType")->setCurrentText("Float");
        QCOMPARE(StoredText("asample"), QString("Float"));
        QCOMPARE(CONFS->asample, QString("Float"));
    }

    void sampleRate_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("stored");
        QTest::newRow("44100 writes 44100") << "44100" << 44100;
        QTest::newRow("Auto writes 0") << "Auto" << 0;
    }

    void sampleRate()
    {
        QFETCH(QString, choice);
        QFETCH(int, stored);
        Store("arate", "8000");
        CONFS->Load();
        Page p;
        Get<QComboBox>(&p.page, "sampleRate")->setCurrentText(choice);
        QCOMPARE(Stored("arate"), stored);
        QCOMPARE(CONFS->arate, stored);
    }

    void bufferWritesOnceOnRelease()
    {
        // Every write of pcache is counted by the database itself.
        QSqlQuery sql;
        QVERIFY(sql.exec("CREATE TABLE writes (key TEXT)"));
        QVERIFY(sql.exec("CREATE TRIGGER counted AFTER INSERT ON configs BEGIN "
                         "INSERT INTO writes VALUES (NEW.key); END"));
        Page p;
        WSlider *slider = Get<WSlider>(&p.page, "buffer");
        QCOMPARE(slider->value(), 2);
        slider->setSliderDown(true);  // the handle is held
        for (int mb = 3; mb <= 10; ++mb) {
            slider->setSliderPosition(mb);
            QCOMPARE(Get<QLabel>(&p.page, "bufferLabel")->text(), QString("Buffer %1MB").arg(mb));
        }
        QCOMPARE(TestDb::Count("SELECT * FROM writes WHERE key='pcache'"), 0);
        QCOMPARE(CONFS->pcache, 2);
        slider->setSliderDown(false);  // let go
        QCOMPARE(TestDb::Count("SELECT * FROM writes WHERE key='pcache'"), 1);
        QCOMPARE(Stored("pcache"), 10);
        QCOMPARE(CONFS->pcache, 10);
    }

    void nightWindow_data()
    {
        QTest::addColumn<int>("dltill");     // stored before the choice
        QTest::addColumn<QString>("choice"); // From
        QTest::addColumn<int>("till");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("From 22 with dltill 6 moves Till to 23") << 6 << "22" << 23 << QStringList({"23", "24"});
        QTest::newRow("From 3 with dltill 6 keeps 6") << 6 << "3" << 6 << Hours(4, 24);
        QTest::newRow("From 0 with dltill 0 ends at 1") << 0 << "0" << 1 << Hours(1, 24);
        QTest::newRow("a stored end past midnight ends at 24") << 30 << "5" << 24 << Hours(6, 24);
    }

    void nightWindow()
    {
        QFETCH(int, dltill);
        QFETCH(QString, choice);
        QFETCH(int, till);
        QFETCH(QStringList, offered);
        Store("dltill", QString::number(dltill));
        CONFS->Load();
        Page p;
        QVERIFY(!Get<QComboBox>(&p.page, "till")->isEnabled());
        Get<QComboBox>(&p.page, "from")->setCurrentText(choice);
        QVERIFY(Get<QComboBox>(&p.page, "till")->isEnabled());
        QCOMPARE(Entries(Get<QComboBox>(&p.page, "till")), offered);
        QCOMPARE(Get<QComboBox>(&p.page, "till")->currentText(), QString::number(till));
        QCOMPARE(Stored("dlfrom"), choice.toInt());
        QCOMPARE(Stored("dltill"), till);
        QCOMPARE(CONFS->dltill, till);
        // The queue runs its schedule for that window.
        QCOMPARE(p.Asked(), QList<QVariant>({choice.toInt(), till}));
        QCOMPARE(p.queue.From(), choice.toInt());
        QCOMPARE(p.queue.Till(), till);
        QVERIFY(p.queue.Timer().isActive());
        QVERIFY(Get<QWidget>(&p.list, "pause")->isVisibleTo(&p.list));
        QVERIFY(!Get<QWidget>(&p.list, "offNotice")->isVisibleTo(&p.list));

        // A new end hour goes to the record and the queue, with the same start.
        Get<QComboBox>(&p.page, "till")->setCurrentText("24");
        QCOMPARE(Stored("dltill"), 24);
        QCOMPARE(p.Asked(), QList<QVariant>({choice.toInt(), 24}));
        QCOMPARE(p.queue.From(), choice.toInt());
        QCOMPARE(p.queue.Till(), 24);
    }

    void fromOffStopsTheQueue()
    {
        Store("dlfrom", "3");
        Store("dltill", "6");
        CONFS->Load();
        Page p;
        QCOMPARE(Get<QComboBox>(&p.page, "from")->currentText(), QString("3"));
        QCOMPARE(p.requests.size(), 1);  // the stored window, once
        QCOMPARE(p.Asked(), QList<QVariant>({3, 6}));
        QVERIFY(p.queue.Timer().isActive());

        Get<QComboBox>(&p.page, "from")->setCurrentText("Off");
        QVERIFY(!Get<QComboBox>(&p.page, "till")->isEnabled());
        QCOMPARE(Entries(Get<QComboBox>(&p.page, "till")), Hours(4, 24));  // kept on screen
        QCOMPARE(Get<QComboBox>(&p.page, "till")->currentText(), QString("6"));
        QCOMPARE(Stored("dlfrom"), -1);
        QCOMPARE(Stored("dltill"), 6);  // unchanged
        QCOMPARE(p.Asked(), QList<QVariant>({-1, 6}));
        QCOMPARE(p.queue.From(), -1);
        QVERIFY(!p.queue.Timer().isActive());
        QVERIFY(!p.queue.InWindow());
        QVERIFY(!Get<QWidget>(&p.list, "pause")->isVisibleTo(&p.list));
        QVERIFY(Get<QWidget>(&p.list, "offNotice")->isVisibleTo(&p.list));
        // The page now holds Off as its start hour.
        p.page.Announce();
        QCOMPARE(p.Asked(), QList<QVariant>({-1, 6}));
    }

    void storedWindowAtStartUp_data()
    {
        QTest::addColumn<QString>("dlfrom");
        QTest::addColumn<QString>("dltill");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("till");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("21 to 23") << "21" << "23" << "21" << "23" << true;
        QTest::newRow("Off") << "-1" << "6" << "Off" << "Off" << false;
        QTest::newRow("a start hour never offered is Off") << "30" << "31" << "Off" << "Off" << false;
    }

    // Through the real window: the settings page gives the queue its
    // stored window as start-up builds the side panel.
    void storedWindowAtStartUp()
    {
        QFETCH(QString, dlfrom);
        QFETCH(QString, dltill);
        QFETCH(QString, from);
        QFETCH(QString, till);
        QFETCH(bool, scheduled);
        Store("dlfrom", dlfrom);
        Store("dltill", dltill);
        CONFS->Load();
        auto *win = new Win();
        auto *page = qobject_cast<SSettings *>(win->findChild<SSettings *>());
        auto *list = qobject_cast<SDownloads *>(win->findChild<SDownloads *>());
        auto *queue = win->findChild<DownloadQueue *>();
        QVERIFY(page && list && queue);
        QCOMPARE(Get<QComboBox>(page, "from")->currentText(), from);
        QCOMPARE(Get<QComboBox>(page, "till")->currentText(), till);
        QCOMPARE(Get<QComboBox>(page, "till")->isEnabled(), scheduled);
        if (scheduled)
            QCOMPARE(Entries(Get<QComboBox>(page, "till")), Hours(22, 24));
        QCOMPARE(queue->Timer().isActive(), scheduled);
        QCOMPARE(queue->From(), scheduled ? from.toInt() : -1);
        QCOMPARE(Get<QWidget>(list, "offNotice")->isVisibleTo(list), !scheduled);
        // Nothing was written by building the page.
        QCOMPARE(StoredText("dlfrom"), dlfrom);
        QCOMPARE(StoredText("dltill"), dltill);
        delete win;
    }

    void settingsButtonShowsThePage()
    {
        auto *win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        WSide *side = win->Side();
        WMain *screen = win->Screen();
        screen->ErrorLayer()->Show(11, 5, QString());
        QVERIFY(screen->ErrorLayer()->isVisible());
        // The library is empty: its notice carries the list's buttons.
        auto *button = side->findChild<BButton *>();
        for (BButton *each : side->findChildren<BButton *>())
            if (each->toolTip() == "Settings" && each->isVisible())
                button = each;
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(win->findChild<SSettings *>()->isVisible());
        QVERIFY(!screen->ErrorLayer()->isVisible());
        QVERIFY(!win->findChild<SDownloads *>()->isVisible());
        QVERIFY(!side->CourseList()->isVisible());
        QVERIFY(!side->EmptyNotice()->isVisible());
        // And from the course list itself.
        side->Show(side->CourseList());
        QTest::mouseClick(side->CourseList()->findChild<QPushButton *>("settings"), Qt::LeftButton);
        QVERIFY(win->findChild<SSettings *>()->isVisible());
        QVERIFY(!side->CourseList()->isVisible());

        auto *page = win->findChild<SSettings *>();
        QTest::mouseClick(page->BackButton(), Qt::LeftButton);
        QVERIFY(!page->isVisible());
        QVERIFY(side->EmptyNotice()->isVisible());
        delete win;
    }

    void laterKeepsTheLanguageUntilTheNextStart()
    {
        CONFS->Lang("English");
        QTranslator english;
        QVERIFY(Main::InstallCatalogue(english, "English"));
        QWidget top;
        Page p;
        p.page.setParent(&top);
        top.show();
        p.page.show();
        Get<QComboBox>(&p.page, "language")->setCurrentText("Farsi");
        QCOMPARE(StoredText("plang"), QString("Farsi"));
        QTRY_VERIFY(DialogButton("Later"));
        QTest::mouseClick(DialogButton("Later"), Qt::LeftButton);
        QTRY_VERIFY(!DialogButton("Later"));
        // This run stays English and goes on; no other instance starts.
        QVERIFY(top.isVisible());
        QVERIFY(CONFS->ltr);
        QCOMPARE(p.page.Title()->text(), QString("Settings"));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(reportPath));
        QCoreApplication::removeTranslator(&english);

        // The next start reads the new language.
        CONFS->Load();
        QTranslator next;
        QVERIFY(Main::InstallCatalogue(next, CONFS->plang));
        QVERIFY(!CONFS->ltr);
        QCOMPARE(QCoreApplication::translate("SSettings", "Settings"), QString::fromUtf8("تنظیمات"));
        QCoreApplication::removeTranslator(&next);
    }

    void restartStartsANewInstance_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        // The languages this build offers, each but English.
        const QMap<QString, QString> titles{{"Farsi", QString::fromUtf8("تنظیمات")},
                                            {"Kurdi", QString::fromUtf8("ڕێکخستنەکان")},
                                            {"Arabic", QString::fromUtf8("الإعدادات")}};
        for (const QString &name : QString(TP_LANGUAGES).split('&'))
            if (titles.contains(name))
                QTest::newRow(qPrintable(name)) << name << titles[name];
    }

    // Through the real window, whose close stores rate and volume.
    void restartStartsANewInstance()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        CONFS->Lang("English");
        auto *win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        CONFS->pgain = 73;
        auto *page = win->findChild<SSettings *>();
        win->Side()->Setting();
        Get<QComboBox>(page, "language")->setCurrentText(language);
        QTRY_VERIFY(DialogButton("Restart"));
        QVERIFY(QuitsAfter([] { QTest::mouseClick(DialogButton("Restart"), Qt::LeftButton); }));
        QVERIFY(!win->isVisible());
        QCOMPARE(Stored("pgain"), 73);

        const QStringList report = Report();
        QCOMPARE(report.size(), 5);
        const pid_t pid = report[0].toInt();
        QVERIFY(pid != getpid());
        QVERIFY(Running(pid));
        QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath(),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
        QCOMPARE(report.mid(1), QStringList({"db", language, "rtl", title}));

        win->Playback()->Engine()->Stop();
        QTRY_COMPARE(win->Playback()->Engine()->pendingStarts.load(), 0);
        delete win;
    }

    void resetThenCancelChangesNothing()
    {
        Store("pcache", "9");
        QSqlQuery sql;
        QVERIFY(sql.exec("INSERT INTO courses (lid, cid, path) VALUES (x'01', x'02', '/nowhere')"));
        QWidget top;
        Page p;
        p.page.setParent(&top);
        top.show();
        p.page.show();
        Get<QPushButton>(&p.page, "reset")->click();  // the button sits below the scrolled part
        QTRY_VERIFY(DialogButton("Cancel"));
        QVERIFY(DialogButton("Reset DB"));
        QTest::mouseClick(DialogButton("Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!DialogButton("Reset DB"));
        QVERIFY(QFile::exists(Database::File()));
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);
        QCOMPARE(Stored("pcache"), 9);
        QVERIFY(top.isVisible());
        QTest::qWait(300);
        QVERIFY(!QFile::exists(reportPath));
    }

    void resetDeletesTheDatabaseAndKeepsCourseFiles()
    {
        QTemporaryDir storage;
        QFile lesson(storage.filePath("aaaaaaaaaaaaaaaaaaaaaaaa.orvi"));
        QVERIFY(lesson.open(QIODevice::WriteOnly));
        lesson.write("lesson bytes");
        lesson.close();
        QVERIFY(QDir(storage.path()).mkdir("data"));
        QSqlQuery sql;
        sql.prepare("INSERT INTO courses (lid, cid, path) VALUES (x'01', x'02', ?)");
        sql.addBindValue(storage.path());
        QVERIFY(sql.exec());
        Page p;
        p.page.show();
        Get<QPushButton>(&p.page, "reset")->click();  // the button sits below the scrolled part
        QTRY_VERIFY(DialogButton("Reset DB"));
        QVERIFY(QuitsAfter([] { QTest::mouseClick(DialogButton("Reset DB"), Qt::LeftButton); }));

        // The new instance found no database; the course files stay.
        const QStringList report = Report();
        QCOMPARE(report.size(), 5);
        QVERIFY(Running(report[0].toInt()));
        QCOMPARE(report[1], QString("no db"));
        QCOMPARE(report[2], QString());  // it asks for the language again
        QVERIFY(QFile::exists(lesson.fileName()));
        QCOMPARE(QFileInfo(lesson.fileName()).size(), qint64(12));
        QVERIFY(QDir(storage.filePath("data")).exists());
    }
};

int main(int argc, char **argv)
{
    // The settings page asks the renderer of this executable, as the player
    // asks of itself.
    if (argc == 2 && qstrcmp(argv[1], GlRenderer::kOption) == 0)
        return GlRenderer::Answer(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable))
        return Child(argc, argv);
    QApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
