// A library at scale, for bench/library.sh:
//
//   library_bench make FOLDER [N]  writes N (default 300) course packages
//                                  into FOLDER, the first of 5,000 lessons
//                                  (50 segments of 100 items), and adds
//                                  them to the library of $HOME the way
//                                  "Add Course" does
//   library_bench run              starts the player on that library in the
//                                  real window and prints one JSON line
//
// "run" starts the window as start-up does (fonts, style sheet, catalogue,
// Main::Boot) against the test course service on loopback, then times, each
// up to the moment the event loop is idle again (nothing but the probe's
// zero-timer ticks delivered for three ticks in a row after the work's
// condition held), with the GUI thread's processor time beside:
//  - start-up to the shown course list, and the list rebuilt alone (as the
//    course page's back button does);
//  - a click on the big course until its page is built and shown, with the
//    resident memory before, after and at its peak (sampled every 2 ms);
//  - a click on a segment head of that page, a search over the whole page,
//    and the search closed again.
#include "TestCourseService.h"
#include "TestServer.h"

#include "base/Configs.h"
#include "base/Database.h"
#include "app/Main.h"
#include "app/Win.h"
#include "library/CourseImport.h"
#include "library/CourseOpening.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "library/WSegHead.h"
#include "library/WSegment.h"
#include "library/WSide.h"
#include "player/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include <time.h>

namespace {

constexpr int kCourses = 300;         // courses in the library
constexpr int kSegments = 50;         // segments of the big course
constexpr int kPerSegment = 100;      // items per segment
constexpr int kWaitMs = 60000;        // ms before a step counts as hung
const QByteArray kLid = QByteArray::fromHex("1b0000000000000000000001");
const QString kBigName = QStringLiteral("Complete Engineering Library");

QString Hex(int kind, int course, int item)
{
    return QStringLiteral("%1%2%3").arg(kind, 4, 16, QLatin1Char('0')).arg(course, 8, 16, QLatin1Char('0'))
        .arg(item, 12, 16, QLatin1Char('0'));
}

bool Write(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

bool Picture(const QString &file, QRgb colour)
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(file, "PNG");
}

// A descriptor entry of each kind, with what real courses carry: chapters,
// descriptions on some, pictures, exam questions.
QJsonObject Item(const QString &type, const QString &id, const QString &name, int n)
{
    QJsonObject entry{{"type", type}, {"stat", 1}, {"name", name}, {"_id", id}};
    if (n % 3 == 0)
        entry.insert("desc", QStringLiteral("<p>What this part covers: <b>%1</b>, worked through step by step, "
                                            "with <a href='https://example.org/notes/%2'>notes</a>.</p>")
                                 .arg(name)
                                 .arg(n));
    if (type == "vid" || type == "aud") {
        entry.insert("time", 180000 + (n * 7919) % 2400000);
        entry.insert("size", QJsonArray{40000000 + n, n % 2 ? 0 : 12000000 + n});
        entry.insert("cdn", QJsonArray{3, 1});
        QJsonArray chapters;
        for (int c = 0; c < 4; ++c)
            chapters.append(QJsonObject{{"name", QStringLiteral("Part %1").arg(c + 1)}, {"time", c * 90}});
        entry.insert("items", chapters);
        if (type == "aud")
            entry.insert("img", "cover.png");
    } else if (type == "txt" || type == "dls") {
        entry.insert("time", 3 + n % 12);
        QString body = QStringLiteral("<h2>%1</h2>").arg(name);
        for (int p = 0; p < 6; ++p)
            body += QStringLiteral("<p>Paragraph %1 of the reading, with a figure below.</p><img src=\"/img/figure.png\">")
                        .arg(p + 1);
        if (type == "dls")
            body += QStringLiteral("<p><a href='https://example.org/files/%1.zip'>Exercise files</a></p>").arg(n);
        entry.insert("text", body);
        entry.insert("imgs", QJsonArray{"figure.png"});
    } else if (type == "exm") {
        QJsonArray questions;
        for (int q = 0; q < 10; ++q)
            questions.append(QJsonObject{{"_id", Hex(0xe0, n, q)},
                                         {"name", QStringLiteral("Question %1 of %2").arg(q + 1).arg(name)},
                                         {"opts", QJsonArray{"Yes", "No", "Sometimes", "Never"}}});
        entry.insert("items", questions);
        entry.insert("exam", QJsonObject{{"time", 20}, {"mark", 60}, {"wait", 30}, {"preq", 1}, {"online", 0}});
    }
    return entry;
}

// The big course: 50 segments of 100 items, mostly video lessons, with
// audio lessons, reading pages, file pages and a gating exam closing every
// fifth segment.
QJsonArray BigDescriptor(int course)
{
    QJsonArray data;
    int n = 0;
    for (int s = 0; s < kSegments; ++s) {
        QJsonObject seg{{"type", "seg"}, {"stat", 1}, {"name", QStringLiteral("Module %1: Topics %2").arg(s + 1).arg(s * 3 + 1)}};
        if (s % 2 == 0)
            seg.insert("desc", QStringLiteral("<p>Module %1 brings the <i>foundations</i> together.</p>").arg(s + 1));
        data.append(seg);
        for (int i = 0; i < kPerSegment; ++i, ++n) {
            QString type = "vid";
            if (i == kPerSegment - 1 && s % 5 == 4)
                type = "exm";
            else if (i % 10 == 3)
                type = "aud";
            else if (i % 10 == 6)
                type = "txt";
            else if (i % 25 == 9)
                type = "dls";
            const QString name = type == "exm" ? QStringLiteral("Checkpoint %1").arg(s / 5 + 1)
                                               : QStringLiteral("Lesson %1 - %2").arg(n + 1).arg(
                                                     i % 2 ? "Working with the tools" : "Concepts and practice");
            data.append(Item(type, Hex(0xa0, course, n), name, n));
        }
    }
    return data;
}

// An ordinary course of the library: a few segments of a dozen lessons.
QJsonArray SmallDescriptor(int course)
{
    QJsonArray data;
    int n = 0;
    for (int s = 0; s < 3; ++s) {
        data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", QStringLiteral("Week %1").arg(s + 1)}});
        for (int i = 0; i < 12; ++i, ++n)
            data.append(Item(i % 6 == 5 ? "txt" : "vid", Hex(0xb0, course, n), QStringLiteral("Lesson %1").arg(n + 1), n));
    }
    return data;
}

QJsonObject Info(int course)
{
    const bool farsi = course % 4 == 1;
    const QString name = course == 0 ? kBigName
                         : farsi     ? QStringLiteral("دوره شماره %1 برنامه‌نویسی").arg(course)
                                     : QStringLiteral("Course %1: Data and Design").arg(course);
    const QString desc = farsi ? QStringLiteral("<p>آموزش گام به گام مفاهیم پایه و <b>تمرین‌های عملی</b> برای همه.</p>")
                               : QStringLiteral("<p>A practical course in <b>%1 parts</b>: from the first steps to "
                                                "projects of your own, with exercises and reading.</p>")
                                     .arg(course % 9 + 3);
    return QJsonObject{{"name", name}, {"desc", desc}, {"img", "course.png"}};
}

int Make(const QString &folder, int courses)
{
    QDir root(folder);
    if (!root.mkpath(".")) {
        std::fprintf(stderr, "library_bench: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    Main::LoadConfigs();
    CONFS->Lang(QStringLiteral("English"));
    for (int c = 0; c < courses; ++c) {
        const QString dir = root.absoluteFilePath(QStringLiteral("course-%1").arg(c));
        QDir(dir).mkpath("data");
        const QJsonObject package{{"lid", QString(kLid.toHex())},
                                  {"cid", Hex(0xc0, c, 0)},
                                  {"info", Info(c)},
                                  {"data", c == 0 ? BigDescriptor(c) : SmallDescriptor(c)},
                                  {"sync", 1}};
        // Pictures are in the image store already, as after a first opening.
        if (!Write(dir + "/course.json", QJsonDocument(package).toJson(QJsonDocument::Compact)) ||
            !Picture(dir + "/data/course.png", qRgb(40 + c % 200, 80, 120)) ||
            !Picture(dir + "/data/cover.png", qRgb(200, 120, 40)) || !Picture(dir + "/data/figure.png", qRgb(90, 90, 90))) {
            std::fprintf(stderr, "library_bench: cannot write %s\n", qPrintable(dir));
            return 1;
        }
        const QString error = CourseImport::Add(dir);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "library_bench: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}

// Resident memory of this process in bytes, and its highest value seen by a
// sampling thread since Reset.
class Memory
{
public:
    Memory()
        : sampler([this] {
              while (!stop) {
                  const qint64 now = Rss();
                  qint64 seen = peak;
                  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~Memory()
    {
        stop = true;
        sampler.join();
    }
    static qint64 Rss()
    {
        QFile statm("/proc/self/statm");
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
    }
    void Reset() { peak = Rss(); }
    qint64 Peak() const { return peak; }

private:
    std::atomic<bool> stop{false};  // set by the GUI thread to end the sampler
    std::atomic<qint64> peak{0};    // written by the sampler, reset by the GUI thread
    std::thread sampler;
};

// Counts every event delivered except the idle probe's own ticks.
class App : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool tick = event->type() == QEvent::Timer && receiver == probe;
        if (!tick)
            ++delivered;
        return QApplication::notify(receiver, event);
    }
    QObject *probe = nullptr;
    quint64 delivered = 0;
};

// Runs the event loop until done() holds and then nothing but the probe's
// zero-timer ticks is delivered for three ticks in a row; answers the ms
// from clock's start to the first quiet tick, or -1 when it never came.
double UntilIdle(App &app, const QElapsedTimer &clock, const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer probe;
    app.probe = &probe;
    quint64 seen = app.delivered;
    int quiet = 0;
    double idle = -1;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const bool ready = done();
        // Waiting for the network should not spin the processor.
        probe.setInterval(ready ? 0 : 1);
        if (!ready || app.delivered != seen) {
            seen = app.delivered;
            quiet = 0;
            return;
        }
        if (quiet++ == 0)
            idle = clock.nsecsElapsed() / 1e6;
        if (quiet == 3)
            loop.quit();
    });
    probe.start(1);
    QTimer::singleShot(kWaitMs, &loop, [&] {
        idle = -1;
        loop.quit();
    });
    loop.exec();
    app.probe = nullptr;
    return idle;
}

// Processor time of the calling thread, in ms: on a busy machine the wall
// time of a step also counts other programs' turns.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The course list's entries, in its order.
QList<WCourse *> Entries(Win *win)
{
    QList<WCourse *> entries;
    QLayout *list = win->Side()->CourseList()->Content()->layout();
    for (int i = 0; list && i < list->count(); ++i)
        if (auto *entry = qobject_cast<WCourse *>(list->itemAt(i)->widget()))
            entries << entry;
    return entries;
}

double Mb(qint64 bytes)
{
    return bytes / (1024.0 * 1024.0);
}

int Run(int argc, char **argv)
{
    Main::PrepareProcess();
    App app(argc, argv);
    Main::PrepareApplication(app);
    QElapsedTimer clock;

    // The course service answers refreshes with "nothing newer", as for a
    // course that is up to date.
    TestServer server({TP_SERVICE_HOST, TP_CONTENT_HOST, QStringLiteral("*.") + TP_CONTENT_HOST});
    QString error;
    if (!server.Listen(0, &error)) {
        std::fprintf(stderr, "library_bench: %s\n", qPrintable(error));
        return 1;
    }
    server.Install();
    TestCourseService service(&server);
    Memory memory;

    // 1. Start-up as the player does it, to the shown course list.
    QTranslator translator;
    int exitCode = 0;
    double cpu = CpuMs();
    clock.start();
    Win *win = Main::Boot(translator, &exitCode);
    if (!win)
        return 1;
    const double startup = UntilIdle(app, clock, [win] { return win->isVisible() && win->Side()->CourseList()->isVisible(); });
    const double startupCpu = CpuMs() - cpu;
    QTest::qWait(500);
    const QList<WCourse *> entries = Entries(win);
    const int listed = entries.size();

    // 2. The list alone, rebuilt as the back button does.
    cpu = CpuMs();
    clock.start();
    win->Home();
    const double list = UntilIdle(app, clock, [win] { return win->Side()->CourseList()->isVisible(); });
    const double listCpu = CpuMs() - cpu;
    QTest::qWait(500);

    // 3. A click on the big course.
    WCourse *big = nullptr;
    for (WCourse *entry : Entries(win))
        if (entry->NameKey() == kBigName.toLower())
            big = entry;
    if (!big) {
        std::fprintf(stderr, "library_bench: the big course is not in the list\n");
        return 1;
    }
    win->Side()->CourseList()->Scroll()->ensureWidgetVisible(big);
    QTest::qWait(300);
    SCourse *page = win->Side()->CoursePage();
    const qint64 before = Memory::Rss();
    memory.Reset();
    cpu = CpuMs();
    clock.start();
    QTest::mouseClick(big->findChild<QLabel *>("name"), Qt::LeftButton);
    const double open = UntilIdle(app, clock, [win, page] {
        return win->Opening()->IsOpen() && page->isVisible() && win->Side()->isEnabled();
    });
    const double openCpu = CpuMs() - cpu;
    const qint64 after = Memory::Rss();
    const qint64 peak = memory.Peak();
    QTest::qWait(500);

    // 4. A segment opened by a click on its head, far down the page.
    QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
    double expand = -1;
    if (segments.size() > 40) {
        WSegment *segment = segments[40];
        QWidget *head = segment->findChild<QWidget *>("head");
        page->Scroll()->ensureWidgetVisible(head);
        QTest::qWait(300);
        clock.start();
        QTest::mouseClick(head, Qt::LeftButton);
        expand = UntilIdle(app, clock, [segment] { return segment->Expanded(); });
        QTest::qWait(300);
    }

    // 5. A search over the whole page, as the pause after typing runs it,
    // and the search closed again.
    clock.start();
    page->Search(QStringLiteral("lesson 4321"));
    const double search = UntilIdle(app, clock, [] { return true; });
    QTest::qWait(300);
    clock.start();
    page->Search(QString());
    const double unsearch = UntilIdle(app, clock, [] { return true; });

    std::printf("{\"courses\": %d, \"startup_ms\": %.1f, \"list_ms\": %.1f, \"open_ms\": %.1f, "
                "\"startup_cpu_ms\": %.1f, \"list_cpu_ms\": %.1f, \"open_cpu_ms\": %.1f, "
                "\"rss_before_mb\": %.1f, \"rss_added_mb\": %.1f, \"peak_added_mb\": %.1f, "
                "\"expand_ms\": %.1f, \"search_ms\": %.1f, \"unsearch_ms\": %.1f}\n",
                listed, startup, list, open, startupCpu, listCpu, openCpu, Mb(before), Mb(after - before), Mb(peak - before), expand, search,
                unsearch);
    std::fflush(stdout);
    win->Playback()->Stop(true, true);
    delete win;
    QCoreApplication::removeTranslator(&translator);
    TestServer::Uninstall();
    return open < 0 || startup < 0 || list < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "make" && (argc == 3 || argc == 4)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
        if (!Database::Open()) {
            std::fprintf(stderr, "library_bench: cannot open %s\n", qPrintable(Database::File()));
            return 1;
        }
        Database::Prepare();
        return Make(QString::fromLocal8Bit(argv[2]), argc == 4 ? atoi(argv[3]) : kCourses);
    }
    if (mode == "run")
        return Run(argc, argv);
    std::fprintf(stderr, "usage: library_bench make FOLDER [COURSES] | library_bench run\n");
    return 2;
}
